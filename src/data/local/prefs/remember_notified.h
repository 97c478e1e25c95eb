#pragma once

#include <QStringList>

namespace orvik {

inline constexpr int kRememberedNotifiedIds = 200;

// The ids already announced after announcing `fresh`: the stored ids that are not among the new ones,
// in stored order, then the new ones in the order given; only the last 200 are kept.
QStringList rememberNotified(const QStringList &stored, const QStringList &fresh);

} // namespace orvik
