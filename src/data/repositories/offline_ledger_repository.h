#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/ledger_repository.h"

#include <memory>

namespace orvik {

// The ledger_entries table: an added entry is validated by the money rules and queued from the values
// written; a void (administrators only) marks the stored row and queues it whole; pulled rows by the
// frame's rule, a missing type read as "Charge".
class OfflineLedgerRepository final : public LedgerRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflineLedgerRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                           ClinicSession &session = ClinicSession::instance());
    OfflineLedgerRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("ledger_entries"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<LedgerEntry>> getLedgerForPatient(QString patientId) override;
    Stream<QList<LedgerEntry>> watchLedgerForPatient(QString patientId) override;
    QCoro::Task<double> getPatientBalance(QString patientId) override;
    QCoro::Task<FamilyBalance> getFamilyBalance(QList<Patient> members) override;
    QCoro::Task<LedgerWindow> getLedgerWindow(QString patientId, int rows) override;
    QCoro::Task<QList<LedgerEntry>> getLedgerPage(QString patientId, LedgerCursor after, int rows) override;
    Stream<int> ledgerChanges() override;
    QCoro::Task<> addLedgerEntry(LedgerEntry entry) override;
    QCoro::Task<> deleteLedgerEntry(QString id) override;

    // The row writes inside a write already open, for writers that change the ledger with other tables.
    // InvalidLedgerEntry for an entry the money rules refuse.
    static void checkEntry(const LedgerEntry &entry);
    // The checked entry upserted whole and queued from the values written.
    static QCoro::Task<> addIn(WriteScope &write, LedgerEntry entry, QString clinicId);
    // Voids the live entry (LedgerVoidNeedsAdmin unless `admin`); false when there is none to void.
    static QCoro::Task<bool> voidIn(WriteScope &write, QString id, bool admin);
    static QCoro::Task<std::optional<LedgerEntry>> liveEntryIn(db::SqlExecutor &tx, QString id);

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
