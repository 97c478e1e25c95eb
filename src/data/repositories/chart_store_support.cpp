#include "data/repositories/chart_store_support.h"

#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/database/app_scope_database.h"
#include "data/sync/clinic_scope.h"
#include "domain/access/doctor_scope.h"
#include "domain/access/permissions.h"

namespace orvik::chart {

namespace {
// The scope's one read inside a write already open, so it sees that write's transaction.
class ExecutorScopeDatabase final : public ScopeDatabase {
public:
    explicit ExecutorScopeDatabase(db::SqlExecutor &tx) : tx_(tx) { }
    QCoro::Task<QVariantList> firstColumn(QString sql, QVariantList args) override
    {
        auto reading = tx_.query(sql, args);
        const db::ResultSet rs = co_await std::move(reading);
        QVariantList out;
        for (const auto &row : rs.rows)
            out << (row.empty() ? QVariant() : row.front());
        co_return out;
    }

private:
    db::SqlExecutor &tx_;
};

void assertChartRight()
{
    if (!Permissions::can(Capability::clinicalChartWrite, CanOptions{true, std::nullopt}))
        throw ChartWriteRefused(ChartWriteRefusal::noPermission);
}

QCoro::Task<> assertInScope(std::shared_ptr<ScopeDatabase> scope, QString clinicId, QStringList patients)
{
    for (const auto &patient : patients) {
        auto checking = clinicalScopeRefusal(patient, clinicId, scope);
        const auto refusal = co_await std::move(checking);
        if (refusal)
            throw *refusal;
    }
}
} // namespace

QCoro::Task<> assertMayChart(std::shared_ptr<db::AppDatabase> db, QString clinicId, PatientsOf patientsOf)
{
    assertChartRight();
    if (!narrowedByDoctorScope())
        co_return;
    auto asking = patientsOf();
    const QStringList patients = co_await std::move(asking);
    // The store's own database, so the scope is never skipped for want of a registered one.
    auto checking = assertInScope(std::make_shared<AppScopeDatabase>([db] { return db; }), clinicId, patients);
    co_await std::move(checking);
}

QCoro::Task<> assertMayChartIn(db::SqlExecutor &tx, QString clinicId, QStringList patients)
{
    assertChartRight();
    if (!narrowedByDoctorScope())
        co_return;
    auto checking = assertInScope(std::make_shared<ExecutorScopeDatabase>(tx), clinicId, patients);
    co_await std::move(checking);
}

QCoro::Task<> chartWrite(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, const ClinicSession &session,
                         const QString &table, PatientsOf patientsOf, SyncEngine::WriteBody body)
{
    const WriteStamp stamp = store::beginWrite(engine, table);
    auto gating = assertMayChart(db, session.clinicId, std::move(patientsOf));
    co_await std::move(gating);
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<QStringList> storedPatientOf(std::shared_ptr<db::AppDatabase> db, const db::TableDef &table, QString id)
{
    auto reading = db->selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return QStringList{};
    co_return QStringList{row->text(QStringLiteral("patient_id"))};
}

PatientsOf writtenAndStored(std::shared_ptr<db::AppDatabase> db, const db::TableDef &table, QString id, QString patientId)
{
    const db::TableDef *t = &table;
    return [db, t, id, patientId]() -> QCoro::Task<QStringList> {
        auto reading = storedPatientOf(db, *t, id);
        QStringList stored = co_await std::move(reading);
        QStringList out{patientId};
        for (const auto &p : stored)
            if (p != patientId)
                out << p;
        co_return out;
    };
}

json::Object stamped(json::Object payload, const QDateTime &now)
{
    payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(now));
    return payload;
}

QCoro::Task<bool> enqueueStored(WriteScope &write, const db::TableDef &table, QString id, QStringList except)
{
    auto rereading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto stored = co_await std::move(rereading);
    if (!stored)
        co_return false;
    auto queueing = write.enqueueUpsert(table.sqlName, id, stamped(store::payloadOfRow(*stored, except), write.now()));
    co_await std::move(queueing);
    co_return true;
}

QCoro::Task<store::PullDecision> applyRemoteAdjusted(db::AppDatabase &db, SyncEngine &engine, const db::TableDef &table,
                                                     QJsonObject row, QString clinicId, store::RemoteRowForm form,
                                                     PullAdjust adjust)
{
    const QString id = store::remoteRowId(table, row);
    store::PullFacts facts;
    if (store::dropsOtherClinic(table, row, clinicId)) {
        facts.otherClinic = true;
        co_return store::decidePull(facts);
    }
    auto askingPending = engine.hasPending(table.sqlName, id);
    facts.pending = co_await std::move(askingPending);
    facts.deletionMark = store::isDeletionMark(row);
    std::optional<db::TableRow> local;
    if (!facts.pending && !facts.deletionMark) {
        facts.remoteUpdatedAt = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
        auto readingLocal = db.selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        local = co_await std::move(readingLocal);
        if (local)
            facts.localUpdatedAt = local->dateTime(QStringLiteral("updated_at"));
    }
    const store::PullDecision decision = store::decidePull(facts);
    if (decision == store::PullDecision::removeLocal) {
        auto removing = db.deleteWhere(table, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(removing);
    } else if (decision == store::PullDecision::write) {
        form.clinicId = clinicId;
        form.now = QDateTime::currentDateTime();
        const json::Object ordered = store::orderedOf(row);
        db::Companion values = store::companionFromRemote(table, ordered, form);
        if (adjust)
            adjust(values, ordered, local);
        auto writing = db.insertOrUpdate(values);
        co_await std::move(writing);
    }
    co_return decision;
}

} // namespace orvik::chart
