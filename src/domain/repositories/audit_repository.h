#pragma once

#include "domain/entities/audit_entry.h"

#include <QList>

#include <qcorotask.h>

namespace orvik {

// Read side of the clinic's audit log; its rows are written by the sync engine and the data export.
class AuditRepository {
public:
    static constexpr int kRecentLimit = 200;

    virtual ~AuditRepository() = default;
    // The newest live entries first, at most kRecentLimit.
    virtual QCoro::Task<QList<AuditEntry>> getRecent() = 0;
};

} // namespace orvik
