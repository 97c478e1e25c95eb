#pragma once

#include "domain/entities/inventory.h"
#include "domain/entities/treatment_plan.h"
#include "domain/use_cases/inventory/material_consumption.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class InventoryRepository;
class PreferencesStore;

// One material chosen for a plan line: an inventory item and how much of it. Only the quantity changes
// once the pick is made.
struct MaterialPick {
    QString itemId;
    QString name;
    QString unit;
    int qty = 1;
    int stock = 0; // on hand when picked; 0 for an item this device does not hold
    std::optional<QString> materialId; // the line's saved material it came from
    bool notInInventory = false;
    bool operator==(const MaterialPick &) const = default;
};

// A pick's quantity stays between 1 and 2^20.
inline constexpr int kMaxPickQty = 1 << 20;
int bumpedPickQty(int qty, int delta);

// The line under a pick's name: the first that applies.
enum class PickStockLine { notInInventory, outOfStock, onlyLeft, unit, none };
PickStockLine pickStockLine(const MaterialPick &pick);

// A fresh pick of an inventory item: quantity 1, its stock as it is now.
MaterialPick pickOfItem(const InventoryItem &item);

// The picks a list starts with: the line's saved materials when it has any (in their order, marked when
// their item is not held here), else the remembered ones whose item is still in the inventory.
QList<MaterialPick> prefillPicks(const QList<InventoryItem> &items, const QList<TreatmentMaterial> &materials,
                                 const QList<RememberedMaterial> &remembered);

// A pick as a material of the plan line: its saved material's id, or a new one; nothing taken yet.
TreatmentMaterial materialOfPick(const MaterialPick &pick, const QString &planItemId);

// The inventory picker's rows: items not left out whose name holds the normalised query, in store order.
QList<InventoryItem> materialPickerItems(const QList<InventoryItem> &items, const QSet<QString> &leftOut,
                                         const QString &query);
// Low: a reorder level of 1 or more that the stock has reached.
bool isLowStock(const InventoryItem &item);

// Where remembered materials are looked up.
struct MaterialSources {
    std::shared_ptr<InventoryRepository> inventory;
    std::shared_ptr<PreferencesStore> preferences;
    // The application's registered stores (either none when not registered).
    static MaterialSources registered();
};

// The materials last used with a procedure that this device's inventory still holds; empty when none are
// remembered, for "CUSTOM", and on any failure (nothing is shown or logged).
QCoro::Task<QList<MaterialPick>> rememberedPicksFor(MaterialSources sources, QString procedureCode);
// The same over the registered stores.
QCoro::Task<QList<MaterialPick>> rememberedPicksFor(QString procedureCode);

} // namespace orvik
