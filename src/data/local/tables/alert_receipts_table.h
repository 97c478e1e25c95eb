#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Each member's read and dismiss times per alert; id is "<alert id>:<user id>".
const TableDef &alertReceiptsTable();

} // namespace orvik::db
