#pragma once

#include "data/local/table/table_def.h"

#include <vector>

namespace orvik::db {

// The schema version this build creates and upgrades to (SQLite's user_version).
inline constexpr int kSchemaVersion = 79;

// The 50 tables in creation order.
const std::vector<const TableDef *> &allTables();
// The four indexes, created after the tables, in this order.
const std::vector<IndexDef> &v76Indexes();
// A declared table by SQL name; an unknown name is a programming error (StateError).
const TableDef &tableNamed(const QString &sqlName);

} // namespace orvik::db
