#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's requests to delete its account; the review columns are set on the backend.
const TableDef &accountDeletionRequestsTable();

} // namespace orvik::db
