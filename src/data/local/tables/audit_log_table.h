#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Who changed what and when: one row per queued change or export; rows are never changed once stored.
const TableDef &auditLogTable();

} // namespace orvik::db
