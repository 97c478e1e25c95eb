#include "data/repositories/offline_appointment_request_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/appointment_requests_table.h"
#include "data/repositories/schedule_mapping.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_clock.h"
#include "domain/entities/patient_status.h"

#include <algorithm>

namespace orvik {

namespace {

const QString kAppointmentRequestsTable = QStringLiteral("appointment_requests");
const QString kAnyId = QStringLiteral("id = ?");
const QString kPatientId = QStringLiteral("patient_id");

// A request without a patient record goes out with a null patient.
json::Value patientOnWire(const QString &patientId)
{
    return patientId.isEmpty() ? json::Value() : json::Value(patientId);
}

// The columns an edit sends, all six, changed or not.
const QStringList kEditColumns{kPatientId,
                               QStringLiteral("reason"),
                               QStringLiteral("preferred_date"),
                               QStringLiteral("preferred_window"),
                               QStringLiteral("priority"),
                               QStringLiteral("notes")};

const QStringList kCreateColumns = kEditColumns
    + QStringList{QStringLiteral("status"), QStringLiteral("source"), QStringLiteral("contact_name"),
                  QStringLiteral("contact_info"), QStringLiteral("created_at")};

db::Companion valuesOf(const AppointmentRequest &r)
{
    db::Companion c(db::appointmentRequestsTable());
    c.set(kPatientId, r.patientId)
        .set(QStringLiteral("reason"), r.reason)
        .set(QStringLiteral("preferred_date"), r.preferredDate ? QVariant(*r.preferredDate) : QVariant())
        .set(QStringLiteral("preferred_window"), r.preferredWindow)
        .set(QStringLiteral("priority"), r.priority)
        .set(QStringLiteral("notes"), r.notes)
        .set(QStringLiteral("status"), r.status)
        .set(QStringLiteral("source"), r.source)
        .set(QStringLiteral("contact_name"), r.contactName)
        .set(QStringLiteral("contact_info"), r.contactInfo)
        .set(QStringLiteral("created_at"), r.createdAt);
    return c;
}

// The named columns of the values given, the patient as on the wire.
json::Object columnsOf(const db::Companion &values, const QStringList &columns)
{
    json::Object out;
    for (const QString &name : columns) {
        if (name == kPatientId)
            out.insert(name, patientOnWire(values.value(kPatientId).toString()));
        else
            out.insert(name, store::jsonOfColumn(*values.table().column(name), values.value(name)));
    }
    return out;
}

json::Object wholeRowPayload(const db::TableRow &row, const QString &clinicId, const QDateTime &updatedAt)
{
    json::Object payload = store::payloadOfRow(row);
    payload.insert(kPatientId, patientOnWire(row.text(kPatientId)));
    payload.insert(QStringLiteral("clinic_id"), clinicId);
    payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(updatedAt));
    return payload;
}

// The written columns with id, clinic and stamp; the whole stored row while any entry of it is queued.
QCoro::Task<> enqueueColumns(WriteScope &write, QString id, json::Object columns, QString clinicId)
{
    auto asking = schedule_mapping::anyQueued(write.db(), kAppointmentRequestsTable, id);
    const bool queued = co_await std::move(asking);
    std::optional<db::TableRow> row;
    if (queued) {
        auto reading = write.db().selectOne(db::appointmentRequestsTable(), kAnyId, QVariantList{id});
        row = co_await std::move(reading);
    }
    json::Object payload;
    if (row) {
        payload = wholeRowPayload(*row, clinicId, write.now());
    } else {
        payload.insert(QStringLiteral("id"), id);
        for (const QString &key : columns.keys())
            payload.insert(key, columns.value(key));
        payload.insert(QStringLiteral("clinic_id"), clinicId);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
    }
    auto queueing = write.enqueueUpsert(kAppointmentRequestsTable, id, std::move(payload));
    co_await std::move(queueing);
}

} // namespace

std::shared_ptr<OfflineAppointmentRequestRepository>
OfflineAppointmentRequestRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                            ClinicSession &session)
{
    auto store = std::make_shared<OfflineAppointmentRequestRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineAppointmentRequestRepository::OfflineAppointmentRequestRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                         SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

void OfflineAppointmentRequestRepository::sortUrgentFirst(QList<AppointmentRequest> &requests)
{
    std::stable_sort(requests.begin(), requests.end(), [](const AppointmentRequest &a, const AppointmentRequest &b) {
        if (a.isUrgent() != b.isUrgent())
            return a.isUrgent();
        return a.createdAt < b.createdAt;
    });
}

// ---- reads ----

QCoro::Task<QList<AppointmentRequest>> OfflineAppointmentRequestRepository::withPatients(std::vector<db::TableRow> rows)
{
    QList<AppointmentRequest> out;
    for (const auto &row : rows) {
        AppointmentRequest r = schedule_mapping::requestOf(row);
        auto looking = schedule_mapping::patientRowOf(*db_, r.patientId);
        const auto patient = co_await std::move(looking);
        if (patient) {
            if (patient->boolean(QStringLiteral("deleted")))
                continue;
            const QString stored = patient->text(QStringLiteral("status"));
            const QString status = PatientStatus::normalize(stored);
            if (status != QLatin1String("active") && status != QLatin1String("inactive"))
                continue;
            r.patient = schedule_mapping::attachedPatient(*patient, stored);
        }
        out << r;
    }
    co_return out;
}

QCoro::Task<QList<AppointmentRequest>> OfflineAppointmentRequestRepository::getRequests(bool waitingOnly)
{
    const QString where =
        waitingOnly ? QStringLiteral("deleted = 0 AND status = 'waiting'") : QStringLiteral("deleted = 0");
    auto reading = db_->select(db::appointmentRequestsTable(), where);
    auto rows = co_await std::move(reading);
    auto attaching = withPatients(std::move(rows));
    QList<AppointmentRequest> requests = co_await std::move(attaching);
    sortUrgentFirst(requests);
    co_return requests;
}

QCoro::Task<std::optional<AppointmentRequest>> OfflineAppointmentRequestRepository::getRequest(QString id)
{
    auto reading = db_->selectOne(db::appointmentRequestsTable(), QStringLiteral("id = ? AND deleted = 0"), {id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    std::vector<db::TableRow> one{*row};
    auto attaching = withPatients(std::move(one));
    const QList<AppointmentRequest> found = co_await std::move(attaching);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

// ---- writes ----

QCoro::Task<bool> OfflineAppointmentRequestRepository::saveRequest(AppointmentRequest request)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentRequestsTable);
    const QString clinicId = session_.clinicId;
    auto saved = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [request, clinicId, saved](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::appointmentRequestsTable(), kAnyId, QVariantList{request.id});
        const auto stored = co_await std::move(reading);
        if (stored && stored->boolean(QStringLiteral("deleted")))
            co_return; // a deleted request comes back only through restoreRequest
        db::Companion values = valuesOf(request);
        if (!stored) {
            values.set(QStringLiteral("id"), request.id)
                .set(QStringLiteral("clinic_id"), clinicId)
                .set(QStringLiteral("updated_at"), write.now())
                .set(QStringLiteral("deleted"), false);
            auto inserting = write.db().insertOrUpdate(values);
            co_await std::move(inserting);
            // Built from the request; its stamp is a second reading of the clock, not the row's.
            json::Object payload;
            payload.insert(QStringLiteral("id"), request.id);
            const json::Object columns = columnsOf(values, kCreateColumns);
            for (const QString &key : columns.keys())
                payload.insert(key, columns.value(key));
            payload.insert(QStringLiteral("clinic_id"), clinicId);
            payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(SyncClock::now()));
            payload.insert(QStringLiteral("deleted"), false);
            auto queueing = write.enqueueUpsert(kAppointmentRequestsTable, request.id, std::move(payload));
            co_await std::move(queueing);
            *saved = true;
            co_return;
        }
        db::Companion edit(db::appointmentRequestsTable());
        for (const QString &column : kEditColumns)
            edit.set(column, values.value(column));
        edit.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(edit, kAnyId, QVariantList{request.id});
        co_await std::move(updating);
        auto queueing = enqueueColumns(write, request.id, columnsOf(values, kEditColumns), clinicId);
        co_await std::move(queueing);
        *saved = true;
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *saved;
}

QCoro::Task<bool> OfflineAppointmentRequestRepository::writeColumn(QString id, QString column, QVariant value,
                                                                   bool wantDeleted)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentRequestsTable);
    const QString clinicId = session_.clinicId;
    auto written = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [id, column, value, wantDeleted, clinicId, written](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::appointmentRequestsTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(reading);
        if (!stored || stored->boolean(QStringLiteral("deleted")) != wantDeleted)
            co_return;
        db::Companion changes(db::appointmentRequestsTable());
        changes.set(column, value).set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(updating);
        json::Object columns;
        columns.insert(column, store::jsonOfColumn(*db::appointmentRequestsTable().column(column), value));
        auto queueing = enqueueColumns(write, id, columns, clinicId);
        co_await std::move(queueing);
        *written = true;
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *written;
}

QCoro::Task<bool> OfflineAppointmentRequestRepository::setStatus(QString id, QString status)
{
    auto writing = writeColumn(std::move(id), QStringLiteral("status"), status, false);
    co_return co_await std::move(writing);
}

QCoro::Task<> OfflineAppointmentRequestRepository::restoreRequest(QString id)
{
    auto writing = writeColumn(std::move(id), QStringLiteral("deleted"), false, true);
    co_await std::move(writing);
}

QCoro::Task<> OfflineAppointmentRequestRepository::deleteRequest(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentRequestsTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [id, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::appointmentRequestsTable());
        changes.set(QStringLiteral("deleted"), true).set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(marking);
        // Never the whole row, and queued whether or not a row was marked.
        json::Object payload;
        payload.insert(QStringLiteral("id"), id);
        payload.insert(QStringLiteral("clinic_id"), clinicId);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), true);
        auto queueing = write.enqueueUpsert(kAppointmentRequestsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

// ---- pull ----

QCoro::Task<> OfflineAppointmentRequestRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::appointmentRequestsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
