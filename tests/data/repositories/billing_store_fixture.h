#pragma once

#include "core/async/clock.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_claim_repository.h"
#include "data/repositories/offline_claim_submission_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_coverage_repository.h"
#include "data/repositories/offline_payer_contract_repository.h"
#include "data/repositories/offline_payment_request_repository.h"
#include "data/sync/sync_clock.h"
#include "store_world.h"

#include <QUuid>

namespace orvik::test {

// The six billing stores over one fresh database, signed in as user u1 of clinic c1, the server-corrected
// clock standing at 2026-03-02 10:00:00.500 UTC until a test moves it.
struct BillingStoreWorld : StoreWorld {
    static inline const QDateTime kStart = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0, 500), Qt::UTC);

    FakeClock clock{kStart};
    ClinicSession session;
    std::shared_ptr<OfflineLedgerRepository> ledger = OfflineLedgerRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePaymentRequestRepository> requests =
        OfflinePaymentRequestRepository::create(db, *engine, session);
    std::shared_ptr<OfflineClaimRepository> claims = OfflineClaimRepository::create(db, *engine, session);
    std::shared_ptr<OfflineClaimSubmissionRepository> submissions =
        OfflineClaimSubmissionRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePayerContractRepository> contracts =
        OfflinePayerContractRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePatientCoverageRepository> coverages =
        OfflinePatientCoverageRepository::create(db, *engine, session);

    BillingStoreWorld() : StoreWorld(QStringLiteral("billing-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        session.clinicId = QStringLiteral("c1");
        session.userId = QStringLiteral("u1");
        session.role = UserRole::owner;
        SyncClock::setBaseClock(&clock);
    }
    ~BillingStoreWorld() { SyncClock::resetForTests(); }

    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    int outboxCount() { return run(db->query(QStringLiteral("SELECT 1 FROM outbox_entries"))).size(); }
    // Every queued payload of the store's tables, oldest first, updated_at included.
    QStringList queued(const QString &table) { return payloads(table, false); }
    // The outbox entry of a row looks parked: 25 refusals.
    void park(const QString &table, const QString &id)
    {
        run(db->execute(
            QStringLiteral("UPDATE outbox_entries SET attempts = -25 WHERE remote_table = ? AND row_id = ?"),
            {table, id}, {QStringLiteral("outbox_entries")}));
    }
    // A row written behind the stores' back, as an earlier pull left it.
    void seed(const QString &sql, const QVariantList &args, const QString &table)
    {
        run(db->execute(sql, args, {table}));
    }
};

} // namespace orvik::test
