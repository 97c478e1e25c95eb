#include "data/repositories/store_frame.h"

#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/sync/clinic_scope.h"
#include "data/sync/sync_clock.h"

#include <QJsonDocument>

#include <cmath>

namespace orvik::store {

namespace {

const QString kId = QStringLiteral("id");
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kDeleted = QStringLiteral("deleted");
const QString kClinicId = QStringLiteral("clinic_id");

[[noreturn]] void wrongType(const db::TableDef &table, const db::ColumnDef &column, const char *expected)
{
    throw db::InvalidDataException(table.sqlName,
                                   {QStringLiteral("%1: expected %2").arg(column.fieldName, QLatin1String(expected))});
}

// The value of a constant DEFAULT as the column's type.
QVariant defaultValue(const db::ColumnDef &column)
{
    if (column.defaultSql) {
        const QString sql = *column.defaultSql;
        if (sql.startsWith(u'\'') && sql.endsWith(u'\'') && sql.size() >= 2)
            return sql.mid(1, sql.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        switch (column.type) {
        case db::SqlType::Boolean: return sql.toLongLong() != 0;
        case db::SqlType::Real: return sql.toDouble();
        default: return sql.toLongLong();
        }
    }
    switch (column.type) {
    case db::SqlType::Text: return QString();
    case db::SqlType::Integer: return qint64(0);
    case db::SqlType::Real: return 0.0;
    case db::SqlType::Boolean: return false;
    case db::SqlType::DateTime: return QVariant();
    }
    return QVariant();
}

// -2^63 <= v < 2^63: both bounds are exact doubles.
bool fitsInt64(double v)
{
    return v >= -9223372036854775808.0 && v < 9223372036854775808.0;
}

} // namespace

PullDecision decidePull(const PullFacts &facts)
{
    if (facts.otherClinic)
        return PullDecision::otherClinic;
    if (facts.pending)
        return PullDecision::skipPending;
    if (facts.deletionMark)
        return PullDecision::removeLocal;
    if (facts.localUpdatedAt && facts.remoteUpdatedAt && *facts.localUpdatedAt > *facts.remoteUpdatedAt)
        return PullDecision::keepLocal;
    return PullDecision::write;
}

QString remoteRowId(const db::TableDef &table, const QJsonObject &row)
{
    const auto id = row.value(kId);
    if (!id.isString())
        throw db::InvalidDataException(table.sqlName, {QStringLiteral("id: expected text")});
    return id.toString();
}

bool isDeletionMark(const QJsonObject &row)
{
    return row.value(QStringLiteral("__deleted")).toBool(false);
}

json::Object orderedOf(const QJsonObject &row)
{
    const auto parsed = json::parse(QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    return parsed ? parsed->toObject() : json::Object{};
}

db::Companion companionFromRemote(const db::TableDef &table, const json::Object &row, const RemoteRowForm &form)
{
    db::Companion out(table);
    for (const auto &column : table.columns) {
        const QString key = form.keyOfColumn.value(column.sqlName, column.sqlName);
        const json::Value &v = row.value(key);
        if (v.isNull()) {
            if (column.sqlName == kClinicId && !form.clinicId.isEmpty())
                out.set(column.sqlName, form.clinicId);
            else if (column.nullable)
                out.setNull(column.sqlName);
            else if (column.type == db::SqlType::DateTime)
                out.set(column.sqlName, form.now);
            else if (const auto own = form.defaultOfColumn.constFind(column.sqlName); own != form.defaultOfColumn.cend())
                out.set(column.sqlName, *own);
            else if (form.columnDefaults)
                out.set(column.sqlName, defaultValue(column));
            else {
                auto bare = column;
                bare.defaultSql.reset();
                out.set(column.sqlName, defaultValue(bare));
            }
            continue;
        }
        switch (column.type) {
        case db::SqlType::Text:
            if (!v.isString())
                wrongType(table, column, "text");
            out.set(column.sqlName, v.toString());
            break;
        case db::SqlType::Integer:
            if (!v.isNumber())
                wrongType(table, column, "a number");
            if (v.isInteger())
                out.set(column.sqlName, qint64(v.toInteger()));
            else if (const double whole = std::trunc(v.toDouble()); fitsInt64(whole))
                out.set(column.sqlName, qint64(whole));
            else
                wrongType(table, column, "an integer within 64 bits"); // the conversion is undefined past them
            break;
        case db::SqlType::Real:
            if (!v.isNumber())
                wrongType(table, column, "a number");
            out.set(column.sqlName, v.toDouble());
            break;
        case db::SqlType::Boolean:
            if (!v.isBool())
                wrongType(table, column, "a boolean");
            out.set(column.sqlName, v.toBool());
            break;
        case db::SqlType::DateTime: {
            if (!v.isString())
                wrongType(table, column, "a date-time text");
            const auto at = SyncDate::parse(v.toString());
            if (at)
                out.set(column.sqlName, *at);
            else if (column.nullable)
                out.setNull(column.sqlName);
            else
                out.set(column.sqlName, form.now);
            break;
        }
        }
    }
    return out;
}

bool dropsOtherClinic(const db::TableDef &table, const QJsonObject &row, const QString &clinicId)
{
    return dropsOtherClinicRow(table.sqlName, row, clinicId);
}

QCoro::Task<PullDecision> applyRemoteByDefault(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                               QJsonObject row, QString clinicId)
{
    RemoteRowForm form;
    auto applying = applyRemoteByDefault(db, engine, table, std::move(row), std::move(clinicId), std::move(form));
    co_return co_await std::move(applying);
}

QCoro::Task<PullDecision> applyRemoteByDefault(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                               QJsonObject row, QString clinicId, RemoteRowForm form)
{
    const QString id = remoteRowId(table, row);
    PullFacts facts;
    facts.otherClinic = namesOtherClinic(table.sqlName, row, clinicId);
    if (facts.otherClinic) {
        warnOtherClinicRow(table.sqlName, id);
        co_return decidePull(facts);
    }
    auto askingPending = engine.hasPending(table.sqlName, id);
    facts.pending = co_await std::move(askingPending);
    facts.deletionMark = isDeletionMark(row);
    if (!facts.pending && !facts.deletionMark) {
        facts.remoteUpdatedAt = SyncDate::parse(row.value(kUpdatedAt).toVariant());
        auto readingLocal = db.selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto local = co_await std::move(readingLocal);
        if (local)
            facts.localUpdatedAt = local->dateTime(kUpdatedAt);
    }
    const PullDecision decision = decidePull(facts);
    if (decision == PullDecision::removeLocal) {
        auto removing = db.deleteWhere(table, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(removing);
    } else if (decision == PullDecision::write) {
        form.clinicId = clinicId;
        form.now = QDateTime::currentDateTime();
        auto writing = db.insertOrUpdate(companionFromRemote(table, orderedOf(row), form));
        co_await std::move(writing);
    }
    co_return decision;
}

json::Value jsonOfColumn(const db::ColumnDef &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (column.type) {
    case db::SqlType::Text: return value.toString();
    case db::SqlType::Integer: return static_cast<long long>(value.toLongLong());
    case db::SqlType::Real: return value.toDouble();
    case db::SqlType::Boolean: return value.toBool();
    case db::SqlType::DateTime: return SyncDate::toIso(value.toDateTime());
    }
    return nullptr;
}

json::Object payloadOfRow(const db::TableRow &row, const QStringList &except)
{
    json::Object out;
    const auto &columns = row.table().columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!except.contains(columns[i].sqlName))
            out.insert(columns[i].sqlName, jsonOfColumn(columns[i], row.values()[i]));
    return out;
}

json::Object payloadOfColumns(const db::TableRow &row, const QStringList &columns)
{
    json::Object out;
    for (const auto &name : columns)
        out.insert(name, jsonOfColumn(*row.table().column(name), row.value(name)));
    return out;
}

json::Object payloadOfValues(const db::Companion &values, const QStringList &except)
{
    json::Object out;
    const auto &columns = values.table().columns;
    for (const int i : values.presentIndexes()) {
        const auto &column = columns[static_cast<size_t>(i)];
        if (!except.contains(column.sqlName))
            out.insert(column.sqlName, jsonOfColumn(column, *values.at(i)));
    }
    return out;
}

WriteStamp beginWrite(SyncEngine &engine, const QString &table)
{
    return engine.beginWrite(table);
}

namespace {

// The stored row's payload with the stamp in full: the stored column keeps whole seconds only.
json::Object stampedPayload(json::Object payload, const QDateTime &now)
{
    payload.insert(kUpdatedAt, SyncDate::toIso(now));
    return payload;
}

// The columns a partial payload carries: id first, then the named ones (updated_at is stamped apart).
QStringList payloadKeysOf(QStringList leading, const QStringList &more)
{
    for (const auto &c : more)
        if (!leading.contains(c) && c != kUpdatedAt)
            leading << c;
    return leading;
}

// Marks the row deleted inside the write, reads it back and queues what `payloadOf` makes of it.
QCoro::Task<bool> markDeleted(SyncEngine &engine, const db::TableDef &table, QString id,
                              std::function<json::Object(const db::TableRow &)> payloadOf)
{
    const WriteStamp stamp = beginWrite(engine, table.sqlName);
    auto marked = std::make_shared<bool>(false);
    const db::TableDef *t = &table;
    SyncEngine::WriteBody body = [t, id, payloadOf, marked](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(*t);
        changes.set(kDeleted, true);
        changes.set(kUpdatedAt, write.now());
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        if (co_await std::move(marking) == 0)
            co_return;
        auto rereading = write.db().selectOne(*t, QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing = write.enqueueUpsert(t->sqlName, id, stampedPayload(payloadOf(*stored), write.now()));
        co_await std::move(queueing);
        *marked = true;
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *marked;
}

} // namespace

QCoro::Task<std::optional<db::TableRow>> saveWholeRow(db::AppDatabase &db, SyncEngine &engine, db::Companion values)
{
    return saveWholeRow(db, engine, std::move(values), PayloadSource::storedRow);
}

QCoro::Task<std::optional<db::TableRow>> saveWholeRow(db::AppDatabase &db, SyncEngine &engine, db::Companion values,
                                                      PayloadSource source)
{
    Q_UNUSED(db); // the write runs on the engine's transaction over the same database
    const WriteStamp stamp = beginWrite(engine, values.table().sqlName);
    auto stored = std::make_shared<std::optional<db::TableRow>>();
    SyncEngine::WriteBody body = [values, source, stored](WriteScope &write) -> QCoro::Task<> {
        auto saving = saveWholeRowIn(write, values, source);
        *stored = co_await std::move(saving);
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *stored;
}

QCoro::Task<std::optional<db::TableRow>> saveWholeRowIn(WriteScope &write, db::Companion values, PayloadSource source)
{
    values.set(kUpdatedAt, write.now());
    values.set(kDeleted, false);
    const auto &table = values.table();
    const QString id = values.value(kId).toString();
    // The row as stored comes back from the upsert itself, not from a second read.
    db::validateIntegrity(values, true);
    db::Statement upsert = db::insertStatement(values, db::InsertMode::OrUpdate);
    upsert.sql += QStringLiteral(" RETURNING *");
    auto upserting = write.db().run(std::move(upsert));
    const db::ExecResult written = co_await std::move(upserting);
    if (written.rows.isEmpty())
        co_return std::nullopt;
    const db::TableRow stored = db::TableRow::fromResult(table, written.rows, 0);
    json::Object payload = source == PayloadSource::writtenValues ? payloadOfValues(values) : payloadOfRow(stored);
    auto queueing = write.enqueueUpsert(table.sqlName, id, std::move(payload));
    co_await std::move(queueing);
    co_return stored;
}

QCoro::Task<std::optional<db::TableRow>> writeColumns(db::AppDatabase &db, SyncEngine &engine, QString id,
                                                      db::Companion changes, QStringList payloadColumns)
{
    return writeColumnsWhere(db, engine, std::move(id), std::move(changes), std::move(payloadColumns), QString(),
                             QVariantList());
}

QCoro::Task<std::optional<db::TableRow>> writeColumnsWhere(db::AppDatabase &db, SyncEngine &engine, QString id,
                                                           db::Companion changes, QStringList payloadColumns,
                                                           QString condition, QVariantList conditionArgs)
{
    Q_UNUSED(db);
    const WriteStamp stamp = beginWrite(engine, changes.table().sqlName);
    changes.set(kUpdatedAt, stamp.now);
    QString where = QStringLiteral("id = ?");
    QVariantList args{id};
    if (!condition.isEmpty()) {
        where += QStringLiteral(" AND (") + condition + QLatin1Char(')');
        args += conditionArgs;
    }
    const QStringList keys = payloadKeysOf({kId}, payloadColumns);
    auto stored = std::make_shared<std::optional<db::TableRow>>();
    SyncEngine::WriteBody body = [changes, id, where, args, keys, stored](WriteScope &write) -> QCoro::Task<> {
        const auto &table = changes.table();
        auto updating = write.db().update(changes, where, args);
        if (co_await std::move(updating) == 0)
            co_return;
        auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        *stored = co_await std::move(rereading);
        if (!*stored)
            co_return;
        auto queueing =
            write.enqueueUpsert(table.sqlName, id, stampedPayload(payloadOfColumns(**stored, keys), write.now()));
        co_await std::move(queueing);
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *stored;
}

QCoro::Task<bool> softDelete(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id,
                             QStringList extraColumns)
{
    QStringList leading{kId};
    if (table.column(kClinicId))
        leading << kClinicId;
    leading << kUpdatedAt << kDeleted;
    for (const auto &c : extraColumns)
        if (!leading.contains(c))
            leading << c;
    Q_UNUSED(db);
    auto marking = markDeleted(engine, table, std::move(id),
                               [leading](const db::TableRow &stored) { return payloadOfColumns(stored, leading); });
    co_return co_await std::move(marking);
}

QCoro::Task<bool> softDeleteWholeRow(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id)
{
    Q_UNUSED(db);
    auto marking =
        markDeleted(engine, table, std::move(id), [](const db::TableRow &stored) { return payloadOfRow(stored); });
    co_return co_await std::move(marking);
}

QCoro::Task<bool> softDeleteQueuing(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table, QString id,
                                    std::function<json::Object(const db::TableRow &)> payloadOf)
{
    Q_UNUSED(db);
    auto marking = markDeleted(engine, table, std::move(id), std::move(payloadOf));
    co_return co_await std::move(marking);
}

} // namespace orvik::store
