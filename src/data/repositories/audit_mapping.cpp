#include "data/repositories/audit_mapping.h"

namespace orvik::audit_mapping {

AuditEntry toEntity(const db::TableRow &r)
{
    AuditEntry e;
    e.id = r.text(QStringLiteral("id"));
    e.entityTable = r.text(QStringLiteral("entity_table"));
    e.operation = r.text(QStringLiteral("operation"));
    e.userId = r.textOrNull(QStringLiteral("user_id"));
    e.at = r.dateTime(QStringLiteral("at"));
    return e;
}

} // namespace orvik::audit_mapping
