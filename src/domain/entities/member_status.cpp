#include "domain/entities/member_status.h"

namespace orvik {

QString memberStatusName(MemberStatus status)
{
    switch (status) {
    case MemberStatus::active: return QStringLiteral("active");
    case MemberStatus::disabled: return QStringLiteral("disabled");
    case MemberStatus::invited: return QStringLiteral("invited");
    }
    return QStringLiteral("invited");
}

MemberStatus memberStatusFromString(const QString &text)
{
    const QString s = text.toLower();
    if (s == QLatin1String("active"))
        return MemberStatus::active;
    if (s == QLatin1String("disabled"))
        return MemberStatus::disabled;
    return MemberStatus::invited;
}

} // namespace orvik
