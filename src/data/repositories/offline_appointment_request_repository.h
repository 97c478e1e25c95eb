#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/appointment_request_repository.h"

#include <memory>

namespace orvik {

// The appointment_requests table (the waitlist): requests read with their patients, urgent first; edits and
// status changes queue only their columns unless an entry of the request still waits in the outbox.
class OfflineAppointmentRequestRepository final : public AppointmentRequestRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineAppointmentRequestRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineAppointmentRequestRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                        ClinicSession &session);

    // Urgent before not urgent, then oldest first; the order among equal creation times is kept.
    static void sortUrgentFirst(QList<AppointmentRequest> &requests);

    QString remoteTable() const override { return QStringLiteral("appointment_requests"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<AppointmentRequest>> getRequests(bool waitingOnly = false) override;
    QCoro::Task<std::optional<AppointmentRequest>> getRequest(QString id) override;
    QCoro::Task<bool> saveRequest(AppointmentRequest request) override;
    QCoro::Task<bool> setStatus(QString id, QString status) override;
    QCoro::Task<> deleteRequest(QString id) override;
    QCoro::Task<> restoreRequest(QString id) override;

private:
    QCoro::Task<QList<AppointmentRequest>> withPatients(std::vector<db::TableRow> rows);
    QCoro::Task<bool> writeColumn(QString id, QString column, QVariant value, bool wantDeleted);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
