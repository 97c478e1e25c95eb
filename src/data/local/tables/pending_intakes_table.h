#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Intakes patients sent in before their visit, waiting to be attached; only pulled, never created here.
const TableDef &pendingIntakesTable();

} // namespace orvik::db
