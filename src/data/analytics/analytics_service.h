#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/utils/app_date.h"
#include "data/analytics/analytics_sql.h"
#include "domain/entities/ledger_entry.h"
#include "domain/use_cases/analytics/practice_reading.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/visit_tally.h"
#include "domain/use_cases/case_acceptance.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;
namespace db {
class AppDatabase;
class SqliteConnection;
}

struct MonthBucket {
    int year = 0; // Jalali numbers when jalali is set
    int month = 0;
    double production = 0;
    double collections = 0;
    bool jalali = false;
    QDateTime start; // the month's first day at local midnight
};

struct DashboardData {
    int totalPatients = 0;
    int newPatientsMtd = 0;
    int appointmentsToday = 0;
    double noShowRate = 0;
    VisitTally recentVisits;
    double productionMtd = 0;
    double collectionsMtd = 0;
    double productionPriorMtd = 0;
    double collectionsPriorMtd = 0;
    double productionToday = 0;
    double outstanding = 0;
    ArAging aging;
    QList<MonthBucket> months;
    double acceptanceRate = 0;
    ItemAcceptanceSummary acceptance;
    std::optional<int> recallsDue;
    bool jalali = false;
    int atLab = 0;
};

struct NewPatientRecord {
    QDateTime firstVisit;
    QString patientId;
    std::optional<QString> referralSource;
};

// The stored spellings of appointments that are not visits (cancelled, no-show), per status column.
struct NotVisitSpellings {
    QStringList status;
    QStringList visitStatus;
};

// The practice's key figures and the reading rules of money and visit figures the reports, worklists
// and alert engine share. Reads only, afresh on every call.
class AnalyticsService {
public:
    AnalyticsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock = Clock::system());

    // The calendar flag picks Jalali month windows; the recall count is read only when asked for.
    QCoro::Task<DashboardData> compute(bool jalali, bool withRecallsDue = false);
    QCoro::Task<QStringList> operatoriesInUse();
    QCoro::Task<QSet<QString>> procedureCodesInUse();
    Stream<QStringList> watchChecklistInputs() const;

    static QCoro::Task<VisitTally> visitTally(db::AppDatabase &db, QDateTime from, QDateTime now, QDateTime to);
    static QCoro::Task<QList<NewPatientRecord>> newPatientsIn(db::AppDatabase &db, QDateTime from, QDateTime to);
    static QCoro::Task<NotVisitSpellings> notVisitSpellings(db::AppDatabase &db);
    static QCoro::Task<QStringList> guarantorSpellings(db::AppDatabase &db);
    // Neither status column of the table (alias) marks the appointment cancelled or no-show.
    static analytics::SqlCondition isVisitSql(const QString &table, const NotVisitSpellings &spellings);
    // Live ledger rows of live patients who owe, cancelling reversal pairs removed; by patient id, then
    // in row order.
    static QCoro::Task<QList<ArLedgerEntry>> agingFeed(db::AppDatabase &db);
    // The same read on the database worker's own connection; the names of the live patients too when asked.
    static QList<ArLedgerEntry> agingFeedOn(db::SqliteConnection &connection,
                                            QHash<QString, QString> *namesOfLive = nullptr);
    // The feed's last step over rows already read: pairs out, then the patients `keep` accepts.
    static QList<ArLedgerEntry> agingEntries(const QList<LedgerEntry> &rows,
                                             const std::function<bool(const QString &)> &keep);
    static QSet<QString> reversedPairIds(const QList<LedgerEntry> &rows);
    // The ids the "rev-" ids among these reverse.
    static QSet<QString> reversedIds(const QStringList &ids);
    // The KPI row filter over a ledger table (alias): no reversal and nothing a live reversal reverses.
    static QString countsTowardKpisSql(const QString &table);

private:
    std::shared_ptr<db::AppDatabase> db_;
    ClinicConfig &config_;
    Clock &clock_;
};

} // namespace orvik
