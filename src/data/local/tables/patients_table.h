#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The declaration pattern every table follows: one function returning the one TableDef.
const TableDef &patientsTable();

} // namespace orvik::db
