#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

const TableDef &inventoryTransactionsTable();

} // namespace orvik::db
