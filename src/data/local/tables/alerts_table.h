#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's raised practice alerts; id is "<clinic id>:<dedupe key>".
const TableDef &alertsTable();

} // namespace orvik::db
