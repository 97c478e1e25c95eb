#include "data/repositories/account_deletion_request_mapping.h"

namespace orvik::account_deletion_request_mapping {

AccountDeletionRequest toEntity(const db::TableRow &r)
{
    AccountDeletionRequest e;
    e.id = r.text(QStringLiteral("id"));
    e.requestedBy = r.textOrNull(QStringLiteral("requested_by"));
    e.reason = r.text(QStringLiteral("reason"));
    e.contact = r.text(QStringLiteral("contact"));
    e.status = r.text(QStringLiteral("status"));
    e.clinicName = r.text(QStringLiteral("clinic_name"));
    e.createdAt = r.dateTime(QStringLiteral("created_at"));
    return e;
}

} // namespace orvik::account_deletion_request_mapping
