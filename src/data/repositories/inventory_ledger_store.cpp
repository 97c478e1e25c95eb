#include "data/repositories/inventory_ledger_store.h"

#include "core/errors/argument_errors.h"
#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/repositories/inventory_pulled_values.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "domain/use_cases/inventory/stock_balance.h"

#include <QUuid>

#include <algorithm>
#include <map>

namespace orvik {

namespace {
const QString kInventoryTransactionsTable = QStringLiteral("inventory_transactions");
const QString kById = QStringLiteral("id = ?");

// "inventory stock writes": one chain per live database, ending with it.
std::shared_ptr<db::AsyncMutex> chainOf(const std::shared_ptr<db::AppDatabase> &db)
{
    struct Entry {
        std::weak_ptr<db::AppDatabase> db;
        std::weak_ptr<db::AsyncMutex> chain;
    };
    static std::map<const db::AppDatabase *, Entry> chains;
    for (auto it = chains.begin(); it != chains.end();)
        it = it->second.db.expired() || it->second.chain.expired() ? chains.erase(it) : std::next(it);
    auto &entry = chains[db.get()];
    auto chain = entry.chain.lock();
    if (!chain) {
        chain = std::make_shared<db::AsyncMutex>();
        entry = Entry{db, chain};
    }
    return chain;
}

QCoro::Task<std::optional<db::TableRow>> rowById(db::SqlExecutor &tx, const db::TableDef &table, QString id)
{
    auto reading = tx.selectOne(table, kById, QVariantList{id});
    co_return co_await std::move(reading);
}
} // namespace

InventoryTransaction inventoryTxnFromRow(const db::TableRow &row)
{
    InventoryTransaction t;
    t.id = row.text(QStringLiteral("id"));
    t.itemId = row.text(QStringLiteral("item_id"));
    t.delta = static_cast<int>(row.integer(QStringLiteral("delta")));
    t.resultingQty = static_cast<int>(row.integer(QStringLiteral("resulting_qty")));
    t.reason = row.text(QStringLiteral("reason"));
    t.note = row.textOrNull(QStringLiteral("note"));
    t.at = row.dateTime(QStringLiteral("at"));
    return t;
}

InventoryLedgerStore::InventoryLedgerStore(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session), chain_(chainOf(db_))
{
}

QString InventoryLedgerStore::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void InventoryLedgerStore::checkInt4(qint64 value, const QString &name)
{
    if (value < kInt4Min || value > kInt4Max)
        throw RangeError(name, QStringLiteral("does not fit the server column"), kInt4Min, kInt4Max, value);
}

json::Object InventoryLedgerStore::payload(const Movement &m, const QString &clinicId, const QDateTime &now)
{
    json::Object out;
    out.insert(QStringLiteral("id"), m.id);
    out.insert(QStringLiteral("item_id"), m.itemId);
    out.insert(QStringLiteral("delta"), static_cast<long long>(m.delta));
    out.insert(QStringLiteral("resulting_qty"), static_cast<long long>(m.resultingQty));
    out.insert(QStringLiteral("reason"), m.reason);
    out.insert(QStringLiteral("note"), m.note ? json::Value(*m.note) : json::Value());
    out.insert(QStringLiteral("at"), SyncDate::toIso(m.at));
    out.insert(QStringLiteral("clinic_id"), clinicId);
    out.insert(QStringLiteral("updated_at"), SyncDate::toIso(now));
    out.insert(QStringLiteral("deleted"), false);
    return out;
}

QCoro::Task<bool> InventoryLedgerStore::appendLocked(Movement movement)
{
    engine_.assertCanWrite(kInventoryTransactionsTable);
    checkInt4(movement.delta, QStringLiteral("delta"));
    checkInt4(movement.resultingQty, QStringLiteral("resultingQty"));
    auto written = std::make_shared<bool>(false);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [movement, clinicId, written](WriteScope &write) -> QCoro::Task<> {
        auto appending = appendIn(write, movement, clinicId);
        *written = co_await std::move(appending);
    };
    auto writing = treatment::write(engine_, kInventoryTransactionsTable, std::move(body));
    co_await std::move(writing);
    co_return *written;
}

QCoro::Task<bool> InventoryLedgerStore::appendIn(WriteScope &write, Movement m, QString clinicId)
{
    checkInt4(m.delta, QStringLiteral("delta"));
    checkInt4(m.resultingQty, QStringLiteral("resultingQty"));
    auto reading = rowById(write.db(), db::inventoryTransactionsTable(), m.id);
    if (co_await std::move(reading))
        co_return false;
    // The entry first, as the movement's order asks; the row and the stock commit with it.
    auto queueing = write.enqueueUpsert(kInventoryTransactionsTable, m.id, payload(m, clinicId, write.now()));
    co_await std::move(queueing);
    db::Companion row(db::inventoryTransactionsTable());
    row.set(QStringLiteral("id"), m.id)
        .set(QStringLiteral("item_id"), m.itemId)
        .set(QStringLiteral("delta"), m.delta)
        .set(QStringLiteral("resulting_qty"), m.resultingQty)
        .set(QStringLiteral("reason"), m.reason)
        .set(QStringLiteral("note"), m.note ? QVariant(*m.note) : QVariant())
        .set(QStringLiteral("at"), m.at)
        .set(QStringLiteral("clinic_id"), clinicId)
        .set(QStringLiteral("updated_at"), write.now())
        .set(QStringLiteral("deleted"), false);
    auto inserting = write.db().insertOrIgnore(row);
    co_await std::move(inserting);
    auto keeping = applyOnHand(write.db(), m.itemId, m.delta, true, true);
    co_await std::move(keeping);
    co_return true;
}

QCoro::Task<QList<InventoryTransaction>> InventoryLedgerStore::liveRows(db::SqlExecutor &tx, QString itemId)
{
    auto reading =
        tx.select(db::inventoryTransactionsTable(), QStringLiteral("item_id = ? AND deleted = 0"), QVariantList{itemId});
    const auto rows = co_await std::move(reading);
    QList<InventoryTransaction> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << inventoryTxnFromRow(row);
    co_return out;
}

QCoro::Task<bool> InventoryLedgerStore::hasBaseline(db::SqlExecutor &tx, QString itemId)
{
    auto reading = tx.selectOne(db::inventoryTransactionsTable(), QStringLiteral("id = ? AND deleted = 0"),
                                QVariantList{InventoryTxnReason::baselineId(itemId)});
    co_return (co_await std::move(reading)).has_value();
}

QCoro::Task<bool> InventoryLedgerStore::hasBaseline(QString itemId)
{
    auto asking = hasBaseline(*db_, std::move(itemId));
    co_return co_await std::move(asking);
}

QCoro::Task<int> InventoryLedgerStore::ledgerOnHand(QString itemId)
{
    auto reading = liveRows(*db_, std::move(itemId));
    co_return onHand(co_await std::move(reading));
}

QCoro::Task<std::optional<int>> InventoryLedgerStore::sumIfHeld(QString itemId)
{
    auto summing = sumIfHeld(*db_, std::move(itemId));
    co_return co_await std::move(summing);
}

QCoro::Task<std::optional<int>> InventoryLedgerStore::sumIfHeld(db::SqlExecutor &tx, QString itemId)
{
    auto asking = hasBaseline(tx, itemId);
    if (!co_await std::move(asking))
        co_return std::nullopt;
    auto reading = liveRows(tx, std::move(itemId));
    co_return ledgerSum(co_await std::move(reading));
}

QCoro::Task<bool> InventoryLedgerStore::hasRow(QString id)
{
    auto asking = hasRow(*db_, std::move(id));
    co_return co_await std::move(asking);
}

QCoro::Task<bool> InventoryLedgerStore::hasRow(db::SqlExecutor &tx, QString id)
{
    auto reading = rowById(tx, db::inventoryTransactionsTable(), std::move(id));
    co_return (co_await std::move(reading)).has_value();
}

QCoro::Task<> InventoryLedgerStore::applyOnHand(db::SqlExecutor &tx, QString itemId, qint64 delta,
                                                bool applyWithoutBaseline, bool recount)
{
    if (delta == 0 && !recount)
        co_return;
    auto readingItem = rowById(tx, db::inventoryItemsTable(), itemId);
    const auto item = co_await std::move(readingItem);
    if (!item)
        co_return;
    const qint64 stored = item->integer(QStringLiteral("quantity"));
    auto asking = hasBaseline(tx, itemId);
    const bool baseline = co_await std::move(asking);
    qint64 next = 0;
    if (!baseline) {
        if (!applyWithoutBaseline)
            co_return;
        next = std::clamp<qint64>(stored + delta, 0, kInt4Max);
    } else if (recount || stored <= 0) {
        auto reading = liveRows(tx, itemId);
        next = onHand(co_await std::move(reading));
    } else {
        // a positive stored quantity of an item with a baseline is its ledger sum already
        next = std::clamp<qint64>(stored + delta, 0, kInt4Max);
    }
    if (next == stored)
        co_return;
    db::Companion quantity(db::inventoryItemsTable());
    quantity.set(QStringLiteral("quantity"), next);
    auto updating = tx.update(quantity, kById, QVariantList{itemId});
    co_await std::move(updating);
}

QCoro::Task<> InventoryLedgerStore::applyRemoteRow(QJsonObject row)
{
    const auto &table = db::inventoryTransactionsTable();
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    const QString id = store::remoteRowId(table, row);
    auto askingPending = engine_.hasPending(kInventoryTransactionsTable, id);
    if (co_await std::move(askingPending))
        co_return;
    auto readingLocal = rowById(*db_, table, id);
    const auto local = co_await std::move(readingLocal);
    const bool localLive = local && !local->boolean(QStringLiteral("deleted"));
    const qint64 localDelta = local ? local->integer(QStringLiteral("delta")) : 0;

    if (store::isDeletionMark(row)) {
        if (!local)
            co_return;
        const QString itemId = local->text(QStringLiteral("item_id"));
        std::function<QCoro::Task<>(db::SqlExecutor &)> removing = [id, itemId, localLive,
                                                                    localDelta](db::SqlExecutor &tx) -> QCoro::Task<> {
            auto deleting = tx.deleteWhere(db::inventoryTransactionsTable(), kById, QVariantList{id});
            co_await std::move(deleting);
            auto keeping = applyOnHand(tx, itemId, localLive ? -localDelta : 0, false,
                                       id == InventoryTxnReason::baselineId(itemId));
            co_await std::move(keeping);
        };
        auto committing = db_->transaction(removing);
        co_await std::move(committing);
        co_return;
    }

    const inventory::PulledValues pulled(table, row);
    const QDateTime deviceNow = QDateTime::currentDateTime();
    const QDateTime updatedAt = pulled.date(QStringLiteral("updated_at"))
                                    .value_or(local ? local->dateTime(QStringLiteral("updated_at")) : deviceNow);
    const QString itemId =
        pulled.text(QStringLiteral("item_id")).value_or(local ? local->text(QStringLiteral("item_id")) : QString());
    const qint64 delta = pulled.integer(QStringLiteral("delta")).value_or(localDelta);
    const bool deleted =
        pulled.boolean(QStringLiteral("deleted")).value_or(local ? local->boolean(QStringLiteral("deleted")) : false);
    const qint64 resulting = pulled.integer(QStringLiteral("resulting_qty"))
                                 .value_or(local ? local->integer(QStringLiteral("resulting_qty")) : 0);
    const QString reason = pulled.text(QStringLiteral("reason"))
                               .value_or(local ? local->text(QStringLiteral("reason")) : QStringLiteral("adjust"));
    const std::optional<QString> note = pulled.has(QStringLiteral("note"))
        ? pulled.text(QStringLiteral("note"))
        : (local ? local->textOrNull(QStringLiteral("note")) : std::nullopt);
    const QDateTime at =
        pulled.date(QStringLiteral("at")).value_or(local ? local->dateTime(QStringLiteral("at")) : deviceNow);
    const QString clinicId = pulled.text(QStringLiteral("clinic_id"))
                                 .value_or(local ? local->text(QStringLiteral("clinic_id")) : session_.clinicId);

    db::Companion values(table);
    values.set(QStringLiteral("id"), id)
        .set(QStringLiteral("item_id"), itemId)
        .set(QStringLiteral("delta"), delta)
        .set(QStringLiteral("resulting_qty"), resulting)
        .set(QStringLiteral("reason"), reason)
        .set(QStringLiteral("note"), note ? QVariant(*note) : QVariant())
        .set(QStringLiteral("at"), at)
        .set(QStringLiteral("clinic_id"), clinicId)
        .set(QStringLiteral("updated_at"), updatedAt)
        .set(QStringLiteral("deleted"), deleted);
    const qint64 oldShare = localLive ? localDelta : 0;
    const qint64 newShare = deleted ? 0 : delta;
    const std::optional<QString> movedFrom = local && local->text(QStringLiteral("item_id")) != itemId
        ? local->textOrNull(QStringLiteral("item_id"))
        : std::nullopt;
    std::function<QCoro::Task<>(db::SqlExecutor &)> applying = [values, id, itemId, movedFrom, oldShare,
                                                                newShare](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto upserting = tx.insertOrUpdate(values);
        co_await std::move(upserting);
        if (movedFrom) {
            auto recountingOld = applyOnHand(tx, *movedFrom, 0, false, true);
            co_await std::move(recountingOld);
            auto recountingNew = applyOnHand(tx, itemId, 0, false, true);
            co_await std::move(recountingNew);
            co_return;
        }
        auto keeping = applyOnHand(tx, itemId, newShare - oldShare, false, id == InventoryTxnReason::baselineId(itemId));
        co_await std::move(keeping);
    };
    auto committing = db_->transaction(applying);
    co_await std::move(committing);
}

} // namespace orvik
