#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/treatment_plan.h"
#include "domain/repositories/inventory_repository.h"
#include "domain/repositories/inventory_transaction_repository.h"
#include "domain/repositories/treatment_material_repository.h"
#include "domain/use_cases/inventory/material_consumption.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Takes a plan line's materials out of stock when it is completed and puts them back when it is reopened.
// Transaction ids derive from the material and its cycle, so no retry and no second device takes or
// returns the same material twice.
class MaterialStockService {
public:
    using CatalogProvider = std::function<ProcedureCatalog()>;

    MaterialStockService(std::shared_ptr<TreatmentMaterialRepository> materials,
                         std::shared_ptr<InventoryRepository> inventory,
                         std::shared_ptr<InventoryTransactionRepository> transactions,
                         CatalogProvider catalog = {});

    // The line's material list becomes the given one; consumed materials are never removed or changed.
    QCoro::Task<> savePlanned(TreatmentPlanItem item, QList<TreatmentMaterial> materials);
    QCoro::Task<MaterialTake> consumeForItem(TreatmentPlanItem item);
    QCoro::Task<MaterialTake> completeItem(TreatmentPlanItem item,
                                           std::optional<QList<TreatmentMaterial>> confirmed = std::nullopt);
    QCoro::Task<> restoreForItem(TreatmentPlanItem item);

    // The transaction note: the stored service name, and " #" with the tooth when there is one.
    static QString noteFor(const TreatmentPlanItem &item, const ProcedureCatalog &catalog);

private:
    QCoro::Task<int> take(TreatmentMaterial material, int qty, QString note);

    std::shared_ptr<TreatmentMaterialRepository> materials_;
    std::shared_ptr<InventoryRepository> inventory_;
    std::shared_ptr<InventoryTransactionRepository> transactions_;
    CatalogProvider catalog_;
};

} // namespace orvik
