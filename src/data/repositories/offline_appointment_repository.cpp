#include "data/repositories/offline_appointment_repository.h"

#include "core/async/stream_map_in_order.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/local/table/sql_value.h"
#include "data/local/tables/appointments_table.h"
#include "data/repositories/schedule_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/access/permissions.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"

#include <cstdlib>

namespace orvik {

namespace {

const QString kAppointmentsTable = QStringLiteral("appointments");
const QString kAppointmentsTag = QStringLiteral("Appointments");
const QString kAnyId = QStringLiteral("id = ?");
const QString kAscending = QStringLiteral("start_time ASC");
const QString kDescending = QStringLiteral("start_time DESC");

QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant orNull(const std::optional<QDateTime> &v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant orNull(const std::optional<int> &v)
{
    return v ? QVariant(qint64(*v)) : QVariant();
}

std::optional<OfflineAppointmentRepository::StoredAxes> storedAxesOf(const std::optional<db::TableRow> &row)
{
    if (!row)
        return std::nullopt;
    return OfflineAppointmentRepository::StoredAxes{
        row->dateTime(QStringLiteral("start_time")), row->text(QStringLiteral("visit_status")),
        row->text(QStringLiteral("confirmation_status")), row->dateTimeOrNull(QStringLiteral("arrived_at"))};
}

std::optional<int> visitNumberOf(const db::TableRow &row)
{
    const auto n = row.integerOrNull(QStringLiteral("visit_number"));
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// Where the pull takes its visit status: the given one normalised, else the legacy text's.
void normaliseStatusAxes(QJsonObject &row)
{
    const QJsonValue visit = row.value(QStringLiteral("visit_status"));
    if (visit.isString()) {
        row.insert(QStringLiteral("visit_status"), VisitStatus::normalize(visit.toString()));
    } else if (visit.isNull() || visit.isUndefined()) {
        const QJsonValue legacy = row.value(QStringLiteral("status"));
        row.insert(QStringLiteral("visit_status"),
                   VisitStatus::normalize(legacy.isString() ? std::optional<QString>(legacy.toString()) : std::nullopt));
    }
    const QJsonValue confirmation = row.value(QStringLiteral("confirmation_status"));
    if (confirmation.isString())
        row.insert(QStringLiteral("confirmation_status"), ConfirmationStatus::normalize(confirmation.toString()));
}

} // namespace

std::shared_ptr<OfflineAppointmentRepository>
OfflineAppointmentRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                     std::shared_ptr<PlanVisitStarter> plans,
                                     std::shared_ptr<AppointmentChangeListener> listener, ClinicSession &session)
{
    auto store = std::make_shared<OfflineAppointmentRepository>(Token{}, std::move(db), engine, std::move(plans),
                                                                std::move(listener), session);
    engine.registerHandler(store);
    return store;
}

OfflineAppointmentRepository::OfflineAppointmentRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                           SyncEngine &engine, std::shared_ptr<PlanVisitStarter> plans,
                                                           std::shared_ptr<AppointmentChangeListener> listener,
                                                           ClinicSession &session)
    : db_(std::move(db)), engine_(engine), plans_(std::move(plans)), listener_(std::move(listener)), session_(session)
{
}

// ---- rules ----

OfflineAppointmentRepository::DayWindow OfflineAppointmentRepository::dayWindow(const QDateTime &date)
{
    const QDate day = date.date();
    return {day.startOfDay(Qt::LocalTime), day.addDays(1).startOfDay(Qt::LocalTime)};
}

QMap<QDateTime, int> OfflineAppointmentRepository::countLiveVisitsByDay(const QList<VisitRecord> &records)
{
    QMap<QDateTime, int> out;
    for (const VisitRecord &r : records) {
        QString visit = VisitStatus::normalize(r.visitStatus);
        if (visit == VisitStatus::scheduled)
            visit = VisitStatus::normalize(r.status);
        if (visit == VisitStatus::cancelled || visit == VisitStatus::noShow)
            continue;
        out[r.start.date().startOfDay(Qt::LocalTime)] += 1;
    }
    return out;
}

OfflineAppointmentRepository::Axes OfflineAppointmentRepository::savedAxes(const QString &requestedStatus,
                                                                           const QString &requestedConfirmation,
                                                                           const QDateTime &start,
                                                                           const std::optional<StoredAxes> &stored)
{
    Axes axes{ConfirmationStatus::normalize(requestedConfirmation), requestedStatus,
              VisitStatus::normalize(requestedStatus)};
    if (stored) {
        if (sameStart(stored->start, start)) {
            axes.confirmation = stored->confirmationStatus;
        } else {
            if (axes.confirmation == ConfirmationStatus::normalize(stored->confirmationStatus))
                axes.confirmation = ConfirmationStatus::unconfirmed;
            if (axes.visit == VisitStatus::confirmed
                && VisitStatus::normalize(stored->visitStatus) == VisitStatus::confirmed
                && axes.confirmation != ConfirmationStatus::confirmed) {
                axes.visit = VisitStatus::scheduled;
                axes.legacy = VisitStatus::toLegacy(VisitStatus::scheduled);
            }
            const QDateTime arrivedOn = stored->arrivedAt.value_or(stored->start);
            if (onSite(axes.visit) && onSite(stored->visitStatus) && !sameDay(arrivedOn, start)) {
                axes.visit = VisitStatus::scheduled;
                axes.legacy = VisitStatus::toLegacy(VisitStatus::scheduled);
            }
        }
    }
    const bool wasConfirmed = stored && VisitStatus::normalize(stored->visitStatus) == VisitStatus::confirmed;
    if (axes.visit == VisitStatus::confirmed && !wasConfirmed)
        axes.confirmation = confirmedByVisit(axes.confirmation);
    return axes;
}

std::optional<QDateTime> OfflineAppointmentRepository::arrivalStamp(const std::optional<QString> &priorVisit,
                                                                    const std::optional<QDateTime> &priorArrival,
                                                                    const QDateTime &now, const QString &visit,
                                                                    const std::optional<QDateTime> &movedTo)
{
    if (!VisitStatus::hasArrived(visit))
        return std::nullopt;
    if (!priorVisit)
        return priorArrival ? priorArrival : std::optional<QDateTime>(now);
    if (!VisitStatus::hasArrived(priorVisit))
        return now;
    if (!priorArrival)
        return std::nullopt;
    if (movedTo && !sameDay(*priorArrival, *movedTo))
        return std::nullopt;
    return priorArrival;
}

QString OfflineAppointmentRepository::confirmedByVisit(const QString &confirmation)
{
    const QString normalized = ConfirmationStatus::normalize(confirmation);
    return normalized == ConfirmationStatus::declined ? normalized : ConfirmationStatus::confirmed;
}

json::Object OfflineAppointmentRepository::statusPayload(const db::TableRow &stored, const QString &legacy,
                                                         const QString &visit, const QString &confirmation,
                                                         const std::optional<QDateTime> &arrivedAt,
                                                         const QDateTime &updatedAt)
{
    json::Object payload = store::payloadOfColumns(stored,
                                                   {QStringLiteral("id"), QStringLiteral("clinic_id"),
                                                    QStringLiteral("patient_id"), QStringLiteral("start_time"),
                                                    QStringLiteral("end_time"), QStringLiteral("operatory_id")});
    payload.insert(QStringLiteral("status"), legacy);
    payload.insert(QStringLiteral("visit_status"), visit);
    payload.insert(QStringLiteral("confirmation_status"), confirmation);
    payload.insert(QStringLiteral("arrived_at"), arrivedAt ? json::Value(SyncDate::toIso(*arrivedAt)) : json::Value());
    payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(updatedAt));
    return payload;
}

bool OfflineAppointmentRepository::sameStart(const QDateTime &a, const QDateTime &b)
{
    return std::llabs(a.msecsTo(b)) < 1000;
}

bool OfflineAppointmentRepository::sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

bool OfflineAppointmentRepository::onSite(const QString &status)
{
    const QString v = VisitStatus::normalize(status);
    return v == VisitStatus::arrived || v == VisitStatus::inChair;
}

// ---- reads ----

QCoro::Task<QList<Appointment>> OfflineAppointmentRepository::withPatients(std::vector<db::TableRow> rows)
{
    QList<Appointment> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows) {
        Appointment a = schedule_mapping::appointmentOf(row);
        auto looking = schedule_mapping::patientRowOf(*db_, a.patientId);
        const auto patient = co_await std::move(looking);
        if (patient)
            a.patient = schedule_mapping::attachedPatient(*patient, QStringLiteral("active"));
        out << a;
    }
    co_return out;
}

QCoro::Task<QList<Appointment>> OfflineAppointmentRepository::read(QString where, QVariantList args, QString orderBy)
{
    auto reading = db_->select(db::appointmentsTable(), where + QStringLiteral(" AND deleted = 0"), args, orderBy);
    auto rows = co_await std::move(reading);
    auto attaching = withPatients(std::move(rows));
    co_return co_await std::move(attaching);
}

Stream<QList<Appointment>> OfflineAppointmentRepository::watch(QString where, QVariantList args, QString orderBy)
{
    auto rows = db_->watchRows(db::appointmentsTable(), where + QStringLiteral(" AND deleted = 0"), args, orderBy);
    // The store lives for the process, as its registry entry does.
    OfflineAppointmentRepository *self = this;
    std::function<QCoro::Task<QList<Appointment>>(std::vector<db::TableRow>)> attach =
        [self](std::vector<db::TableRow> found) { return self->withPatients(std::move(found)); };
    return mapInOrder<QList<Appointment>>(rows, attach);
}

QCoro::Task<QList<Appointment>> OfflineAppointmentRepository::getAppointmentsForDate(QDateTime date)
{
    const DayWindow day = dayWindow(date);
    QVariantList args{day.start, day.end};
    auto reading = read(QStringLiteral("start_time >= ? AND start_time < ?"), args, kAscending);
    co_return co_await std::move(reading);
}

Stream<QList<Appointment>> OfflineAppointmentRepository::watchAppointmentsForDate(QDateTime date)
{
    const DayWindow day = dayWindow(date);
    return watch(QStringLiteral("start_time >= ? AND start_time < ?"), {day.start, day.end}, kAscending);
}

Stream<QList<Appointment>> OfflineAppointmentRepository::watchAppointmentsBetween(QDateTime from, QDateTime to)
{
    return watch(QStringLiteral("start_time >= ? AND start_time < ?"), {from, to}, kAscending);
}

QCoro::Task<QList<Appointment>> OfflineAppointmentRepository::getAppointmentsForPatient(QString patientId)
{
    QVariantList args{patientId};
    auto reading = read(QStringLiteral("patient_id = ?"), args, kDescending);
    co_return co_await std::move(reading);
}

Stream<QList<Appointment>> OfflineAppointmentRepository::watchAppointmentsForPatient(QString patientId)
{
    return watch(QStringLiteral("patient_id = ?"), {patientId}, kDescending);
}

QCoro::Task<QList<Appointment>> OfflineAppointmentRepository::getAppointmentsForSeries(QString seriesId)
{
    QVariantList args{seriesId};
    auto reading = read(QStringLiteral("series_id = ?"), args, kAscending);
    co_return co_await std::move(reading);
}

Stream<QMap<QDateTime, int>> OfflineAppointmentRepository::watchVisitCountsBetween(QDateTime from, QDateTime to)
{
    db::Statement select{QStringLiteral("SELECT start_time, visit_status, status FROM appointments WHERE clinic_id = ? "
                                        "AND deleted = 0 AND start_time >= ? AND start_time < ?"),
                         db::argumentsToStorage({session_.clinicId, from, to}),
                         {}};
    return db_->watch<QMap<QDateTime, int>>(select, {kAppointmentsTable}, [](const db::ResultSet &rs) {
        QList<VisitRecord> records;
        records.reserve(rs.size());
        for (const auto &r : rs.rows)
            records << VisitRecord{QDateTime::fromSecsSinceEpoch(r[0].toLongLong(), Qt::LocalTime), r[2].toString(),
                                   r[1].toString()};
        return countLiveVisitsByDay(records);
    });
}

// ---- writes ----

void OfflineAppointmentRepository::assertMaySchedule() const
{
    if (!Permissions::can(Capability::schedulingWrite))
        throw SchedulingWriteRefused();
}

QCoro::Task<> OfflineAppointmentRepository::saveAppointment(Appointment appointment)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentsTable);
    assertMaySchedule();
    const QString clinicId = session_.clinicId;
    auto prior = std::make_shared<std::optional<db::TableRow>>();
    auto visit = std::make_shared<QString>();
    SyncEngine::WriteBody body = [appointment, clinicId, prior, visit](WriteScope &write) -> QCoro::Task<> {
        auto readingStored = write.db().selectOne(db::appointmentsTable(), kAnyId, QVariantList{appointment.id});
        *prior = co_await std::move(readingStored);
        const auto &stored = *prior;
        const Axes axes =
            savedAxes(appointment.status, appointment.confirmationStatus, appointment.startTime, storedAxesOf(stored));
        *visit = axes.visit;
        std::optional<QDateTime> movedTo;
        if (stored && !sameStart(stored->dateTime(QStringLiteral("start_time")), appointment.startTime))
            movedTo = appointment.startTime;
        const auto arrival =
            arrivalStamp(stored ? stored->textOrNull(QStringLiteral("visit_status")) : std::nullopt,
                         stored ? stored->dateTimeOrNull(QStringLiteral("arrived_at")) : appointment.arrivedAt,
                         write.now(), axes.visit, movedTo);
        db::Companion values(db::appointmentsTable());
        values.set(QStringLiteral("id"), appointment.id)
            .set(QStringLiteral("patient_id"), appointment.patientId)
            .set(QStringLiteral("start_time"), appointment.startTime)
            .set(QStringLiteral("end_time"), appointment.endTime)
            .set(QStringLiteral("operatory_id"), appointment.operatoryId)
            .set(QStringLiteral("notes"), orNull(appointment.notes))
            .set(QStringLiteral("status"), axes.legacy)
            .set(QStringLiteral("visit_status"), axes.visit)
            .set(QStringLiteral("confirmation_status"), axes.confirmation)
            .set(QStringLiteral("arrived_at"), orNull(arrival))
            .set(QStringLiteral("provider_id"), orNull(appointment.providerId))
            .set(QStringLiteral("plan_id"), orNull(appointment.planId))
            .set(QStringLiteral("visit_number"), orNull(appointment.visitNumber))
            .set(QStringLiteral("series_id"), orNull(appointment.seriesId))
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("created_at"), appointment.createdAt)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        // From the values written: the dates in full precision, as the caller and the clock gave them.
        auto queueing = write.enqueueUpsert(kAppointmentsTable, appointment.id, store::payloadOfValues(values));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    const std::optional<QString> priorVisit =
        *prior ? (*prior)->textOrNull(QStringLiteral("visit_status")) : std::nullopt;
    auto following = afterWrite(*prior, appointment.id, *visit, priorVisit, appointment.planId, appointment.visitNumber);
    co_await std::move(following);
}

QCoro::Task<> OfflineAppointmentRepository::setVisitStatus(QString id, QString status)
{
    auto writing = writeStatus(std::move(id), VisitStatus::normalize(status), std::nullopt);
    co_await std::move(writing);
}

QCoro::Task<> OfflineAppointmentRepository::setConfirmationStatus(QString id, QString status)
{
    auto writing = writeStatus(std::move(id), std::nullopt, ConfirmationStatus::normalize(status));
    co_await std::move(writing);
}

QCoro::Task<> OfflineAppointmentRepository::writeStatus(QString id, std::optional<QString> v, std::optional<QString> c)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentsTable);
    assertMaySchedule();
    auto prior = std::make_shared<std::optional<db::TableRow>>();
    auto visit = std::make_shared<QString>();
    SyncEngine::WriteBody body = [id, v, c, prior, visit](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::appointmentsTable(), kAnyId, QVariantList{id});
        const auto row = co_await std::move(reading);
        if (!row || row->boolean(QStringLiteral("deleted")))
            co_return; // nothing written, nothing queued
        *prior = row;
        const QString storedVisit = row->text(QStringLiteral("visit_status"));
        const QString storedConfirmation = row->text(QStringLiteral("confirmation_status"));
        *visit = v.value_or(storedVisit);
        const QString legacy = v ? VisitStatus::toLegacy(*v) : row->text(QStringLiteral("status"));
        QString confirmation = storedConfirmation;
        if (c)
            confirmation = *c;
        else if (v == VisitStatus::confirmed)
            confirmation = confirmedByVisit(storedConfirmation);
        const auto arrival =
            arrivalStamp(storedVisit, row->dateTimeOrNull(QStringLiteral("arrived_at")), write.now(), *visit);
        db::Companion changes(db::appointmentsTable());
        changes.set(QStringLiteral("status"), legacy)
            .set(QStringLiteral("visit_status"), *visit)
            .set(QStringLiteral("confirmation_status"), confirmation)
            .set(QStringLiteral("arrived_at"), orNull(arrival))
            .set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(updating);
        auto asking = schedule_mapping::anyQueued(write.db(), kAppointmentsTable, id);
        const bool queued = co_await std::move(asking);
        json::Object payload;
        if (queued) {
            // An earlier entry may still be the row's first: the backend must be able to insert it.
            payload = store::payloadOfRow(*row);
            payload.insert(QStringLiteral("status"), legacy);
            payload.insert(QStringLiteral("visit_status"), *visit);
            payload.insert(QStringLiteral("confirmation_status"), confirmation);
            payload.insert(QStringLiteral("arrived_at"),
                           arrival ? json::Value(SyncDate::toIso(*arrival)) : json::Value());
            payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
            payload.insert(QStringLiteral("deleted"), false);
        } else {
            payload = statusPayload(*row, legacy, *visit, confirmation, arrival, write.now());
        }
        auto queueing = write.enqueueUpsert(kAppointmentsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    if (!*prior)
        co_return;
    const db::TableRow &row = **prior;
    auto following = afterWrite(row, id, *visit, row.text(QStringLiteral("visit_status")),
                                row.textOrNull(QStringLiteral("plan_id")), visitNumberOf(row));
    co_await std::move(following);
}

QCoro::Task<> OfflineAppointmentRepository::deleteAppointment(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentsTable);
    assertMaySchedule();
    const QString clinicId = session_.clinicId;
    auto prior = std::make_shared<std::optional<db::TableRow>>();
    SyncEngine::WriteBody body = [id, clinicId, prior](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::appointmentsTable(), kAnyId, QVariantList{id});
        *prior = co_await std::move(reading);
        db::Companion changes(db::appointmentsTable());
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), true);
        auto marking = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(marking);
        json::Object payload;
        payload.insert(QStringLiteral("id"), id);
        if (*prior) {
            const json::Object stored = store::payloadOfColumns(
                **prior,
                {QStringLiteral("patient_id"), QStringLiteral("start_time"), QStringLiteral("end_time"),
                 QStringLiteral("operatory_id"), QStringLiteral("status"), QStringLiteral("clinic_id"),
                 QStringLiteral("created_at")});
            for (const QString &key : stored.keys())
                payload.insert(key, stored.value(key));
        } else {
            payload.insert(QStringLiteral("clinic_id"), clinicId);
        }
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), true);
        auto queueing = write.enqueueUpsert(kAppointmentsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    if (!*prior || (*prior)->boolean(QStringLiteral("deleted")))
        co_return;
    try {
        auto telling = listener_->onDeleted(schedule_mapping::appointmentOf(**prior));
        co_await std::move(telling);
    } catch (...) {
        AppLogger::error(kAppointmentsTag, QStringLiteral("change listener onDeleted failed"), std::current_exception());
    }
}

QCoro::Task<> OfflineAppointmentRepository::afterWrite(std::optional<db::TableRow> prior, QString id, QString visit,
                                                       std::optional<QString> priorVisit, std::optional<QString> planId,
                                                       std::optional<int> visitNumber)
{
    std::exception_ptr advanceFailure;
    // Only the step into a completed state starts the plan visit: completed to checked out does not.
    if (VisitStatus::countsAsCompleted(visit) && !VisitStatus::countsAsCompleted(priorVisit) && planId && visitNumber) {
        try {
            auto starting = plans_->startVisit(*planId, *visitNumber);
            co_await std::move(starting);
        } catch (...) {
            advanceFailure = std::current_exception();
        }
    }
    // A completed visit's pending reminders are set aside even when its plan visit did not start.
    auto telling = notifyChanged(std::move(prior), std::move(id));
    co_await std::move(telling);
    if (advanceFailure)
        std::rethrow_exception(advanceFailure);
}

QCoro::Task<> OfflineAppointmentRepository::notifyChanged(std::optional<db::TableRow> prior, QString id)
{
    try {
        auto rereading = db_->selectOne(db::appointmentsTable(), kAnyId, QVariantList{id});
        const auto now = co_await std::move(rereading);
        if (!now)
            co_return;
        std::optional<Appointment> before;
        if (prior && !prior->boolean(QStringLiteral("deleted")))
            before = schedule_mapping::appointmentOf(*prior);
        auto telling = listener_->onChanged(before, schedule_mapping::appointmentOf(*now));
        co_await std::move(telling);
    } catch (...) {
        AppLogger::error(kAppointmentsTag, QStringLiteral("change listener onChanged failed"), std::current_exception());
    }
}

// ---- pull ----

QCoro::Task<> OfflineAppointmentRepository::applyRemote(QJsonObject row)
{
    if (!store::isDeletionMark(row))
        normaliseStatusAxes(row);
    // Through the frame's rule alone: a pulled row starts no plan visit and reaches no listener.
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::appointmentsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
