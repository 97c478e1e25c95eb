#include "data/repositories/offline_treatment_plan_repository.h"

#include "core/errors/refusals.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "data/sync/sync_table_handler.h"
#include "domain/use_cases/case_acceptance.h"

namespace orvik {

namespace {
const QString kPlans = QStringLiteral("treatment_plans");
const QString kItems = QStringLiteral("treatment_plan_items");
const QString kById = QStringLiteral("id = ?");
const QString kLiveOfPlan = QStringLiteral("plan_id = ? AND deleted = 0");
const QString kBySequence = QStringLiteral("sequence_order ASC, id ASC");
const QString kByPlanDate = QStringLiteral("plan_date DESC, id ASC");

TreatmentPlan toPlan(const db::TableRow &row)
{
    TreatmentPlan p;
    p.id = row.text(QStringLiteral("id"));
    p.patientId = row.text(QStringLiteral("patient_id"));
    p.planDate = row.dateTime(QStringLiteral("plan_date"));
    p.status = row.text(QStringLiteral("status"));
    p.totalEstimate = row.real(QStringLiteral("total_estimate"));
    p.notes = row.textOrNull(QStringLiteral("notes"));
    p.createdAt = row.dateTime(QStringLiteral("created_at"));
    p.createdBy = row.textOrNull(QStringLiteral("created_by"));
    return p;
}

TreatmentPlanItem toItem(const db::TableRow &row)
{
    TreatmentPlanItem i;
    i.id = row.text(QStringLiteral("id"));
    i.planId = row.text(QStringLiteral("plan_id"));
    if (const auto tooth = row.integerOrNull(QStringLiteral("tooth_number")))
        i.toothNumber = static_cast<int>(*tooth);
    i.procedureCode = row.text(QStringLiteral("procedure_code"));
    i.description = row.text(QStringLiteral("description"));
    i.fee = row.real(QStringLiteral("fee"));
    i.status = row.text(QStringLiteral("status"));
    i.sequenceOrder = static_cast<int>(row.integer(QStringLiteral("sequence_order")));
    i.acceptance = row.text(QStringLiteral("acceptance"));
    i.visitNumber = static_cast<int>(row.integer(QStringLiteral("visit_number")));
    return i;
}

QList<TreatmentPlanItem> items(const std::vector<db::TableRow> &rows)
{
    QList<TreatmentPlanItem> out;
    for (const auto &row : rows)
        out << toItem(row);
    return out;
}

json::Object wholeRow(const db::TableRow &row)
{
    return store::payloadOfRow(row);
}

QCoro::Task<> enqueue(WriteScope &write, const db::TableDef &table, QString id)
{
    auto queueing = treatment::enqueueReadBack(write, table, std::move(id), &wholeRow);
    co_await std::move(queueing);
}

QCoro::Task<QList<TreatmentPlanItem>> liveItems(db::SqlExecutor &tx, const QString &planId)
{
    auto reading = tx.select(db::treatmentPlanItemsTable(), kLiveOfPlan, QVariantList{planId}, kBySequence);
    const auto rows = co_await std::move(reading);
    co_return items(rows);
}

// Sets `changes` and updated_at on the row with that id (deleted or not) and queues it; whether a row changed.
QCoro::Task<bool> markRow(WriteScope &write, const db::TableDef &table, QString id, db::Companion changes)
{
    changes.set(QStringLiteral("updated_at"), write.now());
    auto updating = write.db().update(changes, kById, QVariantList{id});
    if (co_await std::move(updating) == 0)
        co_return false;
    auto queueing = enqueue(write, table, id);
    co_await std::move(queueing);
    co_return true;
}

QStringList joined(QStringList a, const QStringList &b)
{
    for (const auto &p : b)
        if (!a.contains(p))
            a << p;
    return a;
}

QString fingerprint(const db::ResultSet &rs)
{
    QString out;
    for (const auto &row : rs.rows) {
        for (const auto &v : row) {
            out += v.isNull() ? QStringLiteral("\\N") : v.toString().replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            out += QLatin1Char('\x1f');
        }
        out += QLatin1Char('\n');
    }
    return out;
}
} // namespace

TreatmentPlanItem planItemOfRow(const db::TableRow &row)
{
    return toItem(row);
}

std::shared_ptr<OfflineTreatmentPlanRepository>
OfflineTreatmentPlanRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineTreatmentPlanRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(
        kPlans, [store](QJsonObject row) { return store->applyRemotePlan(std::move(row)); }));
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(
        kItems, [store](QJsonObject row) { return store->applyRemoteItem(std::move(row)); }));
    return store;
}

OfflineTreatmentPlanRepository::OfflineTreatmentPlanRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                               SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

// ---- reads ----

QCoro::Task<QList<TreatmentPlan>> OfflineTreatmentPlanRepository::getPlansForPatient(QString patientId)
{
    auto read = db_->select(db::treatmentPlansTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                            QVariantList{patientId}, kByPlanDate);
    const auto rows = co_await std::move(read);
    QList<TreatmentPlan> out;
    for (const auto &row : rows)
        out << toPlan(row);
    co_return out;
}

Stream<QList<TreatmentPlan>> OfflineTreatmentPlanRepository::watchPlansForPatient(QString patientId)
{
    return store::watchMany<TreatmentPlan>(*db_, db::treatmentPlansTable(),
                                           QStringLiteral("patient_id = ? AND deleted = 0"), {patientId}, kByPlanDate,
                                           &toPlan);
}

QCoro::Task<QList<TreatmentPlanItem>> OfflineTreatmentPlanRepository::getItemsForPlan(QString planId)
{
    auto read = liveItems(*db_, planId);
    co_return co_await std::move(read);
}

Stream<PlanChange> OfflineTreatmentPlanRepository::watchPlanChanges(QString patientId)
{
    // Deleted plans and lines included, so a soft delete changes the fingerprint too.
    db::Statement select{QStringLiteral("SELECT p.*, i.* FROM treatment_plans p LEFT JOIN treatment_plan_items i "
                                        "ON i.plan_id = p.id WHERE p.patient_id = ? ORDER BY p.id ASC, i.id ASC"),
                         {patientId},
                         {}};
    const Stream<QString> fingerprints = db_->watch<QString>(std::move(select), {kPlans, kItems}, &fingerprint);
    return Stream<PlanChange>([fingerprints](Stream<PlanChange>::OnData onData, Stream<PlanChange>::OnError onError) {
        auto last = std::make_shared<std::optional<QString>>();
        return fingerprints.listen(
            [onData, last](const QString &print) {
                const bool first = !*last;
                if (!first && **last == print)
                    return;
                *last = print;
                if (!first)
                    onData(PlanChange{});
            },
            std::move(onError));
    });
}

// ---- gate lookups ----

QCoro::Task<QStringList> OfflineTreatmentPlanRepository::patientOfPlan(QString planId)
{
    auto reading = chart::storedPatientOf(db_, db::treatmentPlansTable(), std::move(planId));
    co_return co_await std::move(reading);
}

QCoro::Task<QStringList> OfflineTreatmentPlanRepository::patientOfItem(QString itemId)
{
    auto reading = db_->selectOne(db::treatmentPlanItemsTable(), kById, QVariantList{itemId});
    const auto item = co_await std::move(reading);
    if (!item)
        co_return QStringList{};
    auto ofPlan = patientOfPlan(item->text(QStringLiteral("plan_id")));
    co_return co_await std::move(ofPlan);
}

// ---- writes ----

QCoro::Task<> OfflineTreatmentPlanRepository::savePlan(TreatmentPlan plan)
{
    const QString clinicId = session_.clinicId;
    const std::optional<QString> user = session_.userId;
    // The stored plan's patient too: re-saving an id must not move another patient's plan.
    chart::PatientsOf patients = chart::writtenAndStored(db_, db::treatmentPlansTable(), plan.id, plan.patientId);
    SyncEngine::WriteBody body = [plan, clinicId, user](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::treatmentPlansTable();
        auto reading = write.db().selectOne(table, kById, QVariantList{plan.id});
        const auto stored = co_await std::move(reading);
        std::optional<QString> author = plan.createdBy;
        if (!author && stored)
            author = stored->textOrNull(QStringLiteral("created_by"));
        if (!author)
            author = user;
        db::Companion c(table);
        c.set(QStringLiteral("id"), plan.id)
            .set(QStringLiteral("patient_id"), plan.patientId)
            .set(QStringLiteral("plan_date"), plan.planDate)
            .set(QStringLiteral("status"), plan.status)
            .set(QStringLiteral("total_estimate"), plan.totalEstimate)
            .set(QStringLiteral("notes"), plan.notes ? QVariant(*plan.notes) : QVariant())
            .set(QStringLiteral("created_at"), plan.createdAt)
            .set(QStringLiteral("created_by"), author ? QVariant(*author) : QVariant())
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(c);
        co_await std::move(upserting);
        auto queueing = enqueue(write, table, plan.id);
        co_await std::move(queueing);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kPlans, std::move(patients), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::savePlanItem(TreatmentPlanItem item)
{
    const QString clinicId = session_.clinicId;
    // The given plan's patient and, for a stored line, its plan's patient.
    chart::PatientsOf patients = [this, planId = item.planId, id = item.id]() -> QCoro::Task<QStringList> {
        auto given = patientOfPlan(planId);
        const QStringList ofGiven = co_await std::move(given);
        auto stored = patientOfItem(id);
        const QStringList ofStored = co_await std::move(stored);
        co_return joined(ofGiven, ofStored);
    };
    SyncEngine::WriteBody body = [item, clinicId](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::treatmentPlanItemsTable();
        db::Companion c(table);
        c.set(QStringLiteral("id"), item.id)
            .set(QStringLiteral("plan_id"), item.planId)
            .set(QStringLiteral("tooth_number"), item.toothNumber ? QVariant(qint64(*item.toothNumber)) : QVariant())
            .set(QStringLiteral("procedure_code"), item.procedureCode)
            .set(QStringLiteral("description"), item.description)
            .set(QStringLiteral("fee"), item.fee)
            .set(QStringLiteral("status"), item.status)
            .set(QStringLiteral("sequence_order"), qint64(item.sequenceOrder))
            .set(QStringLiteral("acceptance"), item.acceptance)
            .set(QStringLiteral("visit_number"), qint64(item.visitNumber))
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(c);
        co_await std::move(upserting);
        auto queueing = enqueue(write, table, item.id);
        co_await std::move(queueing);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kItems, std::move(patients), std::move(body));
    co_await std::move(writing);
    auto settling = settlePlan(item.planId);
    co_await std::move(settling);
}

QCoro::Task<> OfflineTreatmentPlanRepository::updatePlanStatus(QString planId, QString status)
{
    chart::PatientsOf patients = [this, planId] { return patientOfPlan(planId); };
    SyncEngine::WriteBody body = [planId, status](WriteScope &write) -> QCoro::Task<> {
        auto reading = liveItems(write.db(), planId);
        const auto lines = co_await std::move(reading);
        db::Companion changes(db::treatmentPlansTable());
        changes.set(QStringLiteral("status"), planStatusFor(status, lines));
        auto marking = markRow(write, db::treatmentPlansTable(), planId, std::move(changes));
        co_await std::move(marking);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kPlans, std::move(patients), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::writeItemColumn(QString itemId, QString column, QVariant value, bool settles)
{
    chart::PatientsOf patients = [this, itemId] { return patientOfItem(itemId); };
    auto planId = std::make_shared<std::optional<QString>>();
    SyncEngine::WriteBody body = [itemId, column, value, planId](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::treatmentPlanItemsTable();
        db::Companion changes(table);
        changes.set(column, value);
        auto marking = markRow(write, table, itemId, std::move(changes));
        if (!co_await std::move(marking))
            co_return;
        auto reading = write.db().selectOne(table, kById, QVariantList{itemId});
        const auto row = co_await std::move(reading);
        if (row)
            *planId = row->text(QStringLiteral("plan_id"));
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kItems, std::move(patients), std::move(body));
    co_await std::move(writing);
    if (settles && *planId) {
        auto settling = settlePlan(**planId);
        co_await std::move(settling);
    }
}

QCoro::Task<> OfflineTreatmentPlanRepository::updateItemStatus(QString itemId, QString status)
{
    auto writing = writeItemColumn(std::move(itemId), QStringLiteral("status"), status, true);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::updateItemAcceptance(QString itemId, QString acceptance)
{
    auto writing = writeItemColumn(std::move(itemId), QStringLiteral("acceptance"), acceptance, true);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::updateItemFee(QString itemId, double fee)
{
    auto writing = writeItemColumn(std::move(itemId), QStringLiteral("fee"), fee, true);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::updateItemVisit(QString itemId, int visitNumber)
{
    auto writing = writeItemColumn(std::move(itemId), QStringLiteral("visit_number"), qint64(visitNumber), false);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::deletePlanItem(QString itemId)
{
    auto writing = writeItemColumn(std::move(itemId), QStringLiteral("deleted"), true, true);
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::deletePlan(QString planId)
{
    chart::PatientsOf patients = [this, planId] { return patientOfPlan(planId); };
    SyncEngine::WriteBody body = [planId](WriteScope &write) -> QCoro::Task<> {
        auto deleting = deletePlanIn(write, planId);
        co_await std::move(deleting);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kPlans, std::move(patients), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::deletePlanIn(WriteScope &write, QString planId)
{
    // One time for the plan and every line it takes with it; lines deleted before keep theirs.
    db::Companion plan(db::treatmentPlansTable());
    plan.set(QStringLiteral("deleted"), true);
    auto marking = markRow(write, db::treatmentPlansTable(), planId, std::move(plan));
    co_await std::move(marking);
    auto reading = liveItems(write.db(), planId);
    const auto lines = co_await std::move(reading);
    for (const auto &line : lines) {
        auto deleting = deleteItemIn(write, line.id);
        co_await std::move(deleting);
    }
}

QCoro::Task<> OfflineTreatmentPlanRepository::settlePlan(QString planId)
{
    SyncEngine::WriteBody body = [planId](WriteScope &write) -> QCoro::Task<> {
        auto settling = settlePlanIn(write, planId);
        co_await std::move(settling);
    };
    auto writing = treatment::write(engine_, kPlans, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineTreatmentPlanRepository::settlePlanIn(WriteScope &write, QString planId)
{
    const auto &table = db::treatmentPlansTable();
    auto reading = write.db().selectOne(table, kById, QVariantList{planId});
    const auto plan = co_await std::move(reading);
    if (!plan || plan->boolean(QStringLiteral("deleted")))
        co_return;
    auto readingLines = liveItems(write.db(), planId);
    const auto lines = co_await std::move(readingLines);
    const QString stored = plan->text(QStringLiteral("status"));
    const QString status = planStatusFor(stored, lines);
    const PlanValueSummary value = summarizePlanValue(lines);
    // Full precision: 0.1 + 0.2 stays 0.30000000000000004.
    const double total = value.total - value.declined;
    if (status == stored && total == plan->real(QStringLiteral("total_estimate")))
        co_return;
    db::Companion changes(table);
    changes.set(QStringLiteral("status"), status).set(QStringLiteral("total_estimate"), total);
    auto marking = markRow(write, table, planId, std::move(changes));
    co_await std::move(marking);
}

QCoro::Task<> OfflineTreatmentPlanRepository::assertMayWritePlanIn(db::SqlExecutor &tx, QString clinicId,
                                                                   QString planId)
{
    auto reading = tx.selectOne(db::treatmentPlansTable(), kById, QVariantList{planId});
    const auto plan = co_await std::move(reading);
    QStringList patients;
    if (plan)
        patients << plan->text(QStringLiteral("patient_id"));
    auto gating = chart::assertMayChartIn(tx, std::move(clinicId), patients);
    co_await std::move(gating);
}

QCoro::Task<std::optional<TreatmentPlan>> OfflineTreatmentPlanRepository::livePlanIn(db::SqlExecutor &tx,
                                                                                    QString planId)
{
    auto reading = tx.selectOne(db::treatmentPlansTable(), QStringLiteral("id = ? AND deleted = 0"),
                                QVariantList{planId});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return toPlan(*row);
}

QCoro::Task<QList<TreatmentPlanItem>> OfflineTreatmentPlanRepository::liveItemsIn(db::SqlExecutor &tx, QString planId)
{
    auto reading = liveItems(tx, std::move(planId));
    co_return co_await std::move(reading);
}

QCoro::Task<> OfflineTreatmentPlanRepository::setItemStatusIn(WriteScope &write, QString itemId, QString status)
{
    db::Companion changes(db::treatmentPlanItemsTable());
    changes.set(QStringLiteral("status"), status);
    auto marking = markRow(write, db::treatmentPlanItemsTable(), std::move(itemId), std::move(changes));
    co_await std::move(marking);
}

QCoro::Task<> OfflineTreatmentPlanRepository::deleteItemIn(WriteScope &write, QString itemId)
{
    db::Companion changes(db::treatmentPlanItemsTable());
    changes.set(QStringLiteral("deleted"), true);
    auto marking = markRow(write, db::treatmentPlanItemsTable(), std::move(itemId), std::move(changes));
    co_await std::move(marking);
}

QCoro::Task<> OfflineTreatmentPlanRepository::startVisit(QString planId, int visitNumber)
{
    // Without the right or outside the scope, completing a visit simply starts nothing.
    chart::PatientsOf patients = [this, planId] { return patientOfPlan(planId); };
    try {
        auto gating = chart::assertMayChart(db_, session_.clinicId, std::move(patients));
        co_await std::move(gating);
    } catch (const ChartWriteRefused &) {
        co_return;
    }
    auto reading = db_->select(db::treatmentPlanItemsTable(),
                               QStringLiteral("plan_id = ? AND visit_number = ? AND status = ? AND deleted = 0"),
                               QVariantList{planId, qint64(visitNumber), PlanLineStatus::planned}, kBySequence);
    const auto rows = co_await std::move(reading);
    for (const auto &line : items(rows)) {
        if (line.acceptanceKey() == PlanItemAcceptance::declined)
            continue;
        auto moving = updateItemStatus(line.id, PlanLineStatus::inProgress);
        co_await std::move(moving);
    }
}

// ---- pull ----

QCoro::Task<> OfflineTreatmentPlanRepository::applyRemotePlan(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::treatmentPlansTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

QCoro::Task<> OfflineTreatmentPlanRepository::applyRemoteItem(QJsonObject row)
{
    // A pulled line is applied alone: its plan row arrives settled from the device that wrote it.
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::treatmentPlanItemsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
