#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's register of installations and the users signed in on them; written only from the backend.
const TableDef &devicesTable();

} // namespace orvik::db
