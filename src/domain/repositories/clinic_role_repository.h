#pragma once

#include "core/async/stream.h"
#include "domain/entities/clinic_role.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's role definitions and their permission overrides. Roles change only on the backend.
class ClinicRoleRepository {
public:
    virtual ~ClinicRoleRepository() = default;
    // The live roles of the session's clinic.
    virtual Stream<QList<ClinicRole>> watchRoles() = 0;
    // Follows the session's clinic and keeps the session's role matrix current; run at every sync start.
    virtual QCoro::Task<> primeSession() = 0;
    // Sets one capability of one role; no value puts it back to the role's default.
    virtual QCoro::Task<> setRolePermission(QString role, QString permission, std::optional<bool> value) = 0;
};

} // namespace orvik
