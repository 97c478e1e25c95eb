#include "data/services/material_stock_service.h"

#include "data/local/config/clinic_config.h"
#include "data/sync/sync_clock.h"
#include "domain/use_cases/billing/completion_charge.h"

#include <QSet>

#include <cstdlib>

namespace orvik {

namespace {

QSet<QString> stockedIds(const QList<InventoryItem> &items)
{
    QSet<QString> ids;
    for (const InventoryItem &i : items)
        ids.insert(i.id);
    return ids;
}

} // namespace

MaterialStockService::MaterialStockService(std::shared_ptr<TreatmentMaterialRepository> materials,
                                           std::shared_ptr<InventoryRepository> inventory,
                                           std::shared_ptr<InventoryTransactionRepository> transactions,
                                           CatalogProvider catalog)
    : materials_(std::move(materials)), inventory_(std::move(inventory)), transactions_(std::move(transactions)),
      catalog_(catalog ? std::move(catalog) : CatalogProvider([] { return ClinicConfig::instance().procedureCatalog; }))
{
}

QString MaterialStockService::noteFor(const TreatmentPlanItem &item, const ProcedureCatalog &catalog)
{
    QString note = storedServiceName(item, catalog);
    if (item.toothNumber)
        note += QStringLiteral(" #") + QString::number(*item.toothNumber);
    return note;
}

QCoro::Task<> MaterialStockService::savePlanned(TreatmentPlanItem item, QList<TreatmentMaterial> materials)
{
    auto reading = materials_->getForPlanItem(item.id);
    const QList<TreatmentMaterial> current = co_await std::move(reading);
    const PlannedMaterialChanges changes = plannedMaterialChanges(current, materials);
    for (const QString &id : changes.removedIds) {
        auto deleting = materials_->deleteMaterial(id);
        co_await std::move(deleting);
    }
    for (const TreatmentMaterial &m : changes.saved) {
        auto saving = materials_->save(m);
        co_await std::move(saving);
    }
}

QCoro::Task<int> MaterialStockService::take(TreatmentMaterial material, int qty, QString note)
{
    auto reading = transactions_->getForItem(material.itemId);
    const QList<InventoryTransaction> booked = co_await std::move(reading);
    const MaterialTakeStep step = planTake(material, booked);
    if (step.taken)
        co_return *step.taken;
    auto adjusting = inventory_->adjust(material.itemId, -qty, QStringLiteral("used"), step.id, note);
    const int applied = co_await std::move(adjusting);
    if (applied != 0)
        co_return std::abs(applied);
    // nothing written: another writer booked this take first, or the stock is empty
    auto rereading = transactions_->getForItem(material.itemId);
    const QList<InventoryTransaction> now = co_await std::move(rereading);
    const MaterialTakeStep again = planTake(material, now);
    co_return again.taken.value_or(0);
}

QCoro::Task<MaterialTake> MaterialStockService::consumeForItem(TreatmentPlanItem item)
{
    auto reading = materials_->getForPlanItem(item.id);
    const QList<TreatmentMaterial> all = co_await std::move(reading);
    QList<TreatmentMaterial> pending;
    for (const TreatmentMaterial &m : all) {
        if (!m.consumedAt)
            pending.push_back(m);
    }
    MaterialTake result;
    if (pending.isEmpty())
        co_return result;
    auto listing = inventory_->getAllItems();
    const QList<InventoryItem> items = co_await std::move(listing);
    const QSet<QString> stocked = stockedIds(items);
    const QString note = noteFor(item, catalog_());
    for (const TreatmentMaterial &m : pending) {
        if (!stocked.contains(m.itemId)) {
            result.notStocked.push_back(m);
            continue;
        }
        int taken = 0;
        if (m.qty >= 1) {
            auto taking = take(m, m.qty, note);
            taken = co_await std::move(taking);
        }
        auto marking = materials_->markConsumed(m.id, SyncClock::now(), taken);
        co_await std::move(marking);
        if (taken < m.qty) {
            TreatmentMaterial shortCopy = m;
            shortCopy.consumedQty = taken;
            result.takenShort.push_back(shortCopy);
        }
    }
    co_return result;
}

QCoro::Task<MaterialTake> MaterialStockService::completeItem(TreatmentPlanItem item,
                                                             std::optional<QList<TreatmentMaterial>> confirmed)
{
    if (confirmed) {
        auto saving = savePlanned(item, *confirmed);
        co_await std::move(saving);
    }
    auto consuming = consumeForItem(item);
    co_return co_await std::move(consuming);
}

QCoro::Task<> MaterialStockService::restoreForItem(TreatmentPlanItem item)
{
    auto reading = materials_->getForPlanItem(item.id);
    const QList<TreatmentMaterial> all = co_await std::move(reading);
    if (all.isEmpty())
        co_return;
    auto listing = inventory_->getAllItems();
    const QList<InventoryItem> items = co_await std::move(listing);
    const QSet<QString> stocked = stockedIds(items);
    const QString note = noteFor(item, catalog_());
    for (const TreatmentMaterial &m : all) {
        bool booked = false;
        if (stocked.contains(m.itemId)) {
            auto readingTx = transactions_->getForItem(m.itemId);
            const QList<InventoryTransaction> ledger = co_await std::move(readingTx);
            const std::optional<MaterialReturnStep> back = planReturn(m, ledger);
            if (back) {
                auto adjusting = inventory_->adjust(m.itemId, back->qty, QStringLiteral("returned"), back->id, note);
                co_await std::move(adjusting);
                booked = true;
            }
        }
        if (m.consumedAt || booked) {
            auto clearing = materials_->clearConsumed(m.id);
            co_await std::move(clearing);
        }
    }
}

} // namespace orvik
