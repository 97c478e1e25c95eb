#pragma once

#include "data/local/table/companion.h"

#include <QVariantList>

namespace orvik::db {

// One SQL statement with its bound arguments (in stored form) and the tables a write touches.
struct Statement {
    QString sql;
    QVariantList args;
    QStringList writes; // tables whose watchers hear of a committed change
};

enum class InsertMode { Plain, OrIgnore, OrUpdate };

// INSERT of the present values. OrUpdate: on a conflict of the primary key, updates every non-key
// column the set gives (nothing else); OrIgnore: a conflicting row is left as it is.
Statement insertStatement(const Companion &values, InsertMode mode = InsertMode::Plain);
// UPDATE of the present values where the condition holds (args bind its "?" placeholders).
Statement updateStatement(const Companion &values, const QString &where, const QVariantList &whereArgs);
Statement deleteStatement(const TableDef &table, const QString &where, const QVariantList &whereArgs);
// SELECT every declared column, optionally filtered and ordered.
Statement selectStatement(const TableDef &table, const QString &where = {}, const QVariantList &whereArgs = {},
                          const QString &orderBy = {}, int limit = -1);
// `"alias"."col" AS "alias.col", ...` for reading one table's columns out of a join.
QString aliasedColumnsSql(const TableDef &table, const QString &alias);

} // namespace orvik::db
