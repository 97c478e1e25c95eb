#include "data/repositories/offline_treatment_material_repository.h"

#include "core/text/text_search.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"

#include <algorithm>

namespace orvik {

namespace {
const QString kTreatmentMaterialsTable = QStringLiteral("treatment_materials");
const QString kById = QStringLiteral("id = ?");
const QStringList kFixedKeys{QStringLiteral("id"), QStringLiteral("plan_item_id"), QStringLiteral("item_id"),
                             QStringLiteral("clinic_id"), QStringLiteral("updated_at")};
const QStringList kPlannedHalf{QStringLiteral("item_name"), QStringLiteral("qty"), QStringLiteral("unit")};
const QStringList kConsumedHalf{QStringLiteral("consumed_qty"), QStringLiteral("consumed_at")};
const QStringList kDeletedOnly{QStringLiteral("deleted")};

TreatmentMaterial toEntity(const db::TableRow &row)
{
    TreatmentMaterial m;
    m.id = row.text(QStringLiteral("id"));
    m.planItemId = row.text(QStringLiteral("plan_item_id"));
    m.itemId = row.text(QStringLiteral("item_id"));
    m.itemName = row.text(QStringLiteral("item_name"));
    m.qty = static_cast<int>(row.integer(QStringLiteral("qty")));
    m.unit = row.text(QStringLiteral("unit"));
    m.consumedQty = static_cast<int>(row.integer(QStringLiteral("consumed_qty")));
    m.consumedAt = row.dateTimeOrNull(QStringLiteral("consumed_at"));
    return m;
}

void sortByName(QList<TreatmentMaterial> &list)
{
    std::sort(list.begin(), list.end(), [](const TreatmentMaterial &a, const TreatmentMaterial &b) {
        const int byName = compareCollated(a.itemName, b.itemName);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
}

QCoro::Task<bool> plannedQueued(db::SqlExecutor &tx, const QString &id)
{
    auto asking = treatment::queuedUpsertCarries(tx, kTreatmentMaterialsTable, id, [](const json::Object &payload) {
        return payload.contains(QStringLiteral("item_name"));
    });
    co_return co_await std::move(asking);
}

// The row's fixed keys and `columns` of the row read back; the planned half too while it is still queued.
QCoro::Task<> enqueue(WriteScope &write, QString id, QStringList columns)
{
    if (!columns.contains(QStringLiteral("item_name"))) {
        auto asking = plannedQueued(write.db(), id);
        if (co_await std::move(asking))
            columns += kPlannedHalf;
    }
    const QStringList keys = kFixedKeys + columns;
    auto queueing = treatment::enqueueReadBack(write, db::treatmentMaterialsTable(), id, [keys](const db::TableRow &row) {
        return treatment::pick(store::payloadOfRow(row), keys);
    });
    co_await std::move(queueing);
}
} // namespace

std::shared_ptr<OfflineTreatmentMaterialRepository>
OfflineTreatmentMaterialRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineTreatmentMaterialRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineTreatmentMaterialRepository::OfflineTreatmentMaterialRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                       SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<TreatmentMaterial>> OfflineTreatmentMaterialRepository::getForPlanItem(QString planItemId)
{
    auto reading = forPlanItemIn(*db_, std::move(planItemId));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<TreatmentMaterial>> OfflineTreatmentMaterialRepository::forPlanItemIn(db::SqlExecutor &tx,
                                                                                        QString planItemId)
{
    auto read = tx.select(db::treatmentMaterialsTable(), QStringLiteral("plan_item_id = ? AND deleted = 0"),
                          QVariantList{planItemId});
    const auto rows = co_await std::move(read);
    QList<TreatmentMaterial> out;
    for (const auto &row : rows)
        out << toEntity(row);
    sortByName(out);
    co_return out;
}

QCoro::Task<QMap<QString, QList<TreatmentMaterial>>>
OfflineTreatmentMaterialRepository::getForPlanItems(QStringList planItemIds)
{
    QMap<QString, QList<TreatmentMaterial>> out;
    for (qsizetype from = 0; from < planItemIds.size(); from += kIdsPerQuery) {
        const QStringList chunk = planItemIds.mid(from, kIdsPerQuery);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        QVariantList args;
        args.reserve(chunk.size());
        for (const auto &id : chunk)
            args << id;
        auto read = db_->select(
            db::treatmentMaterialsTable(),
            QStringLiteral("deleted = 0 AND plan_item_id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), args);
        const auto rows = co_await std::move(read);
        for (const auto &row : rows) {
            const TreatmentMaterial m = toEntity(row);
            out[m.planItemId] << m;
        }
    }
    for (auto &list : out)
        sortByName(list);
    co_return out;
}

QCoro::Task<> OfflineTreatmentMaterialRepository::save(TreatmentMaterial m)
{
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [m, clinicId](WriteScope &write) -> QCoro::Task<> {
        auto saving = saveIn(write, m, clinicId);
        co_await std::move(saving);
    };
    auto writing = treatment::write(engine_, kTreatmentMaterialsTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::saveIn(WriteScope &write, TreatmentMaterial m, QString clinicId)
{
    db::Companion planned(db::treatmentMaterialsTable());
    planned.set(QStringLiteral("plan_item_id"), m.planItemId)
        .set(QStringLiteral("item_id"), m.itemId)
        .set(QStringLiteral("item_name"), m.itemName)
        .set(QStringLiteral("qty"), qint64(m.qty))
        .set(QStringLiteral("unit"), m.unit)
        .set(QStringLiteral("updated_at"), write.now());
    // The consumed half, the clinic and the deletion mark of a stored line stay as they are.
    auto updating = write.db().update(planned, kById, QVariantList{m.id});
    if (co_await std::move(updating) == 0) {
        planned.set(QStringLiteral("id"), m.id).set(QStringLiteral("clinic_id"), clinicId);
        auto inserting = write.db().insert(planned);
        co_await std::move(inserting);
    }
    auto queueing = enqueue(write, m.id, kPlannedHalf);
    co_await std::move(queueing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::writeColumns(QString id, db::Companion changes, QStringList columns)
{
    SyncEngine::WriteBody body = [id, changes, columns](WriteScope &write) -> QCoro::Task<> {
        auto writing = writeColumnsIn(write, id, changes, columns);
        co_await std::move(writing);
    };
    auto writing = treatment::write(engine_, kTreatmentMaterialsTable, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::writeColumnsIn(WriteScope &write, QString id, db::Companion changes,
                                                                 QStringList columns)
{
    changes.set(QStringLiteral("updated_at"), write.now());
    auto updating = write.db().update(changes, kById, QVariantList{id});
    if (co_await std::move(updating) == 0)
        co_return;
    auto queueing = enqueue(write, id, columns);
    co_await std::move(queueing);
}

db::Companion OfflineTreatmentMaterialRepository::deletion()
{
    db::Companion changes(db::treatmentMaterialsTable());
    changes.set(QStringLiteral("deleted"), true);
    return changes;
}

db::Companion OfflineTreatmentMaterialRepository::consumption(std::optional<QDateTime> at, int qty)
{
    db::Companion changes(db::treatmentMaterialsTable());
    changes.set(QStringLiteral("consumed_qty"), qint64(qty));
    if (at)
        changes.set(QStringLiteral("consumed_at"), *at);
    else
        changes.setNull(QStringLiteral("consumed_at"));
    return changes;
}

QCoro::Task<> OfflineTreatmentMaterialRepository::deleteMaterial(QString id)
{
    auto writing = writeColumns(std::move(id), deletion(), kDeletedOnly);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::markConsumed(QString id, QDateTime at, int qty)
{
    auto writing = writeColumns(std::move(id), consumption(at, qty), kConsumedHalf);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::clearConsumed(QString id)
{
    auto writing = writeColumns(std::move(id), consumption(std::nullopt, 0), kConsumedHalf);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::deleteIn(WriteScope &write, QString id)
{
    auto writing = writeColumnsIn(write, std::move(id), deletion(), kDeletedOnly);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::markConsumedIn(WriteScope &write, QString id, QDateTime at, int qty)
{
    auto writing = writeColumnsIn(write, std::move(id), consumption(at, qty), kConsumedHalf);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::clearConsumedIn(WriteScope &write, QString id)
{
    auto writing = writeColumnsIn(write, std::move(id), consumption(std::nullopt, 0), kConsumedHalf);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentMaterialRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::treatmentMaterialsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
