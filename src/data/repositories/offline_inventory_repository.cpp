#include "data/repositories/offline_inventory_repository.h"

#include "core/errors/argument_errors.h"
#include "core/text/text_search.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/repositories/inventory_pulled_values.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "data/sync/sync_clock.h"

#include <algorithm>

namespace orvik {

namespace {
const QString kItems = QStringLiteral("inventory_items");
const QString kTxns = QStringLiteral("inventory_transactions");
const QString kById = QStringLiteral("id = ?");
const QString kLive = QStringLiteral("deleted = 0");

using Movement = InventoryLedgerStore::Movement;

InventoryItem toEntity(const db::TableRow &row)
{
    InventoryItem item;
    item.id = row.text(QStringLiteral("id"));
    item.name = row.text(QStringLiteral("name"));
    item.quantity = static_cast<int>(row.integer(QStringLiteral("quantity")));
    item.reorderLevel = static_cast<int>(row.integer(QStringLiteral("reorder_level")));
    item.unit = row.text(QStringLiteral("unit"));
    item.note = row.textOrNull(QStringLiteral("note"));
    return item;
}

QList<InventoryItem> sorted(const std::vector<db::TableRow> &rows)
{
    // the rows are ordered, not the items: g++ 12 misreads a swap of the item's optional note
    std::vector<const db::TableRow *> order;
    order.reserve(rows.size());
    for (const auto &row : rows)
        order.push_back(&row);
    std::sort(order.begin(), order.end(), [](const db::TableRow *a, const db::TableRow *b) {
        const int byName = compareCollated(a->text(QStringLiteral("name")), b->text(QStringLiteral("name")));
        return byName != 0 ? byName < 0 : a->text(QStringLiteral("id")) < b->text(QStringLiteral("id"));
    });
    QList<InventoryItem> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const db::TableRow *row : order)
        out << toEntity(*row);
    return out;
}

void checkName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("name"), QStringLiteral("an item needs a name"), name);
}

void checkCount(qint64 value, const QString &name)
{
    if (value < 0 || value > InventoryLedgerStore::kInt4Max)
        throw RangeError(name, QStringLiteral("must be a count the server column holds"), 0,
                         InventoryLedgerStore::kInt4Max, value);
}

std::optional<QString> noteOf(const std::optional<QString> &note)
{
    if (!note || note->trimmed().isEmpty())
        return std::nullopt;
    return note;
}

QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
json::Value jsonNullable(const std::optional<QString> &text)
{
    return text ? json::Value(*text) : json::Value();
}

json::Object details(const QString &id, const QString &name, const QString &unit, int reorderLevel,
                     const std::optional<QString> &note, const QString &clinicId, const QDateTime &now)
{
    json::Object out;
    out.insert(QStringLiteral("id"), id);
    out.insert(QStringLiteral("name"), name);
    out.insert(QStringLiteral("unit"), unit);
    out.insert(QStringLiteral("reorder_level"), reorderLevel);
    out.insert(QStringLiteral("note"), jsonNullable(note));
    out.insert(QStringLiteral("clinic_id"), clinicId);
    out.insert(QStringLiteral("updated_at"), SyncDate::toIso(now));
    return out;
}

QCoro::Task<std::optional<db::TableRow>> itemRow(db::SqlExecutor &db, QString id)
{
    auto reading = db.selectOne(db::inventoryItemsTable(), kById, QVariantList{id});
    co_return co_await std::move(reading);
}
} // namespace

std::shared_ptr<OfflineInventoryRepository> OfflineInventoryRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                               SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineInventoryRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineInventoryRepository::OfflineInventoryRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                       ClinicSession &session)
    : db_(db), engine_(engine), session_(session), ledger_(std::move(db), engine, session)
{
}

QCoro::Task<QList<InventoryItem>> OfflineInventoryRepository::getAllItems()
{
    auto reading = db_->select(db::inventoryItemsTable(), kLive);
    co_return sorted(co_await std::move(reading));
}

Stream<QList<InventoryItem>> OfflineInventoryRepository::watchItems()
{
    return db_->watchRows(db::inventoryItemsTable(), kLive).map([](const std::vector<db::TableRow> &rows) {
        return sorted(rows);
    });
}

QCoro::Task<InventoryItem> OfflineInventoryRepository::createItem(QString name, int quantity, QString unit,
                                                                  std::optional<QString> note, int reorderLevel)
{
    engine_.assertCanWrite(kItems);
    engine_.assertCanWrite(kTxns);
    checkName(name);
    checkCount(quantity, QStringLiteral("quantity"));
    checkCount(reorderLevel, QStringLiteral("reorderLevel"));
    note = noteOf(note);
    std::function<QCoro::Task<InventoryItem>()> body = [this, name, quantity, unit, note,
                                                        reorderLevel]() -> QCoro::Task<InventoryItem> {
        const QString id = InventoryLedgerStore::newId();
        const QString clinicId = session_.clinicId;
        // The item, its baseline and its opening quantity commit together, in that order in the outbox.
        SyncEngine::WriteBody creating = [=](WriteScope &write) -> QCoro::Task<> {
            auto queueing =
                write.enqueueUpsert(kItems, id, details(id, name, unit, reorderLevel, note, clinicId, write.now()));
            co_await std::move(queueing);
            db::Companion row(db::inventoryItemsTable());
            row.set(QStringLiteral("id"), id)
                .set(QStringLiteral("name"), name)
                .set(QStringLiteral("unit"), unit)
                .set(QStringLiteral("reorder_level"), qint64(reorderLevel))
                .set(QStringLiteral("note"), nullable(note))
                .set(QStringLiteral("clinic_id"), clinicId)
                .set(QStringLiteral("updated_at"), write.now());
            auto inserting = write.db().insert(row);
            co_await std::move(inserting);
            auto opening = InventoryLedgerStore::appendIn(write,
                                                          Movement{InventoryTxnReason::baselineId(id), id, 0, 0,
                                                                   QStringLiteral("baseline"), std::nullopt, write.now()},
                                                          clinicId);
            co_await std::move(opening);
            if (quantity > 0) {
                auto receiving =
                    InventoryLedgerStore::appendIn(write,
                                                   Movement{InventoryLedgerStore::newId(), id, quantity, quantity,
                                                            QStringLiteral("received"), std::nullopt, write.now()},
                                                   clinicId);
                co_await std::move(receiving);
            }
        };
        auto writing = treatment::write(engine_, kItems, std::move(creating));
        co_await std::move(writing);
        auto reading = itemRow(*db_, id);
        co_return toEntity(*co_await std::move(reading));
    };
    auto running = ledger_.serial(std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<int> OfflineInventoryRepository::adjust(QString itemId, int delta, QString reason,
                                                    std::optional<QString> id, std::optional<QString> note)
{
    engine_.assertCanWrite(kTxns);
    if (delta == 0)
        co_return 0;
    const QString clinicId = session_.clinicId;
    std::function<QCoro::Task<int>()> body = [this, itemId, delta, reason, id, note, clinicId]() -> QCoro::Task<int> {
        auto moved = std::make_shared<int>(0);
        SyncEngine::WriteBody adjusting = [itemId, delta, reason, id, note, clinicId,
                                           moved](WriteScope &write) -> QCoro::Task<> {
            auto writing = adjustIn(write, itemId, delta, reason, id, note, clinicId);
            *moved = co_await std::move(writing);
        };
        auto writing = treatment::write(engine_, kTxns, std::move(adjusting));
        co_await std::move(writing);
        co_return *moved;
    };
    auto running = ledger_.serial(std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<int> OfflineInventoryRepository::adjustIn(WriteScope &write, QString itemId, int delta, QString reason,
                                                      std::optional<QString> id, std::optional<QString> note,
                                                      QString clinicId)
{
    if (delta == 0)
        co_return 0;
    auto reading = itemRow(write.db(), itemId);
    const auto row = co_await std::move(reading);
    if (!row || row->boolean(QStringLiteral("deleted")))
        co_return 0;
    if (id) {
        auto asking = InventoryLedgerStore::hasRow(write.db(), *id);
        if (co_await std::move(asking))
            co_return 0;
    }
    const qint64 q = row->integer(QStringLiteral("quantity"));
    const qint64 moved = delta < 0 ? -std::min<qint64>(-qint64(delta), q) : qint64(delta);
    if (moved == 0)
        co_return 0;
    checkCount(q + moved, QStringLiteral("on-hand after the change"));
    const QDateTime now = write.now();
    if (moved > 0 && q == 0) {
        // a ledger below zero goes back to zero first, so the stock shown after the addition is the addition
        auto summing = InventoryLedgerStore::sumIfHeld(write.db(), itemId);
        const auto sum = co_await std::move(summing);
        if (sum && *sum < 0) {
            auto correcting = InventoryLedgerStore::appendIn(
                write,
                Movement{InventoryLedgerStore::newId(), itemId, -qint64(*sum), 0, QStringLiteral("count"),
                         std::nullopt, now.addSecs(-1)},
                clinicId);
            co_await std::move(correcting);
        }
    }
    auto appending = InventoryLedgerStore::appendIn(
        write, Movement{id.value_or(InventoryLedgerStore::newId()), itemId, moved, q + moved, reason, noteOf(note), now},
        clinicId);
    const bool written = co_await std::move(appending);
    co_return written ? static_cast<int>(moved) : 0;
}

QCoro::Task<int> OfflineInventoryRepository::count(QString itemId, int counted)
{
    engine_.assertCanWrite(kTxns);
    checkCount(counted, QStringLiteral("counted"));
    std::function<QCoro::Task<int>()> body = [this, itemId, counted]() -> QCoro::Task<int> {
        auto reading = itemRow(*db_, itemId);
        const auto row = co_await std::move(reading);
        if (!row || row->boolean(QStringLiteral("deleted")))
            co_return 0;
        auto summing = ledger_.sumIfHeld(itemId);
        const auto sum = co_await std::move(summing);
        // measured against the unclamped ledger, so a negative ledger is corrected in full
        const qint64 booked = sum ? qint64(*sum) : row->integer(QStringLiteral("quantity"));
        const qint64 difference = qint64(counted) - booked;
        if (difference == 0)
            co_return 0;
        auto appending = ledger_.appendLocked(Movement{InventoryLedgerStore::newId(), itemId, difference, counted,
                                                       QStringLiteral("count"), std::nullopt, SyncClock::now()});
        const bool written = co_await std::move(appending);
        co_return written ? static_cast<int>(difference) : 0;
    };
    auto running = ledger_.serial(std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<> OfflineInventoryRepository::updateDetails(InventoryItem item)
{
    engine_.assertCanWrite(kItems);
    checkName(item.name);
    checkCount(item.reorderLevel, QStringLiteral("reorderLevel"));
    item.note = noteOf(item.note);
    std::function<QCoro::Task<>()> body = [this, item]() -> QCoro::Task<> {
        auto reading = itemRow(*db_, item.id);
        const auto row = co_await std::move(reading);
        if (!row || row->boolean(QStringLiteral("deleted")))
            co_return;
        if (row->text(QStringLiteral("name")) == item.name && row->text(QStringLiteral("unit")) == item.unit
            && row->integer(QStringLiteral("reorder_level")) == item.reorderLevel
            && row->textOrNull(QStringLiteral("note")) == item.note)
            co_return;
        const QString clinicId = row->text(QStringLiteral("clinic_id"));
        SyncEngine::WriteBody editing = [item, clinicId](WriteScope &write) -> QCoro::Task<> {
            auto queueing = write.enqueueUpsert(
                kItems, item.id,
                details(item.id, item.name, item.unit, item.reorderLevel, item.note, clinicId, write.now()));
            co_await std::move(queueing);
            db::Companion changes(db::inventoryItemsTable());
            changes.set(QStringLiteral("name"), item.name)
                .set(QStringLiteral("unit"), item.unit)
                .set(QStringLiteral("reorder_level"), qint64(item.reorderLevel))
                .set(QStringLiteral("note"), nullable(item.note))
                .set(QStringLiteral("updated_at"), write.now());
            auto updating = write.db().update(changes, kById, QVariantList{item.id});
            co_await std::move(updating);
        };
        auto writing = treatment::write(engine_, kItems, std::move(editing));
        co_await std::move(writing);
    };
    auto running = ledger_.serial(std::move(body));
    co_await std::move(running);
}

QCoro::Task<bool> OfflineInventoryRepository::deleteItem(QString itemId)
{
    auto running = setDeleted(std::move(itemId), true);
    co_return co_await std::move(running);
}

QCoro::Task<bool> OfflineInventoryRepository::restoreItem(QString itemId)
{
    auto running = setDeleted(std::move(itemId), false);
    co_return co_await std::move(running);
}

QCoro::Task<bool> OfflineInventoryRepository::setDeleted(QString itemId, bool flag)
{
    engine_.assertCanWrite(kItems);
    std::function<QCoro::Task<bool>()> body = [this, itemId, flag]() -> QCoro::Task<bool> {
        engine_.assertCanWrite(kItems);
        auto reading = itemRow(*db_, itemId);
        const auto row = co_await std::move(reading);
        if (!row || row->boolean(QStringLiteral("deleted")) == flag)
            co_return false;
        const QString name = row->text(QStringLiteral("name"));
        const QString clinicId = row->text(QStringLiteral("clinic_id"));
        SyncEngine::WriteBody marking = [itemId, flag, name, clinicId](WriteScope &write) -> QCoro::Task<> {
            json::Object payload;
            payload.insert(QStringLiteral("id"), itemId);
            payload.insert(QStringLiteral("name"), name);
            payload.insert(QStringLiteral("deleted"), flag);
            payload.insert(QStringLiteral("clinic_id"), clinicId);
            payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
            auto queueing = write.enqueueUpsert(kItems, itemId, std::move(payload));
            co_await std::move(queueing);
            db::Companion changes(db::inventoryItemsTable());
            changes.set(QStringLiteral("deleted"), flag).set(QStringLiteral("updated_at"), write.now());
            auto updating = write.db().update(changes, kById, QVariantList{itemId});
            co_await std::move(updating);
        };
        auto writing = treatment::write(engine_, kItems, std::move(marking));
        co_await std::move(writing);
        co_return true;
    };
    auto running = ledger_.serial(std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<> OfflineInventoryRepository::applyRemote(QJsonObject row)
{
    std::function<QCoro::Task<>()> body = [this, row]() -> QCoro::Task<> {
        auto applying = applyRemoteItem(row);
        co_await std::move(applying);
    };
    auto running = ledger_.serial(std::move(body));
    co_await std::move(running);
}

QCoro::Task<> OfflineInventoryRepository::applyRemoteItem(QJsonObject row)
{
    const auto &table = db::inventoryItemsTable();
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    const QString id = store::remoteRowId(table, row);
    const inventory::PulledValues pulled(table, row);
    store::PullFacts facts;
    auto askingPending = engine_.hasPending(kItems, id);
    facts.pending = co_await std::move(askingPending);
    facts.deletionMark = store::isDeletionMark(row);
    std::optional<db::TableRow> local;
    if (!facts.pending && !facts.deletionMark) {
        facts.remoteUpdatedAt = pulled.date(QStringLiteral("updated_at"));
        auto readingLocal = itemRow(*db_, id);
        local = co_await std::move(readingLocal);
        if (local)
            facts.localUpdatedAt = local->dateTime(QStringLiteral("updated_at"));
    }
    const store::PullDecision decision = store::decidePull(facts);
    if (decision == store::PullDecision::removeLocal) {
        // the item's transactions stay
        auto removing = db_->deleteWhere(table, kById, QVariantList{id});
        co_await std::move(removing);
        co_return;
    }
    if (decision != store::PullDecision::write)
        co_return;

    qint64 quantity = 0;
    auto askingBaseline = ledger_.hasBaseline(id);
    if (co_await std::move(askingBaseline)) {
        if (local) {
            quantity = local->integer(QStringLiteral("quantity"));
        } else {
            auto counting = ledger_.ledgerOnHand(id);
            quantity = co_await std::move(counting);
        }
    } else {
        quantity =
            pulled.integer(QStringLiteral("quantity")).value_or(local ? local->integer(QStringLiteral("quantity")) : 0);
    }
    const auto localText = [&](const char *column, const QString &fallback) {
        return local ? local->text(QLatin1String(column)) : fallback;
    };
    db::Companion values(table);
    values.set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), pulled.text(QStringLiteral("name")).value_or(localText("name", QString())))
        .set(QStringLiteral("quantity"), quantity)
        .set(QStringLiteral("reorder_level"),
             pulled.integer(QStringLiteral("reorder_level"))
                 .value_or(local ? local->integer(QStringLiteral("reorder_level")) : 0))
        .set(QStringLiteral("unit"), pulled.text(QStringLiteral("unit")).value_or(localText("unit", QString())))
        .set(QStringLiteral("note"),
             nullable(pulled.has(QStringLiteral("note"))
                          ? pulled.text(QStringLiteral("note"))
                          : (local ? local->textOrNull(QStringLiteral("note")) : std::nullopt)))
        .set(QStringLiteral("clinic_id"),
             pulled.text(QStringLiteral("clinic_id")).value_or(localText("clinic_id", session_.clinicId)))
        .set(QStringLiteral("updated_at"),
             facts.remoteUpdatedAt.value_or(local ? local->dateTime(QStringLiteral("updated_at"))
                                                  : QDateTime::currentDateTime()))
        .set(QStringLiteral("deleted"),
             pulled.boolean(QStringLiteral("deleted")).value_or(local ? local->boolean(QStringLiteral("deleted")) : false));
    auto upserting = db_->insertOrUpdate(values);
    co_await std::move(upserting);
}

} // namespace orvik
