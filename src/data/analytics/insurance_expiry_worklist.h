#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/payer_contract.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include <qcorotask.h>

namespace orvik {

namespace db {
class AppDatabase;
class SqliteConnection;
}

struct ExpiringCoverage {
    PatientCoverage coverage; // its expiry date is always set
    QString patientName; // the holder's
    bool expired = false; // ended before the day the list was made for
    QStringList membersComing; // household members reached by the policy with a visit coming, earliest first
};

// Coverages that end within 30 days or have ended, and still matter: an ended one only when somebody it
// covers has a visit coming, one about to end unless everybody it covers is archived.
class InsuranceExpiryWorklist {
public:
    explicit InsuranceExpiryWorklist(std::shared_ptr<db::AppDatabase> db) : db_(std::move(db)) { }

    QCoro::Task<QList<ExpiringCoverage>> list(QDateTime day);
    static bool stillComing(const QString &confirmationStatus, const QString &status, const QDateTime &start,
                            const QDateTime &today, const QString &visitStatus);

private:
    static QList<ExpiringCoverage> listOn(db::SqliteConnection &connection, const QDateTime &day);
    std::shared_ptr<db::AppDatabase> db_;
};

// The insurance receivables page's reads of insurer payments and of claims that name no payer.
class InsuranceReceivablesReads {
public:
    explicit InsuranceReceivablesReads(std::shared_ptr<db::AppDatabase> db) : db_(std::move(db)) { }

    // Live "claim-" payments and their "rev-claim-" reversals, in read order.
    QCoro::Task<QList<LedgerEntry>> claimPayments();
    // Live claims whose payer id is absent or blank.
    QCoro::Task<QList<InsuranceClaim>> claimsWithoutPayer();

private:
    std::shared_ptr<db::AppDatabase> db_;
};

} // namespace orvik
