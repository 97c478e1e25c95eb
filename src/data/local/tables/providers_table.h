#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's treating providers, to whom appointments, charges and production are credited.
const TableDef &providersTable();

} // namespace orvik::db
