#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/communication_log_repository.h"

#include <memory>

namespace orvik {

// The communication_log table: lines are inserted once and never edited here; the clinic-wide log is
// read in keyset pages joined with the patients' names.
class OfflineCommunicationLogRepository final : public CommunicationLogRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineCommunicationLogRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineCommunicationLogRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                      ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("communication_log"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<CommunicationEntry>> getRecent(CommunicationLogCursor cursor, bool failedOnly, int limit) override;
    QCoro::Task<QList<CommunicationEntry>> getForPatient(QString patientId) override;
    Stream<QList<CommunicationEntry>> watchForPatient(QString patientId) override;
    QCoro::Task<> log(CommunicationEntry entry) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
