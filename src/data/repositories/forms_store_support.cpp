#include "data/repositories/forms_store_support.h"

#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/sync/clinic_scope.h"

#include <cmath>
#include <memory>

namespace orvik::forms_store {

namespace {

const QString kId = QStringLiteral("id");
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kDeleted = QStringLiteral("deleted");
const QString kStatus = QStringLiteral("status");
const QString kCompleted = QStringLiteral("completed");

// The frame's reader takes the whole part of a real; an INTEGER column of these tables takes only whole numbers.
void requireIntegral(const db::TableDef &table, const json::Object &row)
{
    for (const auto &column : table.columns) {
        if (column.type != db::SqlType::Integer)
            continue;
        const json::Value &v = row.value(column.sqlName);
        if (v.isReal() && std::trunc(v.toDouble()) != v.toDouble())
            throw db::InvalidDataException(table.sqlName,
                                           {QStringLiteral("%1: expected an integral number").arg(column.fieldName)});
    }
}

QCoro::Task<> queueAgain(SyncEngine &engine, const db::TableDef &table, QString id, PayloadOf payload)
{
    const WriteStamp stamp = store::beginWrite(engine, table.sqlName);
    db::Companion changes(table);
    changes.set(kUpdatedAt, stamp.now);
    auto updating = updateRowStamped(engine, stamp, std::move(id), std::move(changes), QString(), QVariantList(),
                                     std::move(payload));
    co_await std::move(updating);
}

} // namespace

json::Object stamped(json::Object payload, const QDateTime &now)
{
    payload.insert(kUpdatedAt, SyncDate::toIso(now));
    return payload;
}

json::Object payloadOf(const db::TableRow &row, const QStringList &except, const QStringList &omitWhenNull)
{
    json::Object out;
    const auto &columns = row.table().columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto &column = columns[i];
        const QVariant &value = row.values()[i];
        if (except.contains(column.sqlName))
            continue;
        if (omitWhenNull.contains(column.sqlName) && (!value.isValid() || value.isNull()))
            continue;
        out.insert(column.sqlName, store::jsonOfColumn(column, value));
    }
    return out;
}

QCoro::Task<std::optional<db::TableRow>> saveRow(SyncEngine &engine, db::Companion values, PayloadOf payload,
                                                 StoredCheck check)
{
    const WriteStamp stamp = store::beginWrite(engine, values.table().sqlName);
    auto saving = saveRowStamped(engine, stamp, std::move(values), std::move(payload), std::move(check));
    co_return co_await std::move(saving);
}

QCoro::Task<std::optional<db::TableRow>> saveRowStamped(SyncEngine &engine, WriteStamp stamp, db::Companion values,
                                                        PayloadOf payload, StoredCheck check)
{
    values.set(kUpdatedAt, stamp.now);
    values.set(kDeleted, false);
    auto stored = std::make_shared<std::optional<db::TableRow>>();
    SyncEngine::WriteBody body = [values, payload, check, stored](WriteScope &write) -> QCoro::Task<> {
        const auto &table = values.table();
        const QString id = values.value(kId).toString();
        if (check) {
            // read in the write's transaction, so no pull can land between the check and the write
            auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
            const auto before = co_await std::move(reading);
            check(before);
        }
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        *stored = co_await std::move(rereading);
        if (!*stored)
            co_return;
        auto queueing = write.enqueueUpsert(table.sqlName, id, stamped(payload(**stored), write.now()));
        co_await std::move(queueing);
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *stored;
}

QCoro::Task<bool> updateRow(SyncEngine &engine, QString id, db::Companion changes, QString condition,
                            QVariantList conditionArgs, PayloadOf payload)
{
    const WriteStamp stamp = store::beginWrite(engine, changes.table().sqlName);
    auto updating = updateRowStamped(engine, stamp, std::move(id), std::move(changes), std::move(condition),
                                     std::move(conditionArgs), std::move(payload));
    co_return co_await std::move(updating);
}

QCoro::Task<bool> updateRowStamped(SyncEngine &engine, WriteStamp stamp, QString id, db::Companion changes,
                                   QString condition, QVariantList conditionArgs, PayloadOf payload)
{
    changes.set(kUpdatedAt, stamp.now);
    QString where = QStringLiteral("id = ?");
    QVariantList args{id};
    if (!condition.isEmpty()) {
        where += QStringLiteral(" AND (") + condition + QLatin1Char(')');
        args += conditionArgs;
    }
    auto changed = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [changes, id, where, args, payload, changed](WriteScope &write) -> QCoro::Task<> {
        const auto &table = changes.table();
        auto updating = write.db().update(changes, where, args);
        if (co_await std::move(updating) == 0)
            co_return;
        auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing = write.enqueueUpsert(table.sqlName, id, stamped(payload(*stored), write.now()));
        co_await std::move(queueing);
        *changed = true;
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *changed;
}

QCoro::Task<store::PullDecision> applyRemote(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                             QJsonObject row, QString clinicId, PullKeeps keeps)
{
    const QString id = store::remoteRowId(table, row);
    store::PullFacts facts;
    facts.otherClinic = namesOtherClinic(table.sqlName, row, clinicId);
    if (facts.otherClinic) {
        warnOtherClinicRow(table.sqlName, id);
        co_return store::decidePull(facts);
    }
    auto askingPending = engine.hasPending(table.sqlName, id);
    facts.pending = co_await std::move(askingPending);
    facts.deletionMark = store::isDeletionMark(row);
    std::optional<db::TableRow> local;
    if (!facts.pending && !facts.deletionMark) {
        facts.remoteUpdatedAt = SyncDate::parse(row.value(kUpdatedAt).toVariant());
        auto readingLocal = db.selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        local = co_await std::move(readingLocal);
        if (local)
            facts.localUpdatedAt = local->dateTime(kUpdatedAt);
    }
    const store::PullDecision decision = store::decidePull(facts);
    if (decision == store::PullDecision::removeLocal) {
        auto removing = db.deleteWhere(table, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(removing);
        co_return decision;
    }
    if (decision != store::PullDecision::write)
        co_return decision;

    const json::Object ordered = store::orderedOf(row);
    requireIntegral(table, ordered);
    store::RemoteRowForm form;
    form.clinicId = clinicId;
    form.now = QDateTime::currentDateTime();
    db::Companion values = store::companionFromRemote(table, ordered, form);
    if (keeps.completedStays && local && local->text(kStatus) == kCompleted
        && values.value(kStatus).toString() != kCompleted) {
        // the completed row wins: a draft saved offline elsewhere must not wipe the signature
        auto queueing = queueAgain(engine, table, id, keeps.payload);
        co_await std::move(queueing);
        co_return store::PullDecision::keepLocal;
    }
    for (const auto &column : keeps.localColumns)
        values.set(column, local ? local->value(column) : QVariant());
    for (const auto &column : keeps.keptWhenAbsent)
        if (!row.contains(column))
            values.set(column, local ? local->value(column) : QVariant());
    auto writing = db.insertOrUpdate(values);
    co_await std::move(writing);
    co_return decision;
}

QStringList decodeCodeList(const QString &text)
{
    const auto parsed = json::parse(text);
    QStringList out;
    if (!parsed || !parsed->isArray())
        return out;
    for (const auto &element : parsed->toArray())
        out << element.textForm();
    return out;
}

QString encodeCodeList(const QStringList &codes)
{
    return json::Value::fromStrings(codes).toJson();
}

} // namespace orvik::forms_store
