#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Patients' filled forms, each with its own copy of the template as it was when started.
const TableDef &formSubmissionsTable();

} // namespace orvik::db
