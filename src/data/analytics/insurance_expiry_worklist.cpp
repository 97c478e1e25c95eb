#include "data/analytics/insurance_expiry_worklist.h"

#include "data/analytics/analytics_sql.h"
#include "data/local/database/app_database.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/patients_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/repositories/billing_mapping.h"
#include "domain/entities/patient_status.h"
#include "domain/use_cases/analytics/practice_reading.h"
#include "domain/use_cases/billing/coverage_expiry.h"
#include "domain/use_cases/billing/family_coverage.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvik {

using analytics::inList;
using analytics::rowsOf;
using analytics::tableRowsOn;

namespace {
const QString kLive = QStringLiteral("deleted = 0");

QStringList distinct(const QStringList &values)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &v : values)
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    return out;
}

struct Person {
    QString name;
    QString status;
    std::optional<QString> familyId;
};
} // namespace

bool InsuranceExpiryWorklist::stillComing(const QString &confirmationStatus, const QString &status,
                                          const QDateTime &start, const QDateTime &today, const QString &visitStatus)
{
    return visitStillComing(confirmationStatus, status, start, today, visitStatus);
}

QCoro::Task<QList<ExpiringCoverage>> InsuranceExpiryWorklist::list(QDateTime day)
{
    // Every read and the rules over them as one job on the database worker.
    std::function<QList<ExpiringCoverage>(db::SqliteConnection &)> work = [day](db::SqliteConnection &c) {
        return listOn(c, day);
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QList<ExpiringCoverage> InsuranceExpiryWorklist::listOn(db::SqliteConnection &connection, const QDateTime &day)
{
    const QDateTime today = startOfLocalDay(day);
    const QDateTime horizon = localDayAfter(day, 30);

    const auto coverageRows = tableRowsOn(connection, db::patientCoveragesTable(),
               QStringLiteral("deleted = 0 AND active = 1 AND expiry_date IS NOT NULL AND expiry_date < ?"), analytics::bind(horizon));
    QList<ExpiringCoverage> out;
    if (coverageRows.empty())
        return out;

    QStringList holderIds;
    for (const auto &row : coverageRows)
        holderIds << row.text(QStringLiteral("patient_id"));
    const auto ofHolders = inList(QStringLiteral("id"), distinct(holderIds));
    const auto holderRows = tableRowsOn(connection, db::patientsTable(), kLive + QStringLiteral(" AND ") + ofHolders.sql, ofHolders.args);
    QHash<QString, Person> people;
    for (const auto &row : holderRows)
        people.insert(row.text(QStringLiteral("id")),
                      {practiceDisplayName(row.text(QStringLiteral("first_name")), row.text(QStringLiteral("last_name"))),
                       row.text(QStringLiteral("status")), row.textOrNull(QStringLiteral("family_id"))});

    QList<PatientCoverage> kept;
    for (const auto &row : coverageRows) {
        PatientCoverage c = billing_mapping::coverageOf(row);
        if (people.contains(c.patientId))
            kept << c;
    }

    QStringList familyIds;
    for (const PatientCoverage &c : kept) {
        const auto family = people.value(c.patientId).familyId;
        if (c.coversFamily && family && !family->isEmpty())
            familyIds << *family;
    }
    familyIds = distinct(familyIds);
    QHash<QString, std::optional<QString>> headOf;
    QHash<QString, QStringList> membersOf;
    if (!familyIds.isEmpty()) {
        const auto ofFamilies = inList(QStringLiteral("id"), familyIds);
        const auto familyRows = tableRowsOn(connection, db::familiesTable(), kLive + QStringLiteral(" AND ") + ofFamilies.sql, ofFamilies.args);
        for (const auto &row : familyRows)
            headOf.insert(row.text(QStringLiteral("id")), row.textOrNull(QStringLiteral("head_of_household_patient_id")));
        const auto inFamilies = inList(QStringLiteral("family_id"), familyIds);
        const auto memberRows = tableRowsOn(connection, db::patientsTable(), kLive + QStringLiteral(" AND ") + inFamilies.sql, inFamilies.args);
        // Holders' statuses first, then members' (the same live row either way).
        for (const auto &row : memberRows) {
            const QString id = row.text(QStringLiteral("id"));
            membersOf[row.text(QStringLiteral("family_id"))] << id;
            if (!people.contains(id))
                people.insert(id, {practiceDisplayName(row.text(QStringLiteral("first_name")),
                                                       row.text(QStringLiteral("last_name"))),
                                   row.text(QStringLiteral("status")), row.textOrNull(QStringLiteral("family_id"))});
        }
    }

    auto household = [&](const PatientCoverage &c) {
        QStringList members;
        const auto family = people.value(c.patientId).familyId;
        if (!c.coversFamily || !family || family->isEmpty() || !headOf.contains(*family) ||
            !familyPolicyReachesHousehold(headOf.value(*family), c.patientId))
            return members;
        for (const QString &m : membersOf.value(*family))
            if (m != c.patientId)
                members << m;
        return members;
    };
    auto covered = [&](const PatientCoverage &c) { return QStringList{c.patientId} + household(c); };

    QStringList lookUp;
    for (const PatientCoverage &c : kept)
        lookUp << (CoverageExpiry::isExpired(c.expiryDate, today) ? covered(c) : household(c));
    lookUp = distinct(lookUp);
    QHash<QString, QDateTime> comingAt;
    if (!lookUp.isEmpty()) {
        const auto ofPeople = inList(QStringLiteral("patient_id"), lookUp);
        QVariantList args = ofPeople.args;
        args << today << horizon;
        const auto visitRows = tableRowsOn(connection, db::appointmentsTable(),
                                   kLive + QStringLiteral(" AND ") + ofPeople.sql +
                                       QStringLiteral(" AND start_time >= ? AND start_time < ?"),
                                   args);
        for (const auto &row : visitRows) {
            const QDateTime start = row.dateTime(QStringLiteral("start_time"));
            if (!stillComing(row.text(QStringLiteral("confirmation_status")), row.text(QStringLiteral("status")), start,
                             today, row.text(QStringLiteral("visit_status"))))
                continue;
            const QString id = row.text(QStringLiteral("patient_id"));
            if (!comingAt.contains(id) || start < comingAt.value(id))
                comingAt.insert(id, start);
        }
    }

    for (const PatientCoverage &c : kept) {
        const bool expired = CoverageExpiry::isExpired(c.expiryDate, today);
        const QStringList all = covered(c);
        const bool keep = expired ? std::any_of(all.begin(), all.end(), [&](const QString &id) { return comingAt.contains(id); })
                                  : std::any_of(all.begin(), all.end(), [&](const QString &id) {
                                        return PatientStatus::normalize(people.value(id).status) != PatientStatus::archived;
                                    });
        if (!keep)
            continue;
        QStringList coming;
        for (const QString &m : household(c))
            if (comingAt.contains(m))
                coming << m;
        std::sort(coming.begin(), coming.end(), [&](const QString &a, const QString &b) {
            const QDateTime sa = comingAt.value(a), sb = comingAt.value(b);
            if (sa != sb)
                return sa < sb;
            return people.value(a).name < people.value(b).name;
        });
        QStringList names;
        for (const QString &m : coming)
            names << people.value(m).name;
        out << ExpiringCoverage{c, people.value(c.patientId).name, expired, names};
    }
    std::stable_sort(out.begin(), out.end(), [](const ExpiringCoverage &a, const ExpiringCoverage &b) {
        if (a.expired != b.expired)
            return a.expired;
        if (*a.coverage.expiryDate != *b.coverage.expiryDate)
            return *a.coverage.expiryDate < *b.coverage.expiryDate;
        return a.patientName < b.patientName;
    });
    return out;
}

QCoro::Task<QList<LedgerEntry>> InsuranceReceivablesReads::claimPayments()
{
    auto reading = rowsOf(*db_, db::ledgerEntriesTable(),
                          QStringLiteral("deleted = 0 AND (SUBSTR(id, 1, 6) = 'claim-' OR SUBSTR(id, 1, 10) = 'rev-claim-')"));
    const auto rows = co_await std::move(reading);
    QList<LedgerEntry> out;
    for (const auto &row : rows)
        out << billing_mapping::ledgerEntryOf(row);
    co_return out;
}

QCoro::Task<QList<InsuranceClaim>> InsuranceReceivablesReads::claimsWithoutPayer()
{
    auto reading = rowsOf(*db_, db::insuranceClaimsTable(), kLive);
    const auto rows = co_await std::move(reading);
    QList<InsuranceClaim> out;
    for (const auto &row : rows)
        if (row.textOrNull(QStringLiteral("payer_id")).value_or(QString()).trimmed().isEmpty())
            out << billing_mapping::claimOf(row);
    co_return out;
}

} // namespace orvik
