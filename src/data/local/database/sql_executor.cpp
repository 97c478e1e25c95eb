#include "data/local/database/sql_executor.h"

#include "data/local/table/sql_value.h"

namespace orvik::db {

QCoro::Task<std::vector<ExecResult>> SqlExecutor::runAll(std::vector<Statement> statements)
{
    std::vector<ExecResult> results;
    results.reserve(statements.size());
    for (Statement &s : statements) {
        auto running = run(std::move(s));
        results.push_back(co_await std::move(running));
    }
    co_return results;
}

QCoro::Task<ResultSet> SqlExecutor::query(QString sql, QVariantList args)
{
    Statement s{std::move(sql), argumentsToStorage(args), {}};
    auto r = co_await run(std::move(s));
    co_return std::move(r.rows);
}

QCoro::Task<qint64> SqlExecutor::execute(QString sql, QVariantList args, QStringList writes)
{
    Statement s{std::move(sql), argumentsToStorage(args), std::move(writes)};
    auto r = co_await run(std::move(s));
    co_return r.changes;
}

QCoro::Task<std::vector<TableRow>> SqlExecutor::select(const TableDef &table, QString where, QVariantList args,
                                                       QString orderBy)
{
    Statement s = selectStatement(table, where, args, orderBy);
    auto reading = selectRows(table, std::move(s));
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<TableRow>> SqlExecutor::selectRows(const TableDef &table, Statement statement)
{
    auto r = co_await run(std::move(statement));
    co_return TableRow::allFromResult(table, r.rows);
}

QCoro::Task<std::optional<TableRow>> SqlExecutor::selectOne(const TableDef &table, QString where, QVariantList args)
{
    Statement s = selectStatement(table, where, args, {}, 1);
    auto r = co_await run(std::move(s));
    if (r.rows.isEmpty())
        co_return std::nullopt;
    co_return TableRow::fromResult(table, r.rows, 0);
}

QCoro::Task<qint64> SqlExecutor::insert(Companion values)
{
    validateIntegrity(values, true);
    Statement s = insertStatement(values, InsertMode::Plain);
    auto r = co_await run(std::move(s));
    co_return r.lastInsertRowId;
}

QCoro::Task<qint64> SqlExecutor::insertOrIgnore(Companion values)
{
    validateIntegrity(values, true);
    Statement s = insertStatement(values, InsertMode::OrIgnore);
    auto r = co_await run(std::move(s));
    co_return r.changes;
}

QCoro::Task<qint64> SqlExecutor::insertOrUpdate(Companion values)
{
    validateIntegrity(values, true);
    Statement s = insertStatement(values, InsertMode::OrUpdate);
    auto r = co_await run(std::move(s));
    co_return r.changes;
}

QCoro::Task<qint64> SqlExecutor::update(Companion values, QString where, QVariantList args)
{
    validateIntegrity(values, false);
    if (values.presentIndexes().empty())
        co_return 0;
    Statement s = updateStatement(values, where, args);
    auto r = co_await run(std::move(s));
    co_return r.changes;
}

QCoro::Task<qint64> SqlExecutor::deleteWhere(const TableDef &table, QString where, QVariantList args)
{
    Statement s = deleteStatement(table, where, args);
    auto r = co_await run(std::move(s));
    co_return r.changes;
}

} // namespace orvik::db
