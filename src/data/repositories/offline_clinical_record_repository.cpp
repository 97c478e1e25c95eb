#include "data/repositories/offline_clinical_record_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kClinicalRecordsTable = QStringLiteral("clinical_records");
const QString kByDate = QStringLiteral("date_recorded ASC");
const QStringList kLocalOnly{QStringLiteral("created_by")};

ClinicalRecord toEntity(const db::TableRow &row)
{
    ClinicalRecord r;
    r.id = row.text(QStringLiteral("id"));
    r.patientId = row.text(QStringLiteral("patient_id"));
    r.toothNumber = static_cast<int>(row.integer(QStringLiteral("tooth_number")));
    r.surfaceId = row.text(QStringLiteral("surface_id"));
    r.conditionCode = row.text(QStringLiteral("condition_code"));
    r.status = row.text(QStringLiteral("status"));
    r.dateRecorded = row.dateTime(QStringLiteral("date_recorded"));
    r.notes = row.textOrNull(QStringLiteral("notes"));
    r.createdBy = row.textOrNull(QStringLiteral("created_by"));
    r.establishedAt = row.dateTimeOrNull(QStringLiteral("established_at"));
    return r;
}

// A live row has no end; a removed one ends at removed_at, else at its last change.
ChartedRecord charted(const db::TableRow &row)
{
    ChartedRecord c{toEntity(row), std::nullopt};
    if (row.boolean(QStringLiteral("deleted")))
        c.removedAt =
            row.dateTimeOrNull(QStringLiteral("removed_at")).value_or(row.dateTime(QStringLiteral("updated_at")));
    return c;
}
} // namespace

std::shared_ptr<OfflineClinicalRecordRepository>
OfflineClinicalRecordRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session,
                                        Clock &clock)
{
    auto store = std::make_shared<OfflineClinicalRecordRepository>(Token{}, std::move(db), engine, session, clock);
    engine.registerHandler(store);
    return store;
}

OfflineClinicalRecordRepository::OfflineClinicalRecordRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                 SyncEngine &engine, ClinicSession &session, Clock &clock)
    : db_(std::move(db)), engine_(engine), session_(session), clock_(clock)
{
}

QCoro::Task<QList<ClinicalRecord>> OfflineClinicalRecordRepository::getRecordsForPatient(QString patientId)
{
    auto read = db_->select(db::clinicalRecordsTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                            QVariantList{patientId}, kByDate);
    const auto rows = co_await std::move(read);
    QList<ClinicalRecord> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

Stream<QList<ClinicalRecord>> OfflineClinicalRecordRepository::watchRecordsForPatient(QString patientId)
{
    return store::watchMany<ClinicalRecord>(*db_, db::clinicalRecordsTable(),
                                            QStringLiteral("patient_id = ? AND deleted = 0"), {patientId}, kByDate,
                                            &toEntity);
}

QCoro::Task<QList<ChartedRecord>> OfflineClinicalRecordRepository::getRecordHistoryForPatient(QString patientId)
{
    auto read =
        db_->select(db::clinicalRecordsTable(), QStringLiteral("patient_id = ?"), QVariantList{patientId}, kByDate);
    const auto rows = co_await std::move(read);
    QList<ChartedRecord> out;
    for (const auto &row : rows)
        out << charted(row);
    co_return out;
}

Stream<QList<ChartedRecord>> OfflineClinicalRecordRepository::watchRecordHistoryForPatient(QString patientId)
{
    return store::watchMany<ChartedRecord>(*db_, db::clinicalRecordsTable(), QStringLiteral("patient_id = ?"),
                                           {patientId}, kByDate, &charted);
}

namespace {
// The upsert of a save, inside an open write: live again, the author kept or taken from the session.
QCoro::Task<> writeSaved(WriteScope &write, ClinicalRecord record, QString clinicId, QString sessionUser)
{
    const auto &table = db::clinicalRecordsTable();
    auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{record.id});
    const auto stored = co_await std::move(reading);
    std::optional<QString> author = record.createdBy;
    if (!author && stored)
        author = stored->textOrNull(QStringLiteral("created_by"));
    if (!author && !sessionUser.isEmpty())
        author = sessionUser;
    db::Companion values(table);
    values.set(QStringLiteral("id"), record.id)
        .set(QStringLiteral("patient_id"), record.patientId)
        .set(QStringLiteral("tooth_number"), qint64(record.toothNumber))
        .set(QStringLiteral("surface_id"), record.surfaceId)
        .set(QStringLiteral("condition_code"), record.conditionCode)
        .set(QStringLiteral("status"), record.status)
        .set(QStringLiteral("date_recorded"), record.dateRecorded)
        .set(QStringLiteral("notes"), record.notes ? QVariant(*record.notes) : QVariant())
        .set(QStringLiteral("created_by"), author ? QVariant(*author) : QVariant())
        .set(QStringLiteral("clinic_id"), clinicId)
        .set(QStringLiteral("updated_at"), write.now())
        .set(QStringLiteral("deleted"), false)
        .setNull(QStringLiteral("removed_at"))
        .set(QStringLiteral("established_at"), record.establishedAt ? QVariant(*record.establishedAt) : QVariant());
    auto upserting = write.db().insertOrUpdate(values);
    co_await std::move(upserting);
    auto queueing = chart::enqueueStored(write, table, record.id, kLocalOnly);
    co_await std::move(queueing);
}

// The soft removal of a live row, inside an open write; a row already removed is left as it is.
QCoro::Task<> writeRemoved(WriteScope &write, QString id, QDateTime removedAt)
{
    const auto &table = db::clinicalRecordsTable();
    db::Companion changes(table);
    changes.set(QStringLiteral("updated_at"), write.now())
        .set(QStringLiteral("deleted"), true)
        .set(QStringLiteral("removed_at"), removedAt);
    auto marking = write.db().update(changes, QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
    if (co_await std::move(marking) == 0)
        co_return;
    auto queueing = chart::enqueueStored(write, table, id, kLocalOnly);
    co_await std::move(queueing);
}
} // namespace

QCoro::Task<> OfflineClinicalRecordRepository::saveRecord(ClinicalRecord record)
{
    const auto &table = db::clinicalRecordsTable();
    const QString clinicId = session_.clinicId;
    const QString sessionUser = session_.userId.value_or(QString());
    SyncEngine::WriteBody body = [record, clinicId, sessionUser](WriteScope &write) -> QCoro::Task<> {
        return writeSaved(write, record, clinicId, sessionUser);
    };
    auto writing = chart::chartWrite(db_, engine_, session_, kClinicalRecordsTable,
                                     chart::writtenAndStored(db_, table, record.id, record.patientId), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClinicalRecordRepository::deleteRecord(QString id)
{
    const auto &table = db::clinicalRecordsTable();
    Clock *clock = &clock_;
    SyncEngine::WriteBody body = [id, clock](WriteScope &write) -> QCoro::Task<> {
        return writeRemoved(write, id, clock->now().toLocalTime());
    };
    auto db = db_;
    chart::PatientsOf patientsOf = [db, id, &table]() { return chart::storedPatientOf(db, table, id); };
    auto writing =
        chart::chartWrite(db_, engine_, session_, kClinicalRecordsTable, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClinicalRecordRepository::replaceRecord(ClinicalRecord next, QString replacedId)
{
    const auto &table = db::clinicalRecordsTable();
    const QString clinicId = session_.clinicId;
    const QString sessionUser = session_.userId.value_or(QString());
    Clock *clock = &clock_;
    SyncEngine::WriteBody body = [next, replacedId, clinicId, sessionUser, clock](WriteScope &write) -> QCoro::Task<> {
        auto saving = writeSaved(write, next, clinicId, sessionUser);
        co_await std::move(saving);
        auto removing = writeRemoved(write, replacedId, clock->now().toLocalTime());
        co_await std::move(removing);
    };
    // the gate asks for every patient either row names
    auto db = db_;
    chart::PatientsOf written = chart::writtenAndStored(db_, table, next.id, next.patientId);
    chart::PatientsOf patientsOf = [db, written, replacedId, &table]() -> QCoro::Task<QStringList> {
        auto first = written();
        QStringList patients = co_await std::move(first);
        auto second = chart::storedPatientOf(db, table, replacedId);
        for (const QString &p : co_await std::move(second))
            if (!patients.contains(p))
                patients << p;
        co_return patients;
    };
    auto writing =
        chart::chartWrite(db_, engine_, session_, kClinicalRecordsTable, std::move(patientsOf), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClinicalRecordRepository::applyRemote(QJsonObject row)
{
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled, const std::optional<db::TableRow> &) {
        if (pulled.value(QStringLiteral("surface_id")).isNull())
            values.set(QStringLiteral("surface_id"), QStringLiteral("WHOLE"));
        // The payloads never carry the author, so an echo must not erase it.
        if (pulled.value(QStringLiteral("created_by")).isNull())
            values.unset(QStringLiteral("created_by"));
        if (!values.value(QStringLiteral("deleted")).toBool())
            values.setNull(QStringLiteral("removed_at"));
        else if (!values.value(QStringLiteral("removed_at")).isValid()
                 || values.value(QStringLiteral("removed_at")).isNull())
            values.unset(QStringLiteral("removed_at"));
        if (values.value(QStringLiteral("established_at")).isNull())
            values.unset(QStringLiteral("established_at"));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, db::clinicalRecordsTable(), std::move(row),
                                               session_.clinicId, store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

} // namespace orvik
