#include "presentation/features/treatment_plan/rules/material_picks.h"

#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "domain/repositories/inventory_repository.h"

#include <QHash>
#include <QUuid>

#include <algorithm>

namespace orvik {

int bumpedPickQty(int qty, int delta)
{
    return std::clamp(qty + delta, 1, kMaxPickQty);
}

PickStockLine pickStockLine(const MaterialPick &pick)
{
    if (pick.notInInventory)
        return PickStockLine::notInInventory;
    if (pick.stock < pick.qty)
        return pick.stock == 0 ? PickStockLine::outOfStock : PickStockLine::onlyLeft;
    return pick.unit.isEmpty() ? PickStockLine::none : PickStockLine::unit;
}

MaterialPick pickOfItem(const InventoryItem &item)
{
    MaterialPick pick;
    pick.itemId = item.id;
    pick.name = item.name;
    pick.unit = item.unit;
    pick.qty = 1;
    pick.stock = item.quantity;
    return pick;
}

QList<MaterialPick> prefillPicks(const QList<InventoryItem> &items, const QList<TreatmentMaterial> &materials,
                                 const QList<RememberedMaterial> &remembered)
{
    QHash<QString, const InventoryItem *> byId;
    for (const InventoryItem &item : items)
        byId.insert(item.id, &item);
    QList<MaterialPick> picks;
    if (!materials.isEmpty()) {
        for (const TreatmentMaterial &material : materials) {
            const InventoryItem *item = byId.value(material.itemId);
            MaterialPick pick;
            pick.itemId = material.itemId;
            pick.name = item ? item->name : material.itemName;
            pick.unit = item ? item->unit : material.unit;
            pick.qty = material.qty;
            pick.stock = item ? item->quantity : 0;
            pick.materialId = material.id;
            pick.notInInventory = !item;
            picks << pick;
        }
        return picks;
    }
    for (const RememberedMaterial &entry : remembered) {
        const InventoryItem *item = byId.value(entry.itemId);
        if (!item)
            continue;
        MaterialPick pick = pickOfItem(*item);
        pick.qty = entry.qty;
        picks << pick;
    }
    return picks;
}

TreatmentMaterial materialOfPick(const MaterialPick &pick, const QString &planItemId)
{
    TreatmentMaterial material;
    material.id = pick.materialId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    material.planItemId = planItemId;
    material.itemId = pick.itemId;
    material.itemName = pick.name;
    material.qty = pick.qty;
    material.unit = pick.unit;
    material.consumedQty = 0;
    return material;
}

QList<InventoryItem> materialPickerItems(const QList<InventoryItem> &items, const QSet<QString> &leftOut,
                                         const QString &query)
{
    const QString key = normalizeSearchText(query.trimmed());
    QList<InventoryItem> shown;
    for (const InventoryItem &item : items) {
        if (leftOut.contains(item.id))
            continue;
        if (!key.isEmpty() && !normalizeSearchText(item.name).contains(key))
            continue;
        shown << item;
    }
    return shown;
}

bool isLowStock(const InventoryItem &item)
{
    return item.reorderLevel >= 1 && item.quantity <= item.reorderLevel;
}

MaterialSources MaterialSources::registered()
{
    MaterialSources sources;
    if (sl().isRegistered<InventoryRepository>())
        sources.inventory = sl().get<InventoryRepository>();
    if (sl().isRegistered<PreferencesStore>())
        sources.preferences = sl().get<PreferencesStore>();
    return sources;
}

QCoro::Task<QList<MaterialPick>> rememberedPicksFor(MaterialSources sources, QString procedureCode)
{
    try {
        if (!sources.inventory || !sources.preferences)
            co_return QList<MaterialPick>();
        const QList<RememberedMaterial> entry =
            rememberedFor(decodeLastMaterials(sources.preferences->getString(kLastMaterialsPreference)), procedureCode);
        if (entry.isEmpty())
            co_return QList<MaterialPick>();
        auto reading = sources.inventory->getAllItems();
        const QList<InventoryItem> items = co_await std::move(reading);
        co_return prefillPicks(items, {}, entry);
    } catch (...) {
        co_return QList<MaterialPick>(); // remembering is a convenience: nothing to tell
    }
}

QCoro::Task<QList<MaterialPick>> rememberedPicksFor(QString procedureCode)
{
    auto asking = rememberedPicksFor(MaterialSources::registered(), std::move(procedureCode));
    co_return co_await std::move(asking);
}

} // namespace orvik
