#pragma once

#include "domain/entities/user_role.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// An invitation that has not been accepted yet.
struct PendingInvitation {
    QString id;
    UserRole role = UserRole::receptionist; // a missing role reads as receptionist
    std::optional<QString> displayName;
    std::optional<QString> contactPhone;
    std::optional<QString> providerId; // provider record linked on acceptance
    std::optional<QDateTime> expiresAt;
};

} // namespace orvik
