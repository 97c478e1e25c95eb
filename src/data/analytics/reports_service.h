#pragma once

#include "core/async/clock.h"
#include "domain/use_cases/analytics/practice_reading.h"
#include "domain/use_cases/case_acceptance.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;
namespace db {
class AppDatabase;
}

struct ProviderProductionRow {
    QString providerId; // empty for charges without a provider
    QString name;
    double production = 0;
    int chargeCount = 0;
    bool removed = false; // the provider no longer exists
};

struct ProcedureProductionRow {
    QString name;
    QString code; // empty when grouped by name
    double production = 0;
    int chargeCount = 0;
};

struct DailyProductionReport {
    QDateTime day;
    int visits = 0;
    int completed = 0;
    int noShows = 0;
    int cancelled = 0;
    double production = 0;
    double collections = 0;
    int newPatients = 0;
};

struct ArAgingRow {
    QString patientId;
    QString name;
    double current = 0; // up to 30 days
    double days30 = 0; // 31 to 60
    double days60 = 0; // 61 to 90
    double days90 = 0; // over 90

    double total() const { return current + days30 + days60 + days90; }
};

struct ArAgingReport {
    QList<ArAgingRow> rows;
    QDateTime asOf;

    double totalCurrent() const;
    double total30() const;
    double total60() const;
    double total90() const;
    double grandTotal() const;

private:
    double sumOf(double (*part)(const ArAgingRow &)) const;
};

struct ProviderUtilizationRow {
    QString providerId;
    QString name;
    int booked = 0;
    int completed = 0;
    int noShows = 0;
    int due = 0; // completed + no-shows + open visits that started before now
    bool removed = false;
};

struct AppointmentOutcomes {
    int total = 0;
    int completed = 0;
    int noShows = 0;
    int cancelled = 0;
    int openPast = 0;

    double noShowRate() const;
};

struct RecallEffectiveness {
    int recalls = 0;
    int booked = 0;
    int pending = 0;
    int dismissed = 0;
};

struct CaseAcceptanceReport {
    int plans = 0;
    ItemAcceptanceSummary summary;
};

struct ReferralSourceRow {
    QString source; // empty for patients without one
    int newPatients = 0;
};

struct PatientTagCountRow {
    QString label;
    int patients = 0;
    std::optional<QString> color;
};

struct PatientTagReport {
    QList<PatientTagCountRow> rows;
    int taggedPatients = 0;
};

struct InventoryUsageRow {
    QString name;
    QString unit;
    int consumed = 0;
    int quantity = 0; // on hand now
};

// The report pages' read-only queries; periods are half-open [from, to) of local date-times.
class ReportsService {
public:
    ReportsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock = Clock::system());

    QCoro::Task<QList<ProviderProductionRow>> providerProduction(QDateTime from, QDateTime to);
    QCoro::Task<QList<ProcedureProductionRow>> productionByProcedure(QDateTime from, QDateTime to);
    QCoro::Task<DailyProductionReport> dailyProduction(QDateTime day);
    QCoro::Task<ArAgingReport> arAging();

    QCoro::Task<QList<ProviderUtilizationRow>> providerUtilizationRange(QDateTime from, QDateTime to);
    QCoro::Task<QList<ProviderUtilizationRow>> providerUtilization(QDateTime day);
    QCoro::Task<AppointmentOutcomes> appointmentOutcomes(QDateTime from, QDateTime to);
    QCoro::Task<RecallEffectiveness> recallEffectiveness(QDateTime from, QDateTime to);
    static PracticeWindow recallBookingWindow(const QDateTime &due, int months);
    QCoro::Task<CaseAcceptanceReport> caseAcceptance(QDateTime from, QDateTime to);
    QCoro::Task<QList<ReferralSourceRow>> referralSources(QDateTime from, QDateTime to);
    QCoro::Task<PatientTagReport> patientTagBreakdown();
    QCoro::Task<QList<InventoryUsageRow>> inventoryUsage(QDateTime from, QDateTime to);

private:
    struct ProviderInfo {
        QString name;
        bool removed = false;
    };
    QCoro::Task<QHash<QString, ProviderInfo>> providers();
    QCoro::Task<QSet<QString>> reversedIds();
    // "Unassigned" for the empty id; an unknown provider has no name and counts as removed.
    static ProviderInfo providerOf(const QHash<QString, ProviderInfo> &providers, const QString &id);

    std::shared_ptr<db::AppDatabase> db_;
    ClinicConfig &config_;
    Clock &clock_;
};

} // namespace orvik
