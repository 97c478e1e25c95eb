#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's custom form templates and its edited copies of built-in ones.
const TableDef &formTemplatesTable();

} // namespace orvik::db
