#pragma once

#include "data/local/table/table_row.h"
#include "domain/entities/account_deletion_request.h"

namespace orvik::account_deletion_request_mapping {

// The review columns, updated_at and deleted stay in the table.
AccountDeletionRequest toEntity(const db::TableRow &row);

} // namespace orvik::account_deletion_request_mapping
