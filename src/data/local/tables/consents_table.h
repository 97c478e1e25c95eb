#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Patients' consent documents with their signature.
const TableDef &consentsTable();

} // namespace orvik::db
