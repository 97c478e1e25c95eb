#pragma once

#include "domain/access/capability.h"
#include "domain/entities/member_status.h"
#include "domain/entities/user_role.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// What the access rules read about the signed-in member: a copy of the clinic session's fields, so the
// rules do not depend on where the session is kept. The default value is "nobody signed in".
struct MemberFacts {
    QString clinicId; // empty or "pending:…": no real clinic
    UserRole role = UserRole::receptionist;
    bool isOwner = false;
    bool isProvider = false;
    MemberStatus memberStatus = MemberStatus::active;
    CapabilityFlags overrides;
    std::optional<CapabilityFlags> roleMatrix;
    QStringList assignedDoctorIds; // provider ids of the doctors an assistant works for
    bool hasDoctorLinks = false;

    bool hasRealClinic() const { return !clinicId.isEmpty() && !clinicId.startsWith(QLatin1String("pending:")); }
    bool isScoped() const { return hasDoctorLinks || !assignedDoctorIds.isEmpty(); }
    // An unscoped member may act for anyone; a scoped one only for a listed, non-blank provider id.
    bool scopeAllows(const std::optional<QString> &providerId) const
    {
        if (!isScoped())
            return true;
        const QString id = providerId.value_or(QString()).trimmed();
        return !id.isEmpty() && assignedDoctorIds.contains(id);
    }
};

} // namespace orvik
