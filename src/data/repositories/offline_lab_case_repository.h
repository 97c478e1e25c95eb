#pragma once

#include "core/async/clock.h"
#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/lab_case_repository.h"

#include <memory>

namespace orvik {

// One stored lab case as the entity.
LabCase labCaseOfRow(const db::TableRow &row);

// The lab_cases table, the one store of the treatment area a lab member's device syncs. A new case is
// queued whole; a change queues its columns with the case's fixed keys, or the whole row while an
// earlier whole-row entry of the case is still in the outbox.
class OfflineLabCaseRepository final : public LabCaseRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine. `clock` gives the day of the work-queue order.
    static std::shared_ptr<OfflineLabCaseRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                            ClinicSession &session = ClinicSession::instance(),
                                                            Clock &clock = Clock::system());
    OfflineLabCaseRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session,
                             Clock &clock);

    QString remoteTable() const override { return QStringLiteral("lab_cases"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<LabCase>> getLabCasesForPatient(QString patientId) override;
    Stream<QList<LabCase>> watchActiveLabCases() override;
    Stream<QList<LabCase>> watchFinishedLabCases(QDateTime since) override;
    QCoro::Task<> saveLabCase(LabCase labCase) override;
    QCoro::Task<bool> updateStatus(QString id, QString status) override;
    QCoro::Task<bool> deleteLabCase(QString id) override;
    QCoro::Task<bool> restoreLabCase(QString id) override;

    // The columns in which the case differs from the stored row, as wire values, in column order. Times
    // less than a second apart count as the same; blank notes count as none.
    static json::Object savedChanges(const db::TableRow &row, const LabCase &labCase);

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    Clock &clock_;
};

} // namespace orvik
