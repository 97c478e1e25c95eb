#pragma once

#include "data/local/database/sqlite_connection.h"
#include "data/local/table/companion.h"
#include "data/local/table/statements.h"
#include "data/local/table/table_row.h"

#include <functional>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik::db {

// The statements a store runs, on the database or inside a transaction. Conditions are SQL written
// by our code with "?" placeholders; values always travel as bound arguments, never spliced in.
class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;

    // One statement; committed changes of its `writes` tables reach the watchers.
    virtual QCoro::Task<ExecResult> run(Statement statement) = 0;
    // Several statements in order, on the worker in one go where the executor can (each a round trip
    // otherwise); the first failure is thrown and the rest are not run.
    virtual QCoro::Task<std::vector<ExecResult>> runAll(std::vector<Statement> statements);
    // Runs body inside one transaction (see AppDatabase); inside a transaction it joins it.
    virtual QCoro::Task<> transaction(std::function<QCoro::Task<>(SqlExecutor &)> body) = 0;

    QCoro::Task<ResultSet> query(QString sql, QVariantList args = {});
    // A write in raw SQL; `writes` names the tables it changes. Returns the rows changed.
    QCoro::Task<qint64> execute(QString sql, QVariantList args, QStringList writes);

    QCoro::Task<std::vector<TableRow>> select(const TableDef &table, QString where = {}, QVariantList args = {},
                                              QString orderBy = {});
    QCoro::Task<std::optional<TableRow>> selectOne(const TableDef &table, QString where, QVariantList args = {});

    // Each checks the set first (validateIntegrity) and writes nothing when it fails.
    // insert returns the new row's rowid; the others return the rows changed.
    QCoro::Task<qint64> insert(Companion values);
    QCoro::Task<qint64> insertOrIgnore(Companion values);
    // INSERT that, on a conflict of the primary key, updates the columns the set gives.
    QCoro::Task<qint64> insertOrUpdate(Companion values);
    QCoro::Task<qint64> update(Companion values, QString where, QVariantList args = {});
    QCoro::Task<qint64> deleteWhere(const TableDef &table, QString where, QVariantList args = {});

protected:
    // A select's rows as the table's rows. An executor that can makes them where it reads them, off the
    // calling thread: for a large table the conversion costs as much as the read.
    virtual QCoro::Task<std::vector<TableRow>> selectRows(const TableDef &table, Statement statement);
};

} // namespace orvik::db
