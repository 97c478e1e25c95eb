#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// One line of the audit log.
struct AuditEntry {
    QString id;
    QString entityTable; // remote table of the change; "clinic_data" for a clinic export
    QString operation; // "upsert" (a change or soft delete) or "export"
    std::optional<QString> userId;
    QDateTime at;
};

} // namespace orvik
