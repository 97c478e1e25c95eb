#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

const TableDef &perioExamsTable();

} // namespace orvik::db
