#pragma once

#include "data/local/table/table_row.h"
#include "domain/entities/audit_entry.h"

namespace orvik::audit_mapping {

// The row id is not carried by the entry.
AuditEntry toEntity(const db::TableRow &row);

} // namespace orvik::audit_mapping
