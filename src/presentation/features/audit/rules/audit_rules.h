#pragma once

#include "domain/entities/audit_entry.h"

#include <QDateTime>
#include <QString>

namespace orvik {

// A table's name as the log shows it: every "_" a space, then "audit log" read as "audit".
QString auditTableLabel(const QString &table);
// The operation and the table's label, joined with the language's separator; both as stored.
QString auditEntryTitle(const AuditEntry &entry, bool persian);
// When the change was made, in local time: "Mar 1, 2026 9:05 AM" in English; in Persian the Jalali date and
// the 24-hour time, in Persian digits.
QString auditEntryTime(const QDateTime &at, bool persian);
// The time and the user, joined with the language's separator; an entry without a user shows only its time.
QString auditEntrySubtitle(const AuditEntry &entry, bool persian);
// Only the operation "delete" reads as a deletion.
bool auditEntryIsDelete(const AuditEntry &entry);

} // namespace orvik
