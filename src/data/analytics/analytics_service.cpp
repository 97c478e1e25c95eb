#include "data/analytics/analytics_service.h"

#include "core/utils/jalali.h"
#include "data/analytics/operations_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/table/statements.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/lab/lab_case_status.h"
#include "domain/use_cases/schedule/local_time.h"

#include <algorithm>
#include <array>

namespace orvik {

using analytics::cellInteger;
using analytics::cellReal;
using analytics::cellText;
using analytics::SqlCondition;

namespace {

QVariantList joined(QVariantList a, const QVariantList &b)
{
    a << b;
    return a;
}

// Distinct stored values of one column, deleted rows included, whose reading passes the test.
QCoro::Task<QStringList> distinctSpellings(db::AppDatabase &db, const char *sql, bool (*keep)(const QString &))
{
    const auto rs = co_await analytics::fetch(db, QString::fromLatin1(sql));
    QStringList out;
    for (const auto &row : rs.rows)
        if (row[0].isValid() && !row[0].isNull() && keep(row[0].toString()))
            out << row[0].toString();
    co_return out;
}

bool notAVisit(const QString &spelling)
{
    const QString s = VisitStatus::normalize(spelling);
    return s == VisitStatus::noShow || s == VisitStatus::cancelled;
}

bool isGuarantorSpelling(const QString &spelling)
{
    return PatientStatus::normalize(spelling) == PatientStatus::nonPatient;
}

} // namespace

AnalyticsService::AnalyticsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock)
    : db_(std::move(db)), config_(config), clock_(clock)
{
}

QString AnalyticsService::countsTowardKpisSql(const QString &table)
{
    return QStringLiteral("%1.deleted = 0 AND NOT SUBSTR(%1.id, 1, 4) = 'rev-' AND %1.id NOT IN (SELECT SUBSTR(rv.id, 5) "
                          "FROM ledger_entries AS rv WHERE rv.deleted = 0 AND SUBSTR(rv.id, 1, 4) = 'rev-')")
        .arg(table);
}

QCoro::Task<NotVisitSpellings> AnalyticsService::notVisitSpellings(db::AppDatabase &db)
{
    NotVisitSpellings out;
    out.status = co_await distinctSpellings(db, "SELECT DISTINCT status FROM appointments", notAVisit);
    out.visitStatus =
        co_await distinctSpellings(db, "SELECT DISTINCT visit_status FROM appointments", notAVisit);
    co_return out;
}

QCoro::Task<QStringList> AnalyticsService::guarantorSpellings(db::AppDatabase &db)
{
    co_return co_await distinctSpellings(db, "SELECT DISTINCT status FROM patients", isGuarantorSpelling);
}

SqlCondition AnalyticsService::isVisitSql(const QString &table, const NotVisitSpellings &spellings)
{
    const SqlCondition status = analytics::notInList(table + QStringLiteral(".status"), spellings.status);
    const SqlCondition visit = analytics::notInList(table + QStringLiteral(".visit_status"), spellings.visitStatus);
    return {QStringLiteral("(%1 AND %2)").arg(status.sql, visit.sql), joined(status.args, visit.args)};
}

QCoro::Task<VisitTally> AnalyticsService::visitTally(db::AppDatabase &db, QDateTime from, QDateTime now, QDateTime to)
{
    const auto rs = co_await analytics::fetch(db, 
        QStringLiteral("SELECT visit_status, status, (start_time < ?) AS past, COUNT(*) FROM appointments "
                       "WHERE deleted = 0 AND start_time >= ? AND start_time < ? GROUP BY visit_status, status, past"),
        analytics::bind(now, from, to));
    QList<VisitStatusGroup> groups;
    for (const auto &row : rs.rows) {
        VisitStatusGroup g;
        g.visitStatus = analytics::cellTextOrNull(row[0]);
        g.status = analytics::cellTextOrNull(row[1]);
        g.past = cellInteger(row[2]) != 0;
        g.count = static_cast<int>(cellInteger(row[3]));
        groups << g;
    }
    co_return tallyVisits(groups);
}

QCoro::Task<QList<NewPatientRecord>> AnalyticsService::newPatientsIn(db::AppDatabase &db, QDateTime from, QDateTime to)
{
    const NotVisitSpellings spellings = co_await notVisitSpellings(db);
    const QStringList guarantors = co_await guarantorSpellings(db);
    const SqlCondition notGuarantor = analytics::notInList(QStringLiteral("patients.status"), guarantors);
    const SqlCondition visit = isVisitSql(QStringLiteral("appointments"), spellings);
    QVariantList args = joined(notGuarantor.args, visit.args);
    args << from << to;
    const auto rs = co_await analytics::fetch(db, 
        QStringLiteral("SELECT appointments.patient_id, MIN(appointments.start_time) AS first_visit, "
                       "patients.referral_source FROM appointments INNER JOIN patients ON patients.id = "
                       "appointments.patient_id WHERE appointments.deleted = 0 AND patients.deleted = 0 AND %1 AND %2 "
                       "GROUP BY appointments.patient_id HAVING first_visit >= ? AND first_visit < ?")
            .arg(notGuarantor.sql, visit.sql),
        args);
    QList<NewPatientRecord> out;
    for (const auto &row : rs.rows)
        out << NewPatientRecord{QDateTime::fromSecsSinceEpoch(cellInteger(row[1])), cellText(row[0]),
                                analytics::cellTextOrNull(row[2])};
    std::sort(out.begin(), out.end(), [](const NewPatientRecord &a, const NewPatientRecord &b) {
        if (a.firstVisit != b.firstVisit)
            return a.firstVisit < b.firstVisit;
        return a.patientId < b.patientId;
    });
    co_return out;
}

QSet<QString> AnalyticsService::reversedPairIds(const QList<LedgerEntry> &rows)
{
    return orvik::reversedPairIds(
        rows, [](const LedgerEntry &e) { return e.id; }, ledgerDelta);
}

QSet<QString> AnalyticsService::reversedIds(const QStringList &ids)
{
    QSet<QString> out;
    for (const QString &id : ids)
        if (id.startsWith(kReversalPrefix))
            out.insert(id.mid(kReversalPrefix.size()));
    return out;
}

QList<ArLedgerEntry> AnalyticsService::agingEntries(const QList<LedgerEntry> &rows,
                                                    const std::function<bool(const QString &)> &keep)
{
    const QSet<QString> pairs = reversedPairIds(rows);
    QList<ArLedgerEntry> out;
    for (const LedgerEntry &e : rows)
        if (keep(e.patientId) && !pairs.contains(e.id))
            out << ArLedgerEntry{e.patientId, e.type, e.amount, e.date};
    return out;
}

QList<ArLedgerEntry> AnalyticsService::agingFeedOn(db::SqliteConnection &c, QHash<QString, QString> *namesOfLive)
{
    QSet<QString> live;
    const db::ResultSet patients =
        c.execute(namesOfLive ? QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE deleted = 0")
                              : QStringLiteral("SELECT id FROM patients WHERE deleted = 0"))
            .rows;
    live.reserve(static_cast<qsizetype>(patients.rows.size()));
    if (namesOfLive)
        namesOfLive->reserve(static_cast<qsizetype>(patients.rows.size()));
    for (const auto &row : patients.rows) {
        live.insert(cellText(row[0]));
        if (namesOfLive)
            namesOfLive->insert(cellText(row[0]), practiceDisplayName(cellText(row[1]), cellText(row[2])));
    }
    // Every live row, each patient's together in row order (one scan and a sort, no index walk). A patient
    // owes when the total of the charges less the total of the rows of another type is above zero, each
    // total added in row order as SQL's TOTAL() adds it (a NULL type is in neither, a NULL amount in none).
    const db::ResultSet rows =
        c.execute(QStringLiteral("SELECT id, patient_id, type, amount, date, CAST(amount AS REAL) FROM "
                                 "ledger_entries NOT INDEXED WHERE deleted = 0 AND patient_id IS NOT NULL ORDER BY "
                                 "patient_id, rowid"))
            .rows;
    std::vector<size_t> owing;
    owing.reserve(rows.rows.size());
    for (size_t from = 0; from < rows.rows.size();) {
        const QString patient = cellText(rows.rows[from][1]);
        size_t to = from;
        double charges = 0;
        double others = 0;
        for (; to < rows.rows.size() && cellText(rows.rows[to][1]) == patient; ++to) {
            const auto &row = rows.rows[to];
            if (row[2].isNull() || row[5].isNull())
                continue;
            (row[2].toString() == QLatin1String("Charge") ? charges : others) += row[5].toDouble();
        }
        if (charges - others > 0.0 && live.contains(patient))
            for (size_t i = from; i < to; ++i)
                owing.push_back(i);
        from = to;
    }

    // Only a reversal and the row it names can pair, so the pair rule's index holds those alone. The aging
    // only orders and subtracts dates, so they are made in UTC, which costs no zone look-up.
    QSet<QString> named;
    for (const size_t i : owing)
        if (const QString id = cellText(rows.rows[i][0]); id.startsWith(kReversalPrefix))
            named.insert(id.mid(kReversalPrefix.size()));
    QSet<QString> pairs;
    if (!named.isEmpty()) {
        QHash<QString, double> index;
        for (const size_t i : owing) {
            const QString id = cellText(rows.rows[i][0]);
            if (id.startsWith(kReversalPrefix) || named.contains(id)) {
                LedgerEntry e;
                e.type = cellText(rows.rows[i][2]);
                e.amount = cellReal(rows.rows[i][3]);
                index.insert(id, ledgerDelta(e));
            }
        }
        pairs = reversedPairIdsOf(index);
    }
    QList<ArLedgerEntry> out;
    out.reserve(static_cast<qsizetype>(owing.size()));
    for (const size_t i : owing) {
        const auto &row = rows.rows[i];
        if (pairs.isEmpty() || !pairs.contains(cellText(row[0])))
            out << ArLedgerEntry{cellText(row[1]), cellText(row[2]), cellReal(row[3]),
                                 QDateTime::fromSecsSinceEpoch(cellInteger(row[4]), Qt::UTC)};
    }
    return out;
}

QCoro::Task<QList<ArLedgerEntry>> AnalyticsService::agingFeed(db::AppDatabase &db)
{
    // read and turned into the aging feed on the database worker
    std::function<QList<ArLedgerEntry>(db::SqliteConnection &)> work = [](db::SqliteConnection &c) {
        return agingFeedOn(c);
    };
    auto reading = db.readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<DashboardData> AnalyticsService::compute(bool jalali, bool withRecallsDue)
{
    db::AppDatabase &db = *db_;
    const QDateTime now = clock_.now().toLocalTime();
    const QDateTime today = startOfLocalDay(now);
    const QDateTime tomorrow = localDayAfter(now, 1);
    const PracticeWindow mtd = monthToDate(now, jalali);
    const PracticeWindow prior = priorMonthToDate(now, jalali);
    const QList<StatementWindow> months = monthWindows(now, jalali);
    const QDateTime trailing = trailing30Start(now);
    const QDateTime earliest = std::min(mtd.start, trailing);

    DashboardData out;
    out.jalali = jalali;

    const auto statuses =
        co_await analytics::fetch(db, QStringLiteral("SELECT status, COUNT(*) FROM patients WHERE deleted = 0 GROUP BY status"));
    for (const auto &row : statuses.rows)
        if (PatientStatus::inWorkingSet(cellText(row[0])))
            out.totalPatients += static_cast<int>(cellInteger(row[1]));

    auto newReading = newPatientsIn(db, earliest, tomorrow);
    const QList<NewPatientRecord> newPatients = co_await std::move(newReading);
    for (const NewPatientRecord &p : newPatients)
        if (mtd.contains(p.firstVisit))
            ++out.newPatientsMtd;

    // The strict lower bound is kept: an appointment at midnight itself is not counted here.
    const auto todayCount = co_await analytics::fetch(db, 
        QStringLiteral("SELECT COUNT(*) FILTER (WHERE start_time > ? AND start_time < ?) FROM appointments "
                       "WHERE deleted = 0"),
        analytics::bind(today, tomorrow));
    out.appointmentsToday = todayCount.isEmpty() ? 0 : static_cast<int>(cellInteger(todayCount.rows[0][0]));

    auto tallying = visitTally(db, trailing, now, tomorrow);
    out.recentVisits = co_await std::move(tallying);
    out.noShowRate = out.recentVisits.noShowRate();

    QList<PracticeWindow> windows;
    windows << mtd << prior << PracticeWindow{today, tomorrow};
    for (const StatementWindow &m : months)
        windows << windowOf(m);
    QStringList columns;
    QVariantList args;
    const QString charge = QStringLiteral("Charge");
    const QString payment = QStringLiteral("Payment");
    for (const PracticeWindow &w : windows)
        for (const QString *type : std::array<const QString *, 2>{&charge, &payment}) {
            columns << QStringLiteral("TOTAL(amount) FILTER (WHERE type = ? AND date >= ? AND date < ?)");
            args << *type << w.start << w.end;
        }
    const auto money = co_await analytics::fetch(db, QStringLiteral("SELECT %1 FROM ledger_entries AS ledger WHERE %2")
                                             .arg(columns.join(QStringLiteral(", ")),
                                                  countsTowardKpisSql(QStringLiteral("ledger"))),
                                         args);
    auto total = [&money](int column) { return money.isEmpty() ? 0.0 : cellReal(money.rows[0][column]); };
    out.productionMtd = total(0);
    out.collectionsMtd = total(1);
    out.productionPriorMtd = total(2);
    out.collectionsPriorMtd = total(3);
    out.productionToday = total(4);

    const QList<ArLedgerEntry> feed = co_await agingFeed(db);
    out.aging = ageReceivables(now, feed);
    out.outstanding = out.aging.total;

    for (int i = 0; i < months.size(); ++i) {
        MonthBucket b;
        if (jalali) {
            const JalaliYmd j = toJalali(months[i].start);
            b.year = j.year;
            b.month = j.month;
        } else {
            b.year = months[i].start.year();
            b.month = months[i].start.month();
        }
        b.production = total(6 + 2 * i);
        b.collections = total(7 + 2 * i);
        b.jalali = jalali;
        b.start = localMidnight(months[i].start);
        out.months << b;
    }

    const auto items = co_await analytics::fetch(db, 
        QStringLiteral("SELECT %1, treatment_plans.plan_date AS plan_date FROM treatment_plan_items INNER JOIN "
                       "treatment_plans ON treatment_plans.id = treatment_plan_items.plan_id WHERE "
                       "treatment_plan_items.deleted = 0 AND treatment_plans.deleted = 0 AND "
                       "treatment_plans.plan_date >= ? AND treatment_plans.plan_date < ?")
            .arg(db::aliasedColumnsSql(db::treatmentPlanItemsTable(), QStringLiteral("treatment_plan_items"))),
        analytics::bind(earliest, tomorrow));
    QList<TreatmentPlanItem> counted;
    const int planDate = items.columnIndex(QStringLiteral("plan_date"));
    for (int r = 0; r < items.size(); ++r)
        if (mtd.contains(QDateTime::fromSecsSinceEpoch(cellInteger(items.rows[r][planDate]))))
            counted << planItemOfRow(db::TableRow::fromResult(db::treatmentPlanItemsTable(), items, r,
                                                             QStringLiteral("treatment_plan_items")));
    out.acceptance = summarizeAcceptance(counted);
    out.acceptanceRate = out.acceptance.acceptanceRate();

    const auto lab = co_await analytics::fetch(db, QStringLiteral("SELECT status FROM lab_cases WHERE deleted = 0 AND status NOT "
                                                      "IN ('Received', 'Seated', 'Completed')"));
    for (const auto &row : lab.rows)
        if (LabCaseStatus::normalize(cellText(row[0])) == LabCaseStatus::sent)
            ++out.atLab;

    if (withRecallsDue) {
        OperationsService operations(db_, config_, clock_);
        auto reading = operations.recallsDue(false, now);
        const auto due = co_await std::move(reading);
        out.recallsDue = static_cast<int>(due.size());
    }
    co_return out;
}

QCoro::Task<QStringList> AnalyticsService::operatoriesInUse()
{
    const auto rs = co_await analytics::fetch(*db_, QStringLiteral("SELECT operatory_id FROM appointments WHERE deleted = 0"));
    QStringList out;
    QSet<QString> seen;
    for (const auto &row : rs.rows) {
        const QString chair = cellText(row[0]);
        if (!seen.contains(chair)) {
            seen.insert(chair);
            out << chair;
        }
    }
    co_return out;
}

QCoro::Task<QSet<QString>> AnalyticsService::procedureCodesInUse()
{
    const auto plans = co_await analytics::fetch(*db_, QStringLiteral("SELECT id FROM treatment_plans WHERE deleted = 0"));
    QStringList ids;
    for (const auto &row : plans.rows)
        ids << cellText(row[0]);
    QSet<QString> out;
    if (ids.isEmpty())
        co_return out;
    const SqlCondition ofPlans = analytics::inList(QStringLiteral("plan_id"), ids);
    const auto items = co_await analytics::fetch(*db_, 
        QStringLiteral("SELECT procedure_code FROM treatment_plan_items WHERE deleted = 0 AND ") + ofPlans.sql,
        ofPlans.args);
    for (const auto &row : items.rows) {
        const QString code = cellText(row[0]).trimmed();
        if (!code.isEmpty())
            out.insert(code);
    }
    co_return out;
}

Stream<QStringList> AnalyticsService::watchChecklistInputs() const
{
    return analytics::changesOfTables(
        *db_, {QStringLiteral("treatment_plans"), QStringLiteral("treatment_plan_items"), QStringLiteral("providers")});
}

} // namespace orvik
