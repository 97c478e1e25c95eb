#pragma once

#include "data/local/table/table_def.h"

#include <vector>

namespace orvik::db {

const TableDef &ledgerEntriesTable();

// Created with the table: every read filters by patient and orders by date.
const std::vector<IndexDef> &ledgerEntriesIndexes();

} // namespace orvik::db
