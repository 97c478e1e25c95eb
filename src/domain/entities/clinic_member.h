#pragma once

#include "domain/entities/member_status.h"
#include "domain/entities/user_role.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A member of the clinic with role, flags, status and capability overrides.
struct ClinicMember {
    QString id;
    QString clinicId;
    QString userId;
    UserRole role = UserRole::receptionist;
    bool isOwner = false;
    bool isProvider = false;
    std::optional<QString> providerId;
    MemberStatus status = MemberStatus::invited;
    std::optional<QString> displayName;
    std::optional<QString> contactPhone;
    // Member ids of the doctors an assistant works for; filled from the doctor links by the store.
    QStringList assignedDoctorMemberIds;
    // Per-member overrides: true grants, false blocks, an absent name inherits from the role.
    QMap<QString, bool> grantedCapabilities;

    // Not limited to particular doctors.
    bool isGeneral() const { return assignedDoctorMemberIds.isEmpty(); }
    bool operator==(const ClinicMember &other) const = default;
};

} // namespace orvik
