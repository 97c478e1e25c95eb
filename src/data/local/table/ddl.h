#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// "first_name" -> "\"first_name\"" (embedded quotes doubled).
QString quoteIdentifier(const QString &name);

// The column as CREATE TABLE and ALTER TABLE ADD COLUMN write it: name, SQL type, NOT NULL, DEFAULT, CHECKs.
QString columnDeclarationSql(const ColumnDef &column, bool inlinePrimaryKey = false);

// "CREATE TABLE IF NOT EXISTS" with every column of the declaration, its primary key and unique keys.
QString createTableSql(const TableDef &table);

// "CREATE INDEX IF NOT EXISTS name ON table (a, b)", the index's whole definition.
QString createIndexSql(const IndexDef &index);

// The SQL type a value type is stored as: TEXT, INTEGER or REAL.
QString sqlTypeName(SqlType type);

} // namespace orvik::db
