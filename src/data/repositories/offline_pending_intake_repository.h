#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/pending_intake_repository.h"

#include <memory>

namespace orvik {

// The pending_intakes table: rows arrive only by pull (the patient's pre-visit page writes them on the backend);
// the device only lists them and marks them attached.
class OfflinePendingIntakeRepository final : public PendingIntakeRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflinePendingIntakeRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                  ClinicSession &session = ClinicSession::instance());
    OfflinePendingIntakeRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                   ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("pending_intakes"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<PendingIntake>> getPendingForPatient(QString patientId) override;
    QCoro::Task<> markAttached(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
