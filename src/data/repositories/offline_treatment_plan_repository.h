#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "domain/repositories/treatment_plan_repository.h"

#include <QJsonObject>

#include <memory>

namespace orvik {

// One stored plan line as the entity (the analytics read plan lines joined to their plans).
TreatmentPlanItem planItemOfRow(const db::TableRow &row);

// The treatment_plans and treatment_plan_items tables. Every write queues the rows it changed whole;
// a line change then settles its plan (status and total re-derived from the live lines) as a write of
// its own, queued only when something changed. Pulled rows of both tables take the frame's rule.
class OfflineTreatmentPlanRepository final : public TreatmentPlanRepository {
    struct Token { };

public:
    // Builds the store and registers its two handlers with the engine.
    static std::shared_ptr<OfflineTreatmentPlanRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                  ClinicSession &session = ClinicSession::instance());
    OfflineTreatmentPlanRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                   ClinicSession &session);

    QCoro::Task<> applyRemotePlan(QJsonObject row);
    QCoro::Task<> applyRemoteItem(QJsonObject row);

    QCoro::Task<QList<TreatmentPlan>> getPlansForPatient(QString patientId) override;
    Stream<QList<TreatmentPlan>> watchPlansForPatient(QString patientId) override;
    QCoro::Task<QList<TreatmentPlanItem>> getItemsForPlan(QString planId) override;
    Stream<PlanChange> watchPlanChanges(QString patientId) override;

    QCoro::Task<> savePlan(TreatmentPlan plan) override;
    QCoro::Task<> savePlanItem(TreatmentPlanItem item) override;
    QCoro::Task<> updatePlanStatus(QString planId, QString status) override;
    QCoro::Task<> updateItemStatus(QString itemId, QString status) override;
    QCoro::Task<> updateItemAcceptance(QString itemId, QString acceptance) override;
    QCoro::Task<> updateItemFee(QString itemId, double fee) override;
    QCoro::Task<> updateItemVisit(QString itemId, int visitNumber) override;
    QCoro::Task<> deletePlan(QString planId) override;
    QCoro::Task<> deletePlanItem(QString itemId) override;
    QCoro::Task<> startVisit(QString planId, int visitNumber) override;

    // The row writes and reads inside a write already open, for writers that change plans with other
    // tables. The plan gate over the stored plan's patient: ChartWriteRefused without the chart right,
    // DoctorScopeRefused outside the doctor scope (read in that write).
    static QCoro::Task<> assertMayWritePlanIn(db::SqlExecutor &tx, QString clinicId, QString planId);
    static QCoro::Task<std::optional<TreatmentPlan>> livePlanIn(db::SqlExecutor &tx, QString planId);
    static QCoro::Task<QList<TreatmentPlanItem>> liveItemsIn(db::SqlExecutor &tx, QString planId);
    // The line's status (no settling); soft delete of a line; the plan settled from its live lines; the plan
    // deleted with its live lines. Each queues the rows it changed whole.
    static QCoro::Task<> setItemStatusIn(WriteScope &write, QString itemId, QString status);
    static QCoro::Task<> deleteItemIn(WriteScope &write, QString itemId);
    static QCoro::Task<> settlePlanIn(WriteScope &write, QString planId);
    static QCoro::Task<> deletePlanIn(WriteScope &write, QString planId);

private:
    // The patient of the stored plan (deleted or not), of the stored line's plan; empty when unknown.
    QCoro::Task<QStringList> patientOfPlan(QString planId);
    QCoro::Task<QStringList> patientOfItem(QString itemId);
    // One column of a line (any line with the id, deleted too), then its plan settled when `settles`.
    QCoro::Task<> writeItemColumn(QString itemId, QString column, QVariant value, bool settles);
    QCoro::Task<> settlePlan(QString planId);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
