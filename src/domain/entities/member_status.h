#pragma once

#include <QString>

namespace orvik {

enum class MemberStatus { active, disabled, invited };

QString memberStatusName(MemberStatus status);
// Lower-cased; anything but "active" or "disabled" is invited. Pass "invited" for a missing value.
MemberStatus memberStatusFromString(const QString &text);

} // namespace orvik
