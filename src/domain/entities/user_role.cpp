#include "domain/entities/user_role.h"

namespace orvik {

const QList<UserRole> &allUserRoles()
{
    static const QList<UserRole> all{UserRole::owner,     UserRole::manager,      UserRole::dentist,
                                     UserRole::assistant, UserRole::receptionist, UserRole::lab};
    return all;
}

QString userRoleName(UserRole role)
{
    switch (role) {
    case UserRole::owner: return QStringLiteral("owner");
    case UserRole::manager: return QStringLiteral("manager");
    case UserRole::dentist: return QStringLiteral("dentist");
    case UserRole::assistant: return QStringLiteral("assistant");
    case UserRole::receptionist: return QStringLiteral("receptionist");
    case UserRole::lab: return QStringLiteral("lab");
    }
    return QStringLiteral("receptionist");
}

UserRole userRoleFromString(const QString &text)
{
    const QString s = text.toLower();
    if (s == QLatin1String("owner"))
        return UserRole::owner;
    if (s == QLatin1String("manager") || s == QLatin1String("admin"))
        return UserRole::manager;
    if (s == QLatin1String("dentist"))
        return UserRole::dentist;
    if (s == QLatin1String("assistant"))
        return UserRole::assistant;
    if (s == QLatin1String("lab") || s == QLatin1String("lab_technician"))
        return UserRole::lab;
    return UserRole::receptionist;
}

} // namespace orvik
