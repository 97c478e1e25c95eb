#include "app/areas/areas.h"

#include "data/datasources/remote/aval_ai_datasource.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/local/database/app_database.h"
#include "data/repositories/offline_etiology_repository.h"
#include "data/repositories/offline_inventory_repository.h"
#include "data/repositories/offline_inventory_transaction_repository.h"
#include "data/repositories/offline_lab_case_repository.h"
#include "data/repositories/offline_pathology_repository.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_rx_template_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "data/services/material_stock_service.h"
#include "data/services/plan_completion_writer.h"
#include "data/sync/sync_engine.h"
#include "platform/network/system_network_connectivity.h"

namespace orvik {

namespace {
ConsultStoreServices consultServices()
{
    ConsultStoreServices s;
    s.ai = sl().get<AiAnalysisDatasource>();
    s.db = sl().get<db::AppDatabase>();
    s.storage = sl().get<R2StorageDatasource>();
    s.engine = sl().get<SyncEngine>().get();
    s.connectivity = sl().get<NetworkConnectivity>();
    return s;
}
} // namespace

// Treatment plans, materials, prescriptions, lab cases, inventory and the AI consult cases.
AreaModule treatmentArea()
{
    AreaModule area(QStringLiteral("treatment"));
    area.store<TreatmentPlanRepository>(
        "TreatmentPlanRepository", 7, {QStringLiteral("treatment_plans"), QStringLiteral("treatment_plan_items")},
        [] { return OfflineTreatmentPlanRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>()); });
    area.store<TreatmentMaterialRepository>("TreatmentMaterialRepository", 8, {QStringLiteral("treatment_materials")}, [] {
        return OfflineTreatmentMaterialRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<PrescriptionRepository>("PrescriptionRepository", 9, {QStringLiteral("prescriptions")}, [] {
        return OfflinePrescriptionRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<LabCaseRepository>(
            "LabCaseRepository", 10, {QStringLiteral("lab_cases")},
            [] { return OfflineLabCaseRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>()); })
        .syncedForLab();
    area.service<NetworkConnectivity>([] { return std::make_shared<SystemNetworkConnectivity>(); });
    area.store<PathologyRepository>("PathologyRepository", 16, {QStringLiteral("pathology_cases")},
                                    [] { return OfflinePathologyRepository::create(consultServices()); });
    area.store<EtiologyRepository>("EtiologyRepository", 17, {QStringLiteral("etiology_cases")},
                                   [] { return OfflineEtiologyRepository::create(consultServices()); });
    area.store<RxTemplateRepository>("RxTemplateRepository", 39, {QStringLiteral("rx_templates")}, [] {
        return OfflineRxTemplateRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<InventoryRepository>("InventoryRepository", 22, {QStringLiteral("inventory_items")}, [] {
        return OfflineInventoryRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<InventoryTransactionRepository>(
        "InventoryTransactionRepository", 42, {QStringLiteral("inventory_transactions")}, [] {
            return OfflineInventoryTransactionRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
        });
    area.service<MaterialStockService>([] {
        return std::make_shared<MaterialStockService>(sl().get<TreatmentMaterialRepository>(),
                                                      sl().get<InventoryRepository>(),
                                                      sl().get<InventoryTransactionRepository>());
    });
    area.service<PlanCompletionWriter>([] {
        return std::make_shared<OfflinePlanCompletionWriter>(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    return area;
}

} // namespace orvik
