#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/inventory_ledger_store.h"
#include "data/sync/sync_engine.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/repositories/plan_completion_writer.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace orvik {

// Completion, undo and removal of plan lines over the plan, ledger, material and stock tables of one
// database. Each is one commitWrite held on the stock chain (InventoryLedgerStore::serial), so a second
// completion on this device waits for the first and then reads it. Inside the write: the re-reads, the
// plan gate over the stored plan's patient, then the rows through each store's in-write form, which keep
// that store's own checks (the charge's money rules, the void right, the stock rules).
class OfflinePlanCompletionWriter final : public PlanCompletionWriter {
public:
    using CatalogProvider = std::function<ProcedureCatalog()>;

    // The catalogue names the charge and the stock notes; default the applied clinic configuration's.
    OfflinePlanCompletionWriter(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                ClinicSession &session = ClinicSession::instance(), CatalogProvider catalog = {});

    QCoro::Task<PlanCompletion> complete(TreatmentPlanItem seen, std::optional<QList<TreatmentMaterial>> confirmed,
                                         QDateTime completedAt) override;
    QCoro::Task<QString> undo(TreatmentPlanItem seen, std::optional<QDateTime> completedAt,
                              std::optional<RecentCompletion> recent) override;
    QCoro::Task<bool> removeLine(QString planId, QString itemId) override;
    QCoro::Task<> removePlan(QString planId) override;

private:
    // What a write body needs besides its scope: values copied before the write, nothing of this object.
    struct Context {
        QString clinicId;
        bool admin = false;
        std::optional<QString> providerId;
        ProcedureCatalog catalog;
    };
    Context context() const;

    template <class T>
    QCoro::Task<T> oneWrite(QStringList tables, std::function<QCoro::Task<T>(WriteScope &)> body);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    CatalogProvider catalog_;
    InventoryLedgerStore ledger_;
};

} // namespace orvik
