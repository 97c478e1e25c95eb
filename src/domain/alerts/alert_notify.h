#pragma once

#include "domain/entities/alert.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace orvik {

// The key of one raising of an alert: its id, "@" and the raise time in whole seconds since the epoch.
QString alertAnnouncementKey(const Alert &alert);

// The open alerts worth announcing: kind switched on, neither handled nor read; Alert::compare order.
QList<Alert> alertsToNotify(const QSet<QString> &handledIds, const std::function<bool(AlertKind)> &kindEnabled,
                            const QSet<QString> &readIds, const QList<Alert> &alerts);

} // namespace orvik
