#pragma once

#include "data/local/table/table_def.h"

#include <vector>

namespace orvik::db {

const TableDef &appointmentsTable();

// Created with the table: reads filter by patient and by day.
const std::vector<IndexDef> &appointmentsIndexes();

} // namespace orvik::db
