#pragma once

#include "core/async/clock.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/clinical_record_repository.h"

#include <memory>

namespace orvik {

// The tooth chart's records behind the chart write gate; a removal stamps removed_at from the store's clock.
// created_by stays on the device: never sent, kept when a save or a pulled row names no author.
class OfflineClinicalRecordRepository final : public ClinicalRecordRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineClinicalRecordRepository> create(std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine,
                                                                   ClinicSession &session = ClinicSession::instance(),
                                                                   Clock &clock = Clock::system());
    OfflineClinicalRecordRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                    ClinicSession &session, Clock &clock);

    QString remoteTable() const override { return QStringLiteral("clinical_records"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<ClinicalRecord>> getRecordsForPatient(QString patientId) override;
    Stream<QList<ClinicalRecord>> watchRecordsForPatient(QString patientId) override;
    QCoro::Task<QList<ChartedRecord>> getRecordHistoryForPatient(QString patientId) override;
    Stream<QList<ChartedRecord>> watchRecordHistoryForPatient(QString patientId) override;
    QCoro::Task<> saveRecord(ClinicalRecord record) override;
    QCoro::Task<> deleteRecord(QString id) override;
    QCoro::Task<> replaceRecord(ClinicalRecord next, QString replacedId) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    Clock &clock_;
};

} // namespace orvik
