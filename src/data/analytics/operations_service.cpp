#include "data/analytics/operations_service.h"

#include "data/analytics/analytics_service.h"
#include "data/analytics/analytics_sql.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/table/sql_value.h"
#include "data/local/table/statements.h"
#include "data/local/tables/appointment_requests_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/local/tables/patients_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/offline_lab_case_repository.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/patient_record_mapping.h"
#include "data/repositories/schedule_mapping.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/family_coverage.h"
#include "domain/use_cases/front_desk/birthdays.h"
#include "domain/use_cases/front_desk/no_show_worklist.h"
#include "domain/use_cases/lab/lab_case_status.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

namespace orvik {

using analytics::cellInteger;
using analytics::cellReal;
using analytics::cellText;
using analytics::fetch;
using analytics::inList;
using analytics::rowsOf;
using analytics::rowsOn;
using analytics::tableRowsOn;

namespace {
const QString kLive = QStringLiteral("deleted = 0");
const QString kUrgent = QStringLiteral("urgent");
constexpr qint64 kChasingWindowSecs = 14LL * 86400;

const QStringList kTodayTables{QStringLiteral("patients"),
                               QStringLiteral("providers"),
                               QStringLiteral("appointments"),
                               QStringLiteral("reminders"),
                               QStringLiteral("appointment_requests"),
                               QStringLiteral("inventory_items"),
                               QStringLiteral("lab_cases"),
                               QStringLiteral("patient_tags"),
                               QStringLiteral("patient_coverages"),
                               QStringLiteral("payer_contracts"),
                               QStringLiteral("families")};

QString liveAnd(const QString &condition)
{
    return kLive + QStringLiteral(" AND ") + condition;
}

// Appointment rows grouped per patient, each group in read order.
QHash<QString, QList<Appointment>> byPatient(const std::vector<db::TableRow> &rows)
{
    QHash<QString, QList<Appointment>> out;
    for (const auto &row : rows) {
        Appointment a = schedule_mapping::appointmentOf(row);
        out[a.patientId] << a;
    }
    return out;
}

// The ids as one bound JSON array, for "id IN (SELECT value FROM json_each(?))".
QString jsonIds(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
const QString kInIds = QStringLiteral(" IN (SELECT value FROM json_each(?))");

QDateTime storedTime(const QVariant &value)
{
    return QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::LocalTime);
}

// ---- reads on the database worker's connection, for jobs that run there whole ----

QString jsonOf(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The live patients among the ids, named.
QHash<QString, QString> namesOn(db::SqliteConnection &c, const QStringList &ids)
{
    const db::ResultSet rs = rowsOn(
        c, QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE deleted = 0 AND id") + kInIds, {jsonIds(ids)});
    QHash<QString, QString> out;
    out.reserve(rs.size());
    for (const auto &row : rs.rows)
        out.insert(cellText(row[0]), practiceDisplayName(cellText(row[1]), cellText(row[2])));
    return out;
}

// The ids among these of deleted patients or of patients outside the working set.
QSet<QString> offWorklistsOn(db::SqliteConnection &c, const QStringList &ids)
{
    const db::ResultSet rs =
        rowsOn(c, QStringLiteral("SELECT id, status, deleted FROM patients WHERE id") + kInIds, {jsonIds(ids)});
    QSet<QString> out;
    for (const auto &row : rs.rows)
        if (cellInteger(row[2]) != 0 || !PatientStatus::inWorkingSet(cellText(row[1])))
            out.insert(cellText(row[0]));
    return out;
}

// What each owing patient owes on charges older than `days`, in the feed's order.
QList<ArPatientOverdue> overdueOn(db::SqliteConnection &c, const QDateTime &at, int days)
{
    return overdueByPatient(AnalyticsService::agingFeedOn(c), at, days);
}

void sortByAmountOwed(QList<BalanceDue> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const BalanceDue &a, const BalanceDue &b) { return a.amount > b.amount; });
}

void sortByDue(QList<RecallCandidate> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const RecallCandidate &a, const RecallCandidate &b) { return a.due < b.due; });
}

struct Tally {
    double value = 0;
    double accepted = 0;
    QSet<QString> acceptedPlans;
};
struct Tallies {
    QStringList order;
    QHash<QString, Tally> byPatient;
};

// Planned, undeclined items of live plans not booked on a visit still on, summed per patient in item order.
Tallies backlogTallies(db::SqliteConnection &c)
{
    const db::ResultSet plans = rowsOn(c, QStringLiteral("SELECT id, patient_id FROM treatment_plans WHERE deleted = 0"));
    QHash<QString, QString> patientOfPlan;
    patientOfPlan.reserve(plans.size());
    for (const auto &row : plans.rows)
        patientOfPlan.insert(cellText(row[0]), cellText(row[1]));

    // Visits of a plan booked on an appointment that is still on (its visit status alone decides).
    const db::ResultSet bookedRows = rowsOn(c, QStringLiteral("SELECT plan_id, visit_number, visit_status FROM appointments "
                                                              "WHERE deleted = 0 AND plan_id IS NOT NULL AND "
                                                              "visit_number IS NOT NULL"));
    QSet<QString> booked;
    for (const auto &row : bookedRows.rows)
        if (!isTerminalVisitState(VisitStatus::normalize(cellText(row[2]))))
            booked.insert(cellText(row[0]) + QLatin1Char('\n') + QString::number(cellInteger(row[1])));

    const db::ResultSet items = rowsOn(c, QStringLiteral("SELECT plan_id, visit_number, acceptance, fee FROM "
                                                         "treatment_plan_items WHERE deleted = 0 AND status = 'Planned'"));
    Tallies t;
    for (const auto &row : items.rows) {
        const QString plan = cellText(row[0]);
        const auto owner = patientOfPlan.constFind(plan);
        if (owner == patientOfPlan.cend())
            continue;
        const QString acceptance = cellText(row[2]);
        if (acceptance == QStringLiteral("Declined"))
            continue;
        if (!booked.isEmpty() && booked.contains(plan + QLatin1Char('\n') + QString::number(cellInteger(row[1]))))
            continue;
        const QString &patient = *owner;
        if (!t.byPatient.contains(patient))
            t.order << patient;
        Tally &tally = t.byPatient[patient];
        const double fee = cellReal(row[3]);
        tally.value += fee;
        if (acceptance == QStringLiteral("Accepted")) {
            tally.accepted += fee;
            tally.acceptedPlans.insert(plan);
        }
    }
    return t;
}

// The tallied patients `keep` accepts, named, accepted value first, then the whole value.
QList<TreatmentBacklog> backlogOf(const Tallies &read, const std::function<bool(const QString &)> &keep,
                                  const std::function<QString(const QString &)> &nameOf)
{
    QList<TreatmentBacklog> out;
    for (const QString &p : read.order) {
        if (!keep(p))
            continue;
        const Tally t = read.byPatient.value(p);
        out << TreatmentBacklog{p, nameOf(p), t.value, t.accepted, static_cast<int>(t.acceptedPlans.size())};
    }
    std::stable_sort(out.begin(), out.end(), [](const TreatmentBacklog &a, const TreatmentBacklog &b) {
        if (a.acceptedValue != b.acceptedValue)
            return a.acceptedValue > b.acceptedValue;
        return a.value > b.value;
    });
    return out;
}

// What the recall and reactivation rules read of a live patient's visits.
struct VisitFacts {
    QString id;
    QString name;
    bool stillComing = false; // a live visit still coming on or after today
    std::optional<QDateTime> lastCompleted; // the latest live visit whose legacy status counts as completed
};

// The live patients whose status `accepts`, in table order, with their visit facts found in SQL. The
// stored spellings are few: the rules themselves sort them (each status, each status triple of the
// visits from today on), and only the spellings they accept are bound.
QList<VisitFacts> visitFactsOn(db::SqliteConnection &c, const QDateTime &today,
                               const std::function<bool(const QString &)> &accepts)
{
    QJsonArray statuses;
    for (const auto &row : rowsOn(c, QStringLiteral("SELECT DISTINCT IFNULL(status, '') FROM patients WHERE deleted = 0")).rows)
        if (accepts(cellText(row[0])))
            statuses.append(cellText(row[0]));
    QJsonArray coming;
    const db::ResultSet triples = rowsOn(c,
                                         QStringLiteral("SELECT DISTINCT IFNULL(status, ''), IFNULL(visit_status, ''), "
                                                        "IFNULL(confirmation_status, '') FROM appointments WHERE "
                                                        "deleted = 0 AND start_time >= ?"),
                                         analytics::bind(today));
    for (const auto &row : triples.rows)
        if (visitStillComing(cellText(row[2]), cellText(row[0]), today, today, cellText(row[1])))
            coming.append(QJsonArray{cellText(row[0]), cellText(row[1]), cellText(row[2])});
    QJsonArray completed;
    for (const auto &row : rowsOn(c, QStringLiteral("SELECT DISTINCT IFNULL(status, '') FROM appointments WHERE deleted = 0")).rows)
        if (VisitStatus::countsAsCompleted(cellText(row[0])))
            completed.append(cellText(row[0]));

    // A visit without a start reads as the epoch, as the visit rules read it.
    const db::ResultSet rs = rowsOn(
        c,
        QStringLiteral(
            "SELECT p.id, p.first_name, p.last_name, EXISTS (SELECT 1 FROM appointments AS a WHERE a.patient_id = p.id "
            "AND a.deleted = 0 AND a.start_time >= ?1 AND (IFNULL(a.status, ''), IFNULL(a.visit_status, ''), "
            "IFNULL(a.confirmation_status, '')) IN (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
            "json_extract(value, '$[2]') FROM json_each(?2))), (SELECT MAX(IFNULL(a.start_time, 0)) FROM appointments "
            "AS a WHERE a.patient_id = p.id AND a.deleted = 0 AND IFNULL(a.status, '') IN (SELECT value FROM "
            "json_each(?3))) FROM patients AS p WHERE p.deleted = 0 AND IFNULL(p.status, '') IN (SELECT value FROM "
            "json_each(?4)) ORDER BY p.rowid"),
        analytics::bind(today, jsonOf(coming), jsonOf(completed), jsonOf(statuses)));
    QList<VisitFacts> out;
    out.reserve(rs.size());
    for (const auto &row : rs.rows) {
        VisitFacts f{cellText(row[0]), practiceDisplayName(cellText(row[1]), cellText(row[2])), cellInteger(row[3]) != 0,
                     std::nullopt};
        if (!row[4].isNull())
            f.lastCompleted = storedTime(row[4]);
        out << std::move(f);
    }
    return out;
}

// Earlier dates first; entries without a date after the dated ones.
bool earlierPreferred(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (a && b)
        return *a < *b;
    return a.has_value() && !b.has_value();
}

WaitlistEntry waitlistEntryOf(const AppointmentRequest &r, QString name)
{
    return {r.id,
            r.patientId,
            r.contactName,
            r.contactInfo,
            std::move(name),
            r.reason,
            r.preferredDate,
            r.priority == kUrgent,
            r.source == QStringLiteral("public")};
}

QString requestName(const AppointmentRequest &r)
{
    return r.contactName.isEmpty() ? r.reason : r.contactName;
}

// One live-board stream: its flags and its change subscription, from listen to cancel.
struct TodayWatch {
    bool running = false;
    bool dirty = false;
    bool closed = false;
    Subscription changes;
    // Changes are let settle before a build: a burst (a pull's pages) makes one build, not one per write.
    std::unique_ptr<QTimer> settle;
    QElapsedTimer waitingSince;
    qint64 lastBuildMs = 0;
};
// A build waits for a quiet as long as the last build took (at least kBoardQuietMs) after the last change,
// so a burst that keeps coming is not read over and over, and at most kBoardLongestWaitMs after the first.
constexpr qint64 kBoardQuietMs = 100;
constexpr qint64 kBoardLongestWaitMs = 30000;

} // namespace

OperationsService::OperationsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock)
    : db_(std::move(db)), config_(config), clock_(clock)
{
}

QDateTime OperationsService::resolveNow(const QDateTime &now) const
{
    return (now.isValid() ? now : clock_.now()).toLocalTime();
}

QCoro::Task<QHash<QString, QString>> OperationsService::patientNames()
{
    auto reading = fetch(*db_, QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE deleted = 0"));
    const auto rs = co_await std::move(reading);
    QHash<QString, QString> out;
    out.reserve(rs.size());
    for (const auto &row : rs.rows)
        out.insert(cellText(row[0]), practiceDisplayName(cellText(row[1]), cellText(row[2])));
    co_return out;
}

QCoro::Task<QHash<QString, QString>> OperationsService::patientNames(QStringList ids)
{
    std::function<QHash<QString, QString>(db::SqliteConnection &)> work = [ids](db::SqliteConnection &c) {
        return namesOn(c, ids);
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QSet<QString>> OperationsService::notOnWorklists(QStringList ids)
{
    std::function<QSet<QString>(db::SqliteConnection &)> work = [ids](db::SqliteConnection &c) {
        return offWorklistsOn(c, ids);
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QSet<QString>> OperationsService::notOnWorklists()
{
    auto reading = fetch(*db_, QStringLiteral("SELECT id, status, deleted FROM patients"));
    const auto rs = co_await std::move(reading);
    QSet<QString> out;
    for (const auto &row : rs.rows)
        if (cellInteger(row[2]) != 0 || !PatientStatus::inWorkingSet(cellText(row[1])))
            out.insert(cellText(row[0]));
    co_return out;
}

QCoro::Task<QList<BalanceDue>> OperationsService::overdueBalances()
{
    auto reading = fetch(*db_, QStringLiteral("SELECT patient_id, type, amount FROM ledger_entries WHERE deleted = 0"));
    const auto rs = co_await std::move(reading);
    QStringList order;
    QHash<QString, double> sums;
    for (const auto &row : rs.rows) {
        const QString patient = cellText(row[0]);
        if (!sums.contains(patient))
            order << patient;
        const double amount = cellReal(row[2]);
        sums[patient] += cellText(row[1]) == QStringLiteral("Charge") ? amount : -amount;
    }
    QStringList owing;
    for (const QString &p : order)
        if (sums.value(p) > 0.01)
            owing << p;
    auto naming = patientNames(owing);
    const auto names = co_await std::move(naming);
    QList<BalanceDue> out;
    for (const QString &p : order)
        if (sums.value(p) > 0.01 && names.contains(p))
            out << BalanceDue{p, names.value(p), sums.value(p)};
    std::stable_sort(out.begin(), out.end(),
                     [](const BalanceDue &a, const BalanceDue &b) { return a.amount > b.amount; });
    co_return out;
}

QCoro::Task<QList<BalanceDue>> OperationsService::pastDueBalances(QDateTime now, std::optional<int> olderThanDays)
{
    const QDateTime at = resolveNow(now);
    const int limit = olderThanDays.value_or(config_.overdueBalanceDays);
    // the feed, its overdue sums, the names of those alone and the order, all on the database worker
    std::function<QList<BalanceDue>(db::SqliteConnection &)> work = [at, limit](db::SqliteConnection &c) {
        const QList<ArPatientOverdue> overdueList = overdueOn(c, at, limit);
        QStringList ids;
        for (const ArPatientOverdue &o : overdueList)
            ids << o.patientId;
        const QHash<QString, QString> names = namesOn(c, ids);
        QList<BalanceDue> out;
        for (const ArPatientOverdue &o : overdueList)
            out << BalanceDue{o.patientId, names.value(o.patientId, o.patientId), o.amount};
        sortByAmountOwed(out);
        return out;
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<TreatmentBacklog>> OperationsService::unscheduledTreatment()
{
    std::function<QList<TreatmentBacklog>(db::SqliteConnection &)> work = [](db::SqliteConnection &c) {
        const Tallies read = backlogTallies(c);
        const QHash<QString, QString> names = namesOn(c, read.order);
        const QSet<QString> off = offWorklistsOn(c, read.order);
        return backlogOf(read, [&](const QString &p) { return names.contains(p) && !off.contains(p); },
                         [&](const QString &p) { return names.value(p); });
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<RecallCandidate>> OperationsService::recallsDue(bool includeInactive, QDateTime now)
{
    const QDateTime at = resolveNow(now);
    const int months = config_.recallIntervalMonths;
    const QList<int> workingDays = config_.workingDays;
    std::function<QList<RecallCandidate>(db::SqliteConnection &)> work = [=](db::SqliteConnection &c) {
        const db::ResultSet reminders =
            rowsOn(c, QStringLiteral("SELECT patient_id, due_date FROM reminders WHERE deleted = 0 AND "
                                     "status = 'pending' AND type = 'recall'"));
        QHash<QString, QList<QDateTime>> reminderDues;
        for (const auto &row : reminders.rows) {
            const QString patient = cellText(row[0]);
            if (!patient.isEmpty())
                reminderDues[patient] << QDateTime::fromSecsSinceEpoch(cellInteger(row[1]));
        }
        const auto recalled = [includeInactive](const QString &status) { return recallsStatus(status, includeInactive); };
        QList<RecallCandidate> out;
        for (const VisitFacts &p : visitFactsOn(c, startOfLocalDay(at), recalled)) {
            if (p.stillComing)
                continue;
            const auto due = recallDueAfter(p.lastCompleted, months, at, workingDays);
            if (!due)
                continue;
            const QDateTime chaseFrom = due->due.addSecs(-kChasingWindowSecs);
            const QList<QDateTime> dues = reminderDues.value(p.id);
            const bool chasing =
                std::any_of(dues.begin(), dues.end(), [&](const QDateTime &d) { return d >= chaseFrom; });
            out << RecallCandidate{p.id, p.name, due->lastVisit, due->due, chasing};
        }
        sortByDue(out);
        return out;
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<ReactivationCandidate>> OperationsService::reactivationCandidates()
{
    const QDateTime now = resolveNow(QDateTime());
    const int months = config_.recallIntervalMonths;
    const QList<int> workingDays = config_.workingDays;
    const int overdueDays = config_.overdueBalanceDays;
    const std::optional<double> exam = config_.procedureCatalog.feeFor(QStringLiteral("D0120"));
    const std::optional<double> scaling = config_.procedureCatalog.feeFor(QStringLiteral("D1110"));

    // Every read, the three worklists' rules over them and the ranking run as one job on the database
    // worker; a patient is eligible when in the working set with no visit still coming.
    std::function<QList<ReactivationCandidate>(db::SqliteConnection &)> work = [=](db::SqliteConnection &c) {
        QHash<QString, QString> eligible;
        QList<RecallCandidate> recalls;
        const auto working = [](const QString &status) { return PatientStatus::inWorkingSet(status); };
        for (const VisitFacts &p : visitFactsOn(c, startOfLocalDay(now), working)) {
            if (p.stillComing)
                continue;
            eligible.insert(p.id, p.name);
            // the working set is the recall's own set when inactive patients are included
            if (const auto due = recallDueAfter(p.lastCompleted, months, now, workingDays))
                recalls << RecallCandidate{p.id, p.name, due->lastVisit, due->due, false};
        }
        sortByDue(recalls);
        const auto isEligible = [&](const QString &p) { return eligible.contains(p); };
        const QList<TreatmentBacklog> backlog =
            backlogOf(backlogTallies(c), isEligible, [&](const QString &p) { return eligible.value(p); });
        QList<BalanceDue> pastDue;
        for (const ArPatientOverdue &o : overdueOn(c, now, overdueDays))
            if (isEligible(o.patientId))
                pastDue << BalanceDue{o.patientId, eligible.value(o.patientId), o.amount};
        sortByAmountOwed(pastDue);

        QList<double> values;
        for (const TreatmentBacklog &b : backlog)
            values << b.value;
        for (const BalanceDue &b : pastDue)
            values << b.amount;
        const double visitValue = recallVisitValueFor(scaling, exam, values);

        QStringList order;
        QHash<QString, ReactivationCandidate> merged;
        auto merge = [&](const QString &patient, double unscheduled, double balance, int recallDays) {
            if (!merged.contains(patient)) {
                order << patient;
                merged.insert(patient, ReactivationCandidate{patient, eligible.value(patient), 0, 0, 0, visitValue});
            }
            ReactivationCandidate &m = merged[patient];
            m.unscheduled += unscheduled;
            m.balance += balance;
            if (recallDays != 0)
                m.recall = recallDays;
        };
        for (const TreatmentBacklog &b : backlog)
            merge(b.patientId, b.value, 0, 0);
        for (const BalanceDue &b : pastDue)
            merge(b.patientId, 0, b.amount, 0);
        for (const RecallCandidate &r : recalls)
            if (r.overdueDays(now) > 0)
                merge(r.patientId, 0, 0, r.overdueDays(now));

        QList<ReactivationCandidate> candidates;
        for (const QString &p : order)
            candidates << merged.value(p);
        return rankReactivation(candidates);
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

std::pair<int, int> OperationsService::reminderCounts(const QList<QDateTime> &dueDates, const QDateTime &now)
{
    return orvik::reminderCounts(dueDates, now);
}

QCoro::Task<TodayBoard> OperationsService::today(QDateTime now)
{
    const QDateTime at = resolveNow(now);
    db::AppDatabase &db = *db_;
    TodayBoard board;
    board.date = startOfLocalDay(at);
    const QDateTime dayEnd = localDayAfter(at, 1);

    // Only the day's patients are named: the rest of the clinic is never read for the board.
    auto patientReading = fetch(db,
                                QStringLiteral("SELECT id, first_name, last_name FROM patients WHERE deleted = 0 AND "
                                               "id IN (SELECT patient_id FROM appointments WHERE deleted = 0 AND "
                                               "start_time >= ? AND start_time < ?)"),
                                analytics::bind(board.date, dayEnd));
    const auto patientRows = co_await std::move(patientReading);
    QHash<QString, QString> names;
    for (const auto &row : patientRows.rows)
        names.insert(cellText(row[0]), practiceDisplayName(cellText(row[1]), cellText(row[2])));

    auto providerReading = fetch(db, QStringLiteral("SELECT id, name FROM providers WHERE deleted = 0"));
    const auto providerRows = co_await std::move(providerReading);
    QHash<QString, QString> providers;
    for (const auto &row : providerRows.rows)
        providers.insert(cellText(row[0]), cellText(row[1]));

    auto dayReading = rowsOf(db, db::appointmentsTable(), liveAnd(QStringLiteral("start_time >= ? AND start_time < ?")),
                             {board.date, dayEnd}, QStringLiteral("start_time ASC"));
    const auto dayRows = co_await std::move(dayReading);
    QStringList onSchedule;
    QSet<QString> seen;
    for (const auto &row : dayRows) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        std::optional<QString> provider;
        if (a.providerId && providers.contains(*a.providerId))
            provider = providers.value(*a.providerId);
        board.appointments << TodayAppointment{a.id,
                                               a.patientId,
                                               names.value(a.patientId, a.patientId),
                                               a.operatoryId,
                                               a.status,
                                               a.startTime,
                                               a.visitStatus,
                                               a.confirmationStatus,
                                               a.arrivedAt,
                                               provider,
                                               a.seriesId};
        if (!seen.contains(a.patientId)) {
            seen.insert(a.patientId);
            onSchedule << a.patientId;
        }
    }

    db::Statement reminderSelect{
        QStringLiteral("SELECT due_date FROM reminders WHERE deleted = 0 AND status = 'pending' AND "
                       "NOT (channel = 'email' AND email_sent_at IS NOT NULL)"),
        {},
        {}};
    std::function<std::pair<int, int>(const db::ResultSet &)> countReminders = [at](const db::ResultSet &rs) {
        QList<QDateTime> dues;
        dues.reserve(rs.size());
        for (const auto &row : rs.rows)
            dues << QDateTime::fromSecsSinceEpoch(cellInteger(row[0]));
        return orvik::reminderCounts(dues, at);
    };
    auto reminderReading = db.readMapped<std::pair<int, int>>(std::move(reminderSelect), std::move(countReminders));
    std::tie(board.remindersDueToday, board.overdueReminders) = co_await std::move(reminderReading);

    auto requestReading = fetch(db,
                                QStringLiteral("SELECT patient_id, priority FROM appointment_requests WHERE "
                                               "deleted = 0 AND status = 'waiting'"));
    const auto requestRows = co_await std::move(requestReading);
    QStringList requesters;
    for (const auto &row : requestRows.rows)
        if (const QString patient = cellText(row[0]); !patient.isEmpty())
            requesters << patient;
    auto excluding = notOnWorklists(requesters);
    const auto off = co_await std::move(excluding);
    for (const auto &row : requestRows.rows) {
        const QString patient = cellText(row[0]);
        if (!patient.isEmpty() && off.contains(patient))
            continue;
        ++board.waitingRequests;
        if (cellText(row[1]) == kUrgent)
            ++board.urgentRequests;
    }

    auto stockReading =
        fetch(db, QStringLiteral("SELECT quantity, reorder_level FROM inventory_items WHERE deleted = 0"));
    const auto stockRows = co_await std::move(stockReading);
    for (const auto &row : stockRows.rows) {
        const qint64 level = cellInteger(row[1]);
        if (level > 0 && cellInteger(row[0]) <= level)
            ++board.lowStockItems;
    }

    auto recallReading = recallsDue(false, at);
    board.recallsDue = static_cast<int>((co_await std::move(recallReading)).size());
    auto unconfirmedReading = upcomingUnconfirmed(at);
    const auto unconfirmed = co_await std::move(unconfirmedReading);
    board.unconfirmedSoon = static_cast<int>(unconfirmed.size());
    board.declinedSoon = static_cast<int>(std::count_if(unconfirmed.begin(), unconfirmed.end(), [](const auto &u) {
        return u.confirmation == ConfirmationStatus::declined;
    }));
    auto labReading = labCasesDue(at);
    board.labCasesDue = static_cast<int>((co_await std::move(labReading)).size());

    // The birthday rule over the two fields it reads, on the database worker.
    db::Statement birthdaySelect{
        QStringLiteral("SELECT date_of_birth, status FROM patients WHERE deleted = 0 AND date_of_birth IS NOT NULL"),
        {},
        {}};
    const bool jalali = jalaliBirthdays(config_.defaultLocale);
    std::function<int(const db::ResultSet &)> countBirthdays = [jalali, at](const db::ResultSet &rs) {
        QList<Patient> born;
        born.reserve(rs.size());
        for (const auto &row : rs.rows) {
            Patient p;
            p.dateOfBirth = storedTime(row[0]);
            p.status = PatientStatus::normalize(cellText(row[1]));
            born << p;
        }
        return static_cast<int>(upcomingBirthdays(born, jalali, at).size());
    };
    auto birthdayReading = db.readMapped<int>(std::move(birthdaySelect), std::move(countBirthdays));
    board.birthdaysSoon = co_await std::move(birthdayReading);

    if (!onSchedule.isEmpty()) {
        const auto ofDay = inList(QStringLiteral("patient_id"), onSchedule);
        auto tagReading = rowsOf(db, db::patientTagsTable(), liveAnd(ofDay.sql), ofDay.args);
        const auto tagRows = co_await std::move(tagReading);
        for (const auto &row : tagRows) {
            PatientTag tag = patient_record_mapping::tagOf(row);
            board.tagsByPatient[tag.patientId] << tag;
        }

        // The coverage badges, read and worked out in one job on the database worker.
        const QDateTime dayStart = startOfLocalDay(at);
        std::function<QHash<QString, CoverageBadge>(db::SqliteConnection &)> badgesOf =
            [ofDay, dayStart, onSchedule](db::SqliteConnection &c) {
                QHash<QString, CoverageBadge> badges;
                QVariantList args = analytics::bind(dayStart);
                args << ofDay.args;
                const auto coverageRows = tableRowsOn(
                    c, db::patientCoveragesTable(),
                    liveAnd(QStringLiteral("active = 1 AND (expiry_date IS NULL OR expiry_date >= ?) AND (%1 OR "
                                           "covers_family = 1)")
                                .arg(ofDay.sql)),
                    args);
                if (coverageRows.empty())
                    return badges;
                QList<PayerContract> contracts;
                for (const auto &row : tableRowsOn(c, db::payerContractsTable(), kLive))
                    contracts << billing_mapping::contractOf(row);
                QList<PatientCoverage> coverages;
                for (const auto &row : coverageRows)
                    coverages << billing_mapping::coverageOf(row);

                // The families of the day's patients and of the holders, the only ones the badges look at.
                QStringList familyReaders = onSchedule;
                for (const PatientCoverage &cv : coverages)
                    familyReaders << cv.patientId;
                const db::ResultSet familyOfRows = rowsOn(
                    c, QStringLiteral("SELECT id, family_id FROM patients WHERE deleted = 0 AND id") + kInIds,
                    {jsonIds(familyReaders)});
                QHash<QString, std::optional<QString>> familyOfPatient;
                for (const auto &row : familyOfRows.rows)
                    familyOfPatient.insert(cellText(row[0]), analytics::cellTextOrNull(row[1]));
                QStringList familyIds;
                QSet<QString> seenFamilies;
                for (const PatientCoverage &cv : coverages) {
                    const auto family = familyOfPatient.value(cv.patientId);
                    if (family && !family->isEmpty() && !seenFamilies.contains(*family)) {
                        seenFamilies.insert(*family);
                        familyIds << *family;
                    }
                }
                QHash<QString, std::optional<QString>> headOf;
                if (!familyIds.isEmpty()) {
                    const auto ofFamilies = inList(QStringLiteral("id"), familyIds);
                    for (const auto &row : tableRowsOn(c, db::familiesTable(), liveAnd(ofFamilies.sql), ofFamilies.args))
                        headOf.insert(row.text(QStringLiteral("id")),
                                      row.textOrNull(QStringLiteral("head_of_household_patient_id")));
                }
                // A holder's family counts for family-wide policies only when the holder heads it.
                QHash<QString, QString> headFamilyOf;
                for (const PatientCoverage &cv : coverages) {
                    const auto family = familyOfPatient.value(cv.patientId);
                    if (family && !family->isEmpty() && familyPolicyReachesHousehold(headOf.value(*family), cv.patientId))
                        headFamilyOf.insert(cv.patientId, *family);
                }
                for (const QString &patient : onSchedule) {
                    const QList<PatientCoverage> applying =
                        effectiveCoverages(coverages, familyOfPatient.value(patient), headFamilyOf, patient);
                    if (const auto badge = coverageBadgeFor(applying, contracts))
                        badges.insert(patient, *badge);
                }
                return badges;
            };
        auto badgeReading = db.readOnWorker(std::move(badgesOf));
        board.coverageBadges = co_await std::move(badgeReading);
    }

    InsuranceExpiryWorklist expiry(db_);
    auto expiryReading = expiry.list(board.date);
    board.insuranceExpiring = static_cast<int>((co_await std::move(expiryReading)).size());
    co_return board;
}

Stream<TodayBoard> OperationsService::watchToday()
{
    const OperationsService self = *this;
    return Stream<TodayBoard>([self](Stream<TodayBoard>::OnData onData, Stream<TodayBoard>::OnError onError) {
        auto watch = std::make_shared<TodayWatch>();
        auto service = std::make_shared<OperationsService>(self);
        auto refresh = std::make_shared<std::function<void()>>();
        std::weak_ptr<TodayWatch> weak = watch;
        *refresh = [weak, service, onData, onError] {
            auto w = weak.lock();
            if (!w || w->closed)
                return;
            if (w->running) {
                w->dirty = true;
                return;
            }
            w->running = true;
            auto loop = [](std::shared_ptr<TodayWatch> state, std::shared_ptr<OperationsService> operations,
                           Stream<TodayBoard>::OnData deliver, Stream<TodayBoard>::OnError fail) -> QCoro::Task<> {
                do {
                    state->dirty = false;
                    try {
                        QElapsedTimer took;
                        took.start();
                        auto building = operations->today(QDateTime());
                        const TodayBoard board = co_await std::move(building);
                        state->lastBuildMs = took.elapsed();
                        if (state->closed)
                            break;
                        deliver(board);
                    } catch (...) {
                        if (!state->closed)
                            fail(std::current_exception());
                        break;
                    }
                } while (state->dirty && !state->closed);
                state->running = false;
            };
            auto task = loop(w, service, onData, onError);
            Q_UNUSED(task);
        };
        (*refresh)();
        watch->settle = std::make_unique<QTimer>();
        watch->settle->setSingleShot(true);
        QObject::connect(watch->settle.get(), &QTimer::timeout, [weak, refresh] {
            if (auto w = weak.lock())
                w->waitingSince.invalidate();
            (*refresh)();
        });
        watch->changes =
            analytics::changesOfTables(*service->db_, kTodayTables).listen([weak, refresh](const QStringList &) {
                auto w = weak.lock();
                if (!w || w->closed)
                    return;
                if (!w->waitingSince.isValid())
                    w->waitingSince.start();
                const qint64 waited = w->waitingSince.elapsed();
                if (waited >= kBoardLongestWaitMs) {
                    w->settle->stop();
                    w->waitingSince.invalidate();
                    (*refresh)();
                    return;
                }
                const qint64 quiet = std::max(kBoardQuietMs, w->lastBuildMs);
                w->settle->start(static_cast<int>(std::min(quiet, kBoardLongestWaitMs - waited)));
            });
        return Subscription([watch] {
            watch->closed = true;
            watch->changes.cancel();
            watch->settle.reset();
        });
    });
}

QCoro::Task<QList<UnconfirmedAppointment>> OperationsService::upcomingUnconfirmed(QDateTime now)
{
    const QDateTime at = resolveNow(now);
    db::AppDatabase &db = *db_;
    auto visitReading = rowsOf(db, db::appointmentsTable(), liveAnd(QStringLiteral("start_time > ? AND start_time < ?")),
                               analytics::bind(at, localDayAfter(at, 4)));
    const auto rows = co_await std::move(visitReading);
    QStringList visitors;
    for (const auto &row : rows)
        visitors << row.text(QStringLiteral("patient_id"));
    auto patientReading = fetch(db,
                                QStringLiteral("SELECT id, first_name, last_name, phone_number FROM patients WHERE "
                                               "deleted = 0 AND id")
                                    + kInIds,
                                {jsonIds(visitors)});
    const auto patientRows = co_await std::move(patientReading);
    QHash<QString, QString> names;
    QHash<QString, QString> phones;
    for (const auto &row : patientRows.rows) {
        const QString id = cellText(row[0]);
        names.insert(id, practiceDisplayName(cellText(row[1]), cellText(row[2])));
        const QString phone = cellText(row[3]).trimmed();
        if (!phone.isEmpty())
            phones.insert(id, phone);
    }
    QList<UnconfirmedAppointment> out;
    for (const auto &row : rows) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        const QString state = practiceVisitState(a);
        if (isTerminalVisitState(state) || state == VisitStatus::arrived || state == VisitStatus::inChair)
            continue;
        const QString confirmation = ConfirmationStatus::effective(a.confirmationStatus, state);
        if (confirmation == ConfirmationStatus::confirmed)
            continue;
        std::optional<QString> phone;
        if (phones.contains(a.patientId))
            phone = phones.value(a.patientId);
        out << UnconfirmedAppointment{a.id, a.patientId, names.value(a.patientId), a.startTime, confirmation, phone};
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.startTime < b.startTime; });
    co_return out;
}

QCoro::Task<QList<LabCaseDue>> OperationsService::labCasesDue(QDateTime now)
{
    const QDateTime at = resolveNow(now);
    auto caseReading = rowsOf(*db_, db::labCasesTable(),
                              liveAnd(QStringLiteral("status NOT IN ('Received', 'Seated', 'Completed') AND "
                                                     "expected_return_date < ?")),
                              {localDayAfter(at, 8)});
    const auto rows = co_await std::move(caseReading);
    QStringList ids;
    for (const auto &row : rows)
        ids << row.text(QStringLiteral("patient_id"));
    auto naming = patientNames(ids);
    const auto names = co_await std::move(naming);
    auto excluding = notOnWorklists(ids);
    const auto off = co_await std::move(excluding);
    QList<LabCaseDue> out;
    for (const auto &row : rows) {
        const LabCase c = labCaseOfRow(row);
        if (LabCaseStatus::normalize(c.status) != LabCaseStatus::sent || off.contains(c.patientId))
            continue;
        out << LabCaseDue{c, names.value(c.patientId)};
    }
    std::sort(out.begin(), out.end(), [](const LabCaseDue &a, const LabCaseDue &b) {
        if (a.labCase.expectedReturnDate != b.labCase.expectedReturnDate)
            return a.labCase.expectedReturnDate < b.labCase.expectedReturnDate;
        return a.labCase.id < b.labCase.id;
    });
    co_return out;
}

QCoro::Task<QList<WaitlistEntry>> OperationsService::waitlist()
{
    auto reading = rowsOf(*db_, db::appointmentRequestsTable(), liveAnd(QStringLiteral("status = 'waiting'")));
    const auto rows = co_await std::move(reading);
    auto naming = patientNames();
    const auto names = co_await std::move(naming);
    auto excluding = notOnWorklists();
    const auto off = co_await std::move(excluding);
    QList<WaitlistEntry> out;
    for (const auto &row : rows) {
        const AppointmentRequest r = schedule_mapping::requestOf(row);
        if (!r.patientId.isEmpty() && off.contains(r.patientId))
            continue;
        out << waitlistEntryOf(r, r.patientId.isEmpty() ? requestName(r) : names.value(r.patientId, r.patientId));
    }
    std::stable_sort(out.begin(), out.end(), [](const WaitlistEntry &a, const WaitlistEntry &b) {
        if (a.urgent != b.urgent)
            return a.urgent;
        return earlierPreferred(a.preferredDate, b.preferredDate);
    });
    co_return out;
}

QCoro::Task<QList<WaitlistEntry>> OperationsService::leads()
{
    auto reading = rowsOf(*db_, db::appointmentRequestsTable(),
                          liveAnd(QStringLiteral("status = 'waiting' AND source = 'public' AND patient_id = ''")));
    const auto rows = co_await std::move(reading);
    QList<WaitlistEntry> out;
    for (const auto &row : rows) {
        const AppointmentRequest r = schedule_mapping::requestOf(row);
        WaitlistEntry e = waitlistEntryOf(r, requestName(r));
        e.lead = true;
        out << e;
    }
    std::stable_sort(out.begin(), out.end(), [](const WaitlistEntry &a, const WaitlistEntry &b) {
        return earlierPreferred(a.preferredDate, b.preferredDate);
    });
    co_return out;
}

QCoro::Task<QList<NoShowCandidate>> OperationsService::recentNoShows()
{
    const QDateTime now = resolveNow(QDateTime());
    auto reading = rowsOf(*db_, db::appointmentsTable(), kLive);
    const auto rows = co_await std::move(reading);
    QList<NoShowAppt> appts;
    appts.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        appts << NoShowAppt{row.text(QStringLiteral("patient_id")), row.text(QStringLiteral("id")),
                            row.dateTime(QStringLiteral("start_time")), row.text(QStringLiteral("status")),
                            row.text(QStringLiteral("confirmation_status"))};
    auto naming = patientNames();
    const auto names = co_await std::move(naming);
    QList<NoShowCandidate> out;
    for (const RecentNoShow &n : selectRecentNoShows(appts, now))
        out << NoShowCandidate{n.patientId, names.value(n.patientId), n.missedDate};
    co_return out;
}

QHash<QString, QStringList> OperationsService::expiringFamilyMembersComing(const QList<ExpiringCoverage> &list)
{
    QHash<QString, QStringList> out;
    for (const ExpiringCoverage &e : list)
        if (!e.membersComing.isEmpty())
            out.insert(e.coverage.id, e.membersComing);
    return out;
}

QCoro::Task<PatientDerivedStates> OperationsService::patientDerivedStates()
{
    const QDateTime now = resolveNow(QDateTime());
    const int recallMonths = config_.recallIntervalMonths;
    const auto workingDays = config_.workingDays;
    // The reads and the rules over every patient run on the worker as one job: at a large clinic they cost
    // hundreds of milliseconds, which the UI thread would otherwise spend frozen.
    std::function<PatientDerivedStates(db::SqliteConnection &)> work = [now, recallMonths,
                                                                        workingDays](db::SqliteConnection &c) {
        const QDateTime today = startOfLocalDay(now);
        const db::ResultSet patients = rowsOn(c, QStringLiteral("SELECT id, status, created_at FROM patients WHERE deleted = 0"));
        const std::vector<db::TableRow> visitRows = tableRowsOn(c, db::appointmentsTable(), kLive);
        QSet<QString> completed;
        QSet<QString> upcoming;
        for (const auto &row : visitRows) {
            const Appointment a = schedule_mapping::appointmentOf(row);
            if (isCompletedVisit(a))
                completed.insert(a.patientId);
            if (isUpcomingVisit(a, today))
                upcoming.insert(a.patientId);
        }
        const auto visits = byPatient(visitRows);
        PatientDerivedStates out;
        for (const auto &row : patients.rows) {
            const QString id = cellText(row[0]);
            if (isNewPatient(QDateTime::fromSecsSinceEpoch(cellInteger(row[2])), now, completed.contains(id),
                             upcoming.contains(id)))
                out.newIds.insert(id);
            if (recallDueFor(visits.value(id), recallMonths, now, cellText(row[1]), workingDays))
                out.recallDueIds.insert(id);
        }
        const db::ResultSet plans = rowsOn(c, QStringLiteral("SELECT patient_id, status FROM treatment_plans WHERE deleted = 0"));
        for (const auto &row : plans.rows)
            if (planUnderway(cellText(row[1])))
                out.inTreatmentIds.insert(cellText(row[0]));
        return out;
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<PatientDerivedState> OperationsService::derivedStateFor(QString patientId)
{
    const QDateTime now = resolveNow(QDateTime());
    const QDateTime today = startOfLocalDay(now);
    db::AppDatabase &db = *db_;
    PatientDerivedState out;
    auto patientReading =
        fetch(db, QStringLiteral("SELECT status, created_at FROM patients WHERE deleted = 0 AND id = ?"),
              analytics::bind(patientId));
    const auto patient = co_await std::move(patientReading);
    if (patient.isEmpty())
        co_return out;
    auto visitReading =
        rowsOf(db, db::appointmentsTable(), liveAnd(QStringLiteral("patient_id = ?")), analytics::bind(patientId));
    const auto visitRows = co_await std::move(visitReading);
    QList<Appointment> visits;
    bool completed = false;
    bool upcoming = false;
    for (const auto &row : visitRows) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        completed = completed || isCompletedVisit(a);
        upcoming = upcoming || isUpcomingVisit(a, today);
        visits << a;
    }
    out.isNew = isNewPatient(QDateTime::fromSecsSinceEpoch(cellInteger(patient.rows[0][1])), now, completed, upcoming);
    auto planReading =
        fetch(db, QStringLiteral("SELECT status FROM treatment_plans WHERE deleted = 0 AND patient_id = ?"),
              analytics::bind(patientId));
    const auto plans = co_await std::move(planReading);
    out.isInTreatment = std::any_of(plans.rows.begin(), plans.rows.end(),
                                    [](const auto &row) { return planUnderway(cellText(row[0])); });
    out.isRecallDue =
        recallDueFor(visits, config_.recallIntervalMonths, now, cellText(patient.rows[0][0]), config_.workingDays)
            .has_value();
    co_return out;
}

Stream<QStringList> OperationsService::watchHomeSignals() const
{
    return analytics::changesOfTables(
        *db_,
        {QStringLiteral("appointments"), QStringLiteral("appointment_requests"), QStringLiteral("reminders"),
         QStringLiteral("patients"), QStringLiteral("providers"), QStringLiteral("ledger_entries"),
         QStringLiteral("treatment_plans"), QStringLiteral("treatment_plan_items"), QStringLiteral("patient_alerts"),
         QStringLiteral("lab_cases"), QStringLiteral("patient_tags"), QStringLiteral("inventory_items"),
         QStringLiteral("clinic_settings")});
}

Stream<QStringList> OperationsService::watchPatientListSignals() const
{
    return analytics::changesOfTables(*db_,
                                      {QStringLiteral("appointments"), QStringLiteral("appointment_requests"),
                                       QStringLiteral("reminders"), QStringLiteral("treatment_plans"),
                                       QStringLiteral("patient_tags")});
}

Stream<QStringList> OperationsService::watchPatientProfileSignals() const
{
    return analytics::changesOfTables(*db_,
                                      {QStringLiteral("appointments"), QStringLiteral("ledger_entries"),
                                       QStringLiteral("treatment_plans"), QStringLiteral("treatment_plan_items"),
                                       QStringLiteral("insurance_claims"), QStringLiteral("reminders")});
}

} // namespace orvik
