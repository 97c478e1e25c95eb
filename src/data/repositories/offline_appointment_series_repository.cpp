#include "data/repositories/offline_appointment_series_repository.h"

#include "data/local/tables/appointment_series_table.h"
#include "data/repositories/schedule_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/series_frequency.h"

namespace orvik {

namespace {
const QString kAppointmentSeriesTable = QStringLiteral("appointment_series");
const QString kAnyId = QStringLiteral("id = ?");
} // namespace

std::shared_ptr<OfflineAppointmentSeriesRepository>
OfflineAppointmentSeriesRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineAppointmentSeriesRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineAppointmentSeriesRepository::OfflineAppointmentSeriesRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                       SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<std::optional<AppointmentSeries>> OfflineAppointmentSeriesRepository::getSeries(QString id)
{
    auto reading = db_->selectOne(db::appointmentSeriesTable(), QStringLiteral("id = ? AND deleted = 0"), {id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return schedule_mapping::seriesOf(*row);
}

QCoro::Task<> OfflineAppointmentSeriesRepository::createSeries(AppointmentSeries series)
{
    db::Companion values(db::appointmentSeriesTable());
    values.set(QStringLiteral("id"), series.id)
        .set(QStringLiteral("patient_id"), series.patientId)
        .set(QStringLiteral("operatory_id"), series.operatoryId)
        .set(QStringLiteral("provider_id"), series.providerId ? QVariant(*series.providerId) : QVariant())
        .set(QStringLiteral("frequency"), SeriesFrequency::normalize(series.frequency))
        .set(QStringLiteral("recur_interval"), qint64(series.recurInterval))
        .set(QStringLiteral("occurrence_count"), qint64(series.occurrenceCount))
        .set(QStringLiteral("start_date"), series.startDate)
        .set(QStringLiteral("duration_minutes"), qint64(series.durationMinutes))
        .set(QStringLiteral("notes"), series.notes ? QVariant(*series.notes) : QVariant())
        .set(QStringLiteral("clinic_id"), session_.clinicId)
        .set(QStringLiteral("created_at"), series.createdAt);
    // The row read back: every date in whole seconds, updated_at included.
    auto saving = store::saveWholeRow(*db_, engine_, std::move(values), store::PayloadSource::storedRow);
    co_await std::move(saving);
}

QCoro::Task<> OfflineAppointmentSeriesRepository::deleteSeries(QString id)
{
    // A series deleted again is stamped and queued again; its appointments are not touched.
    const WriteStamp stamp = store::beginWrite(engine_, kAppointmentSeriesTable);
    SyncEngine::WriteBody body = [id](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::appointmentSeriesTable());
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), true);
        auto marking = write.db().update(changes, kAnyId, QVariantList{id});
        if (co_await std::move(marking) == 0)
            co_return;
        auto rereading = write.db().selectOne(db::appointmentSeriesTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        auto queueing = write.enqueueUpsert(kAppointmentSeriesTable, id, store::payloadOfRow(*stored));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineAppointmentSeriesRepository::applyRemote(QJsonObject row)
{
    const QJsonValue frequency = row.value(QStringLiteral("frequency"));
    if (frequency.isString())
        row.insert(QStringLiteral("frequency"), SeriesFrequency::normalize(frequency.toString()));
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::appointmentSeriesTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
