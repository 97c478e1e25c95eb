#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/appointment_series_repository.h"

#include <memory>

namespace orvik {

// The appointment_series table: every write queues the row as read back from the table; the frequency is
// one of daily, weekly and monthly on every write and pull.
class OfflineAppointmentSeriesRepository final : public AppointmentSeriesRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineAppointmentSeriesRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineAppointmentSeriesRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                       ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("appointment_series"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<AppointmentSeries>> getSeries(QString id) override;
    QCoro::Task<> createSeries(AppointmentSeries series) override;
    QCoro::Task<> deleteSeries(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
