#include "data/analytics/reports_service.h"

#include "core/text/text_search.h"
#include "data/analytics/analytics_service.h"
#include "data/analytics/analytics_sql.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/table/statements.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/repositories/inventory_ledger_store.h"
#include "data/repositories/offline_treatment_plan_repository.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/patient_tag.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/visit_tally.h"
#include "domain/use_cases/inventory/stock_balance.h"

#include <QRegularExpression>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace orvik {

using analytics::cellInteger;
using analytics::cellReal;
using analytics::cellText;
using analytics::fetch;

namespace {
const QString kUnassigned = QStringLiteral("Unassigned");
const QString kNoName = QStringLiteral("—");

// Larger values first, then the names in collated order; ties keep their order. Each name's collation
// key is made once, not once per comparison.
template <class Row, class Key>
void sortByCollated(QList<Row> &rows, Key key)
{
    using Value = std::decay_t<decltype(key(rows.front()).first)>;
    struct Keyed {
        Value value;
        QString collated;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto k = key(rows.at(i));
        keyed.push_back(Keyed{k.first, collationKey(k.second), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.value != b.value)
            return a.value > b.value;
        return a.collated.compare(b.collated) < 0;
    });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const Keyed &k : keyed)
        sorted << std::move(rows[k.index]);
    rows = std::move(sorted);
}

// Keys in order of first appearance with their accumulated value.
template <class V>
struct Groups {
    QStringList order;
    QHash<QString, V> byKey;
    V &at(const QString &key)
    {
        if (!byKey.contains(key))
            order << key;
        return byKey[key];
    }
};
} // namespace

double ArAgingReport::sumOf(double (*part)(const ArAgingRow &)) const
{
    double sum = 0;
    for (const ArAgingRow &r : rows)
        sum += part(r);
    return sum;
}

double ArAgingReport::totalCurrent() const
{
    return sumOf([](const ArAgingRow &r) { return r.current; });
}

double ArAgingReport::total30() const
{
    return sumOf([](const ArAgingRow &r) { return r.days30; });
}

double ArAgingReport::total60() const
{
    return sumOf([](const ArAgingRow &r) { return r.days60; });
}

double ArAgingReport::total90() const
{
    return sumOf([](const ArAgingRow &r) { return r.days90; });
}

double ArAgingReport::grandTotal() const
{
    return sumOf([](const ArAgingRow &r) { return r.total(); });
}

double AppointmentOutcomes::noShowRate() const
{
    const int due = completed + noShows + openPast;
    return due == 0 ? 0.0 : static_cast<double>(noShows) / due;
}

ReportsService::ReportsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock)
    : db_(std::move(db)), config_(config), clock_(clock)
{
}

QCoro::Task<QHash<QString, ReportsService::ProviderInfo>> ReportsService::providers()
{
    auto reading = fetch(*db_, QStringLiteral("SELECT id, name, deleted FROM providers"));
    const auto rs = co_await std::move(reading);
    QHash<QString, ProviderInfo> out;
    for (const auto &row : rs.rows)
        out.insert(cellText(row[0]), ProviderInfo{cellText(row[1]), cellInteger(row[2]) != 0});
    co_return out;
}

ReportsService::ProviderInfo ReportsService::providerOf(const QHash<QString, ProviderInfo> &providers,
                                                        const QString &id)
{
    if (id.isEmpty())
        return {kUnassigned, false};
    return providers.value(id, ProviderInfo{QString(), true});
}

QCoro::Task<QSet<QString>> ReportsService::reversedIds()
{
    auto reading =
        fetch(*db_, QStringLiteral("SELECT id FROM ledger_entries WHERE deleted = 0 AND SUBSTR(id, 1, 4) = 'rev-'"));
    const auto rs = co_await std::move(reading);
    QStringList ids;
    for (const auto &row : rs.rows)
        ids << cellText(row[0]);
    co_return AnalyticsService::reversedIds(ids);
}

QCoro::Task<QList<ProviderProductionRow>> ReportsService::providerProduction(QDateTime from, QDateTime to)
{
    auto reading = fetch(*db_,
                         QStringLiteral("SELECT id, provider_id, amount FROM ledger_entries WHERE deleted = 0 AND "
                                        "type = 'Charge' AND date >= ? AND date < ?"),
                         analytics::bind(from, to));
    const auto charges = co_await std::move(reading);
    auto providerReading = providers();
    const auto known = co_await std::move(providerReading);
    auto reversedReading = reversedIds();
    const auto reversed = co_await std::move(reversedReading);

    Groups<ProviderProductionRow> groups;
    for (const auto &row : charges.rows) {
        if (reversed.contains(cellText(row[0])))
            continue;
        const QString provider = cellText(row[1]);
        ProviderProductionRow &g = groups.at(provider);
        g.production += cellReal(row[2]);
        ++g.chargeCount;
    }
    QList<ProviderProductionRow> out;
    for (const QString &key : groups.order) {
        ProviderProductionRow r = groups.byKey.value(key);
        const ProviderInfo info = providerOf(known, key);
        r.providerId = key;
        r.name = info.name;
        r.removed = info.removed;
        out << r;
    }
    sortByCollated(out, [](const ProviderProductionRow &r) { return std::make_pair(r.production, r.name); });
    co_return out;
}

QCoro::Task<QList<ProcedureProductionRow>> ReportsService::productionByProcedure(QDateTime from, QDateTime to)
{
    auto reading = fetch(*db_,
                         QStringLiteral("SELECT ledger_entries.id, ledger_entries.amount, ledger_entries.description, "
                                        "treatment_plan_items.procedure_code, treatment_plan_items.description FROM "
                                        "ledger_entries LEFT OUTER JOIN treatment_plan_items ON SUBSTR(ledger_entries.id, "
                                        "1, 3) = 'tp-' AND treatment_plan_items.id = SUBSTR(ledger_entries.id, 4) WHERE "
                                        "ledger_entries.deleted = 0 AND ledger_entries.type = 'Charge' AND "
                                        "ledger_entries.date >= ? AND ledger_entries.date < ?"),
                         analytics::bind(from, to));
    const auto charges = co_await std::move(reading);
    auto reversedReading = reversedIds();
    const auto reversed = co_await std::move(reversedReading);

    Groups<ProcedureProductionRow> groups;
    for (const auto &row : charges.rows) {
        if (reversed.contains(cellText(row[0])))
            continue;
        QString code = cellText(row[3]).trimmed();
        if (code == QStringLiteral("CUSTOM"))
            code.clear();
        QString name = procedureReportName(cellText(row[2]));
        if (name.isEmpty())
            name = procedureReportName(cellText(row[4]));
        if (name.isEmpty())
            name = kNoName;
        // A code group and a name group never merge.
        const QString key = code.isEmpty() ? QStringLiteral("name:") + collationKey(name) : QStringLiteral("code:") + code;
        const bool first = !groups.byKey.contains(key);
        ProcedureProductionRow &g = groups.at(key);
        if (first) {
            g.code = code;
            g.name = name;
        }
        g.production += cellReal(row[1]);
        ++g.chargeCount;
    }
    QList<ProcedureProductionRow> out;
    for (const QString &key : groups.order)
        out << groups.byKey.value(key);
    sortByCollated(out, [](const ProcedureProductionRow &r) { return std::make_pair(r.production, r.name); });
    co_return out;
}

QCoro::Task<DailyProductionReport> ReportsService::dailyProduction(QDateTime day)
{
    DailyProductionReport out;
    const QDateTime start = startOfLocalDay(day);
    const QDateTime end = localDayAfter(day, 1);
    out.day = start;
    auto tallying = AnalyticsService::visitTally(*db_, start, end, end);
    const VisitTally tally = co_await std::move(tallying);
    out.visits = tally.visits();
    out.completed = tally.completed;
    out.noShows = tally.noShow;
    out.cancelled = tally.cancelled;

    auto reading = fetch(*db_,
                         QStringLiteral("SELECT id, type, amount FROM ledger_entries WHERE deleted = 0 AND date >= ? "
                                        "AND date < ?"),
                         analytics::bind(start, end));
    const auto rows = co_await std::move(reading);
    auto reversedReading = reversedIds();
    const auto reversed = co_await std::move(reversedReading);
    for (const auto &row : rows.rows) {
        const QString id = cellText(row[0]);
        if (id.startsWith(QStringLiteral("rev-")) || reversed.contains(id))
            continue;
        const QString type = cellText(row[1]);
        if (type == QStringLiteral("Charge"))
            out.production += cellReal(row[2]);
        else if (type == QStringLiteral("Payment"))
            out.collections += cellReal(row[2]);
    }
    auto newReading = AnalyticsService::newPatientsIn(*db_, start, end);
    out.newPatients = static_cast<int>((co_await std::move(newReading)).size());
    co_return out;
}

QCoro::Task<ArAgingReport> ReportsService::arAging()
{
    ArAgingReport out;
    out.asOf = clock_.now().toLocalTime();
    // The aging, the names of the patients aged and the report's order, as one job on the database worker.
    const QDateTime asOf = out.asOf;
    std::function<QList<ArAgingRow>(db::SqliteConnection &)> work = [asOf](db::SqliteConnection &c) {
        QHash<QString, QString> nameOf;
        const QList<ArPatientAging> aged = ageReceivablesByPatient(AnalyticsService::agingFeedOn(c, &nameOf), asOf);
        QList<ArAgingRow> rows;
        rows.reserve(aged.size());
        for (const ArPatientAging &a : aged)
            rows << ArAgingRow{a.patientId, nameOf.value(a.patientId, a.patientId), a.current, a.days31to60,
                               a.days61to90, a.over90};
        sortByCollated(rows, [](const ArAgingRow &r) { return std::make_pair(r.total(), r.name); });
        return rows;
    };
    auto building = db_->readOnWorker(std::move(work));
    out.rows = co_await std::move(building);
    co_return out;
}

QCoro::Task<QList<ProviderUtilizationRow>> ReportsService::providerUtilizationRange(QDateTime from, QDateTime to)
{
    const QDateTime now = clock_.now().toLocalTime();
    auto reading = fetch(*db_,
                         QStringLiteral("SELECT provider_id, visit_status, status, (start_time < ?) AS past, COUNT(*) "
                                        "FROM appointments WHERE deleted = 0 AND start_time >= ? AND start_time < ? "
                                        "GROUP BY provider_id, visit_status, status, past"),
                         analytics::bind(now, from, to));
    const auto rs = co_await std::move(reading);
    auto providerReading = providers();
    const auto known = co_await std::move(providerReading);
    Groups<QList<VisitStatusGroup>> groups;
    for (const auto &row : rs.rows)
        groups.at(cellText(row[0])) << VisitStatusGroup{static_cast<int>(cellInteger(row[4])), cellInteger(row[3]) != 0,
                                                  analytics::cellTextOrNull(row[2]),
                                                  analytics::cellTextOrNull(row[1])};
    QList<ProviderUtilizationRow> out;
    for (const QString &key : groups.order) {
        const VisitTally t = tallyVisits(groups.byKey.value(key));
        const ProviderInfo info = providerOf(known, key);
        out << ProviderUtilizationRow{key,      info.name, t.visits(), t.completed, t.noShow,
                                      t.completed + t.noShow + t.pastOpen, info.removed};
    }
    std::stable_sort(out.begin(), out.end(), [](const ProviderUtilizationRow &a, const ProviderUtilizationRow &b) {
        if (a.booked != b.booked)
            return a.booked > b.booked;
        return compareCollated(a.name, b.name) < 0;
    });
    co_return out;
}

QCoro::Task<QList<ProviderUtilizationRow>> ReportsService::providerUtilization(QDateTime day)
{
    auto reading = providerUtilizationRange(startOfLocalDay(day), localDayAfter(day, 1));
    co_return co_await std::move(reading);
}

QCoro::Task<AppointmentOutcomes> ReportsService::appointmentOutcomes(QDateTime from, QDateTime to)
{
    const QDateTime now = clock_.now().toLocalTime();
    auto tallying = AnalyticsService::visitTally(*db_, from, now, to);
    const VisitTally t = co_await std::move(tallying);
    co_return AppointmentOutcomes{t.completed + t.noShow + t.cancelled + t.inProgress + t.scheduled, t.completed,
                                  t.noShow, t.cancelled, t.pastOpen};
}

PracticeWindow ReportsService::recallBookingWindow(const QDateTime &due, int months)
{
    return orvik::recallBookingWindow(due, months);
}

QCoro::Task<RecallEffectiveness> ReportsService::recallEffectiveness(QDateTime from, QDateTime to)
{
    const int months = config_.recallIntervalMonths;
    const QString filter = QStringLiteral(
        "%1.deleted = 0 AND %1.type = 'recall' AND NOT %1.channel = 'email' AND %1.due_date >= ? AND %1.due_date < ? "
        "AND %1.patient_id NOT IN (SELECT id FROM patients WHERE deleted = 1)");
    auto reading = fetch(*db_,
                         QStringLiteral("SELECT reminders.patient_id, reminders.due_date, reminders.status FROM reminders "
                                        "WHERE ") +
                             filter.arg(QStringLiteral("reminders")),
                         analytics::bind(from, to));
    const auto reminders = co_await std::move(reading);
    RecallEffectiveness out;
    out.recalls = reminders.size();
    if (reminders.isEmpty())
        co_return out;

    QList<PracticeWindow> windows;
    QDateTime spanStart;
    QDateTime spanEnd;
    for (const auto &row : reminders.rows) {
        const PracticeWindow w = recallBookingWindow(QDateTime::fromSecsSinceEpoch(cellInteger(row[1])), months);
        windows << w;
        if (!spanStart.isValid() || w.start < spanStart)
            spanStart = w.start;
        if (!spanEnd.isValid() || w.end > spanEnd)
            spanEnd = w.end;
    }
    auto spelling = AnalyticsService::notVisitSpellings(*db_);
    const NotVisitSpellings spellings = co_await std::move(spelling);
    const analytics::SqlCondition visit = AnalyticsService::isVisitSql(QStringLiteral("appointments"), spellings);
    QVariantList args = visit.args;
    args << from << to << spanStart << spanEnd;
    auto visitReading = fetch(
        *db_,
        QStringLiteral("SELECT patient_id, start_time FROM appointments WHERE deleted = 0 AND %1 AND patient_id IN "
                       "(SELECT about.patient_id FROM reminders AS about WHERE %2) AND start_time >= ? AND "
                       "start_time < ?")
            .arg(visit.sql, filter.arg(QStringLiteral("about"))),
        args);
    const auto visits = co_await std::move(visitReading);
    QHash<QString, QList<QDateTime>> startsOf;
    for (const auto &row : visits.rows)
        startsOf[cellText(row[0])] << QDateTime::fromSecsSinceEpoch(cellInteger(row[1]));

    for (int i = 0; i < reminders.size(); ++i) {
        const auto &row = reminders.rows[static_cast<size_t>(i)];
        const QString patient = cellText(row[0]);
        const QString status = cellText(row[2]);
        const QList<QDateTime> starts = startsOf.value(patient);
        const PracticeWindow &w = windows[i];
        const bool visited = !patient.isEmpty() &&
                             std::any_of(starts.begin(), starts.end(), [&](const QDateTime &s) { return w.contains(s); });
        if (status == QStringLiteral("done") || visited)
            ++out.booked;
        else if (status == QStringLiteral("dismissed"))
            ++out.dismissed;
        else
            ++out.pending;
    }
    co_return out;
}

QCoro::Task<CaseAcceptanceReport> ReportsService::caseAcceptance(QDateTime from, QDateTime to)
{
    CaseAcceptanceReport out;
    auto counting = fetch(*db_,
                          QStringLiteral("SELECT COUNT(*) FROM treatment_plans WHERE deleted = 0 AND plan_date >= ? AND "
                                         "plan_date < ?"),
                          analytics::bind(from, to));
    const auto count = co_await std::move(counting);
    out.plans = count.isEmpty() ? 0 : static_cast<int>(cellInteger(count.rows[0][0]));
    if (out.plans == 0)
        co_return out;
    const QString alias = QStringLiteral("treatment_plan_items");
    auto reading = fetch(*db_,
                         QStringLiteral("SELECT %1 FROM treatment_plan_items INNER JOIN treatment_plans ON "
                                        "treatment_plans.id = treatment_plan_items.plan_id WHERE "
                                        "treatment_plan_items.deleted = 0 AND treatment_plans.deleted = 0 AND "
                                        "treatment_plans.plan_date >= ? AND treatment_plans.plan_date < ?")
                             .arg(db::aliasedColumnsSql(db::treatmentPlanItemsTable(), alias)),
                         analytics::bind(from, to));
    const auto items = co_await std::move(reading);
    QList<TreatmentPlanItem> all;
    for (int r = 0; r < items.size(); ++r)
        all << planItemOfRow(db::TableRow::fromResult(db::treatmentPlanItemsTable(), items, r, alias));
    out.summary = summarizeAcceptance(all);
    co_return out;
}

QCoro::Task<QList<ReferralSourceRow>> ReportsService::referralSources(QDateTime from, QDateTime to)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    auto reading = AnalyticsService::newPatientsIn(*db_, from, to);
    const auto patients = co_await std::move(reading);
    Groups<ReferralSourceRow> groups;
    for (const NewPatientRecord &p : patients) {
        const QString source = p.referralSource.value_or(QString()).trimmed().replace(blanks, QStringLiteral(" "));
        const QString key = collationKey(source);
        const bool first = !groups.byKey.contains(key);
        ReferralSourceRow &g = groups.at(key);
        if (first)
            g.source = source;
        ++g.newPatients;
    }
    QList<ReferralSourceRow> out;
    for (const QString &key : groups.order)
        out << groups.byKey.value(key);
    std::stable_sort(out.begin(), out.end(), [](const ReferralSourceRow &a, const ReferralSourceRow &b) {
        if (a.newPatients != b.newPatients)
            return a.newPatients > b.newPatients;
        if (a.source.isEmpty() != b.source.isEmpty())
            return !a.source.isEmpty();
        return compareCollated(a.source, b.source) < 0;
    });
    co_return out;
}

QCoro::Task<PatientTagReport> ReportsService::patientTagBreakdown()
{
    auto patientReading = fetch(*db_, QStringLiteral("SELECT id, status FROM patients WHERE deleted = 0"));
    const auto patients = co_await std::move(patientReading);
    QSet<QString> counted;
    for (const auto &row : patients.rows)
        if (PatientStatus::normalize(cellText(row[1])) != PatientStatus::archived)
            counted.insert(cellText(row[0]));
    auto tagReading = fetch(*db_, QStringLiteral("SELECT patient_id, label, color FROM patient_tags WHERE deleted = 0"));
    const auto tags = co_await std::move(tagReading);

    struct TagGroup {
        QString label;
        std::optional<QString> color;
        QSet<QString> patients;
    };
    Groups<TagGroup> groups;
    QSet<QString> tagged;
    for (const auto &row : tags.rows) {
        const QString patient = cellText(row[0]);
        if (!counted.contains(patient))
            continue;
        const QString label = cellText(row[1]);
        const QString key = PatientTags::labelKey(label);
        if (key.isEmpty())
            continue;
        const bool first = !groups.byKey.contains(key);
        TagGroup &g = groups.at(key);
        if (first) {
            g.label = label.trimmed();
            g.color = analytics::cellTextOrNull(row[2]);
        }
        g.patients.insert(patient);
        tagged.insert(patient);
    }
    PatientTagReport out;
    for (const QString &key : groups.order) {
        const TagGroup &g = groups.byKey[key];
        out.rows << PatientTagCountRow{g.label, static_cast<int>(g.patients.size()), g.color};
    }
    sortByCollated(out.rows, [](const PatientTagCountRow &r) { return std::make_pair(r.patients, r.label); });
    out.taggedPatients = static_cast<int>(tagged.size());
    co_return out;
}

QCoro::Task<QList<InventoryUsageRow>> ReportsService::inventoryUsage(QDateTime from, QDateTime to)
{
    auto txnReading = analytics::rowsOf(*db_, db::inventoryTransactionsTable(),
                                        QStringLiteral("deleted = 0 AND at >= ? AND at < ?"), analytics::bind(from, to));
    const auto txnRows = co_await std::move(txnReading);
    QList<InventoryTransaction> transactions;
    for (const auto &row : txnRows)
        transactions << inventoryTxnFromRow(row);
    auto itemReading = fetch(*db_, QStringLiteral("SELECT id, name, unit, quantity FROM inventory_items"));
    const auto items = co_await std::move(itemReading);
    struct Item {
        QString name;
        QString unit;
        int quantity = 0;
    };
    QHash<QString, Item> byId;
    for (const auto &row : items.rows)
        byId.insert(cellText(row[0]), Item{cellText(row[1]), cellText(row[2]), static_cast<int>(cellInteger(row[3]))});
    QList<InventoryUsageRow> out;
    for (const auto &[itemId, consumed] : consumedByItem(transactions)) {
        const Item item = byId.value(itemId);
        out << InventoryUsageRow{item.name, item.unit, consumed, item.quantity};
    }
    sortByCollated(out, [](const InventoryUsageRow &r) { return std::make_pair(r.consumed, r.name); });
    co_return out;
}

} // namespace orvik
