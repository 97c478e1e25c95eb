#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's role definitions with their permission overrides; id is "<clinic id>:<role>".
const TableDef &clinicRolesTable();

} // namespace orvik::db
