#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/analytics/insurance_expiry_worklist.h"
#include "domain/entities/appointment.h"
#include "domain/entities/lab_case.h"
#include "domain/entities/patient_tag.h"
#include "domain/insurance/insurance_estimator.h"
#include "domain/use_cases/analytics/practice_reading.h"
#include "domain/use_cases/front_desk/reactivation.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;
namespace db {
class AppDatabase;
}

struct BalanceDue {
    QString patientId;
    QString patientName;
    double amount = 0; // not rounded
};

struct TreatmentBacklog {
    QString patientId;
    QString patientName;
    double value = 0; // accepted and undecided items
    double acceptedValue = 0;
    int acceptedPlans = 0;
};

struct TodayAppointment {
    QString id;
    QString patientId;
    QString patientName; // the patient id when the patient is not live
    QString operatoryId;
    QString status; // as stored
    QDateTime startTime;
    QString visitStatus; // as stored
    QString confirmationStatus; // as stored
    std::optional<QDateTime> arrivedAt;
    std::optional<QString> providerName;
    std::optional<QString> seriesId;
};

struct TodayBoard {
    QDateTime date; // local midnight of the day
    QList<TodayAppointment> appointments;
    QHash<QString, QList<PatientTag>> tagsByPatient;
    QHash<QString, CoverageBadge> coverageBadges;
    int remindersDueToday = 0;
    int overdueReminders = 0;
    int waitingRequests = 0;
    int urgentRequests = 0;
    int lowStockItems = 0;
    int recallsDue = 0;
    int unconfirmedSoon = 0; // declined ones included
    int declinedSoon = 0;
    int labCasesDue = 0;
    int birthdaysSoon = 0;
    int insuranceExpiring = 0;
};

struct UnconfirmedAppointment {
    QString id;
    QString patientId;
    QString patientName;
    QDateTime startTime;
    QString confirmation; // "unconfirmed", "sent", "left_message" or "declined"
    std::optional<QString> phone;
};

struct LabCaseDue {
    LabCase labCase;
    QString patientName;
};

struct WaitlistEntry {
    QString id;
    QString patientId;
    QString contactName;
    QString contactInfo;
    QString patientName;
    QString reason;
    std::optional<QDateTime> preferredDate;
    bool urgent = false;
    bool lead = false;
};

struct NoShowCandidate {
    QString patientId;
    QString patientName;
    QDateTime missedDate;
};

struct PatientDerivedStates {
    QSet<QString> newIds;
    QSet<QString> recallDueIds;
    QSet<QString> inTreatmentIds;

    bool isNew(const QString &id) const { return newIds.contains(id); }
    bool isRecallDue(const QString &id) const { return recallDueIds.contains(id); }
    bool isInTreatment(const QString &id) const { return inTreatmentIds.contains(id); }
    bool operator==(const PatientDerivedStates &) const = default;
};

struct PatientDerivedState {
    bool isInTreatment = false;
    bool isNew = false;
    bool isRecallDue = false;
};

// Which patients need attention, the front desk's day and the patients' derived states, read from the
// local database afresh on every call. Nothing is cached and nothing is written. An invalid `now` means
// the clock's current time.
class OperationsService {
public:
    OperationsService(std::shared_ptr<db::AppDatabase> db, ClinicConfig &config, Clock &clock = Clock::system());

    QCoro::Task<QList<BalanceDue>> overdueBalances();
    QCoro::Task<QList<BalanceDue>> pastDueBalances(QDateTime now, std::optional<int> olderThanDays = std::nullopt);
    QCoro::Task<QList<TreatmentBacklog>> unscheduledTreatment();
    QCoro::Task<QList<RecallCandidate>> recallsDue(bool includeInactive = false, QDateTime now = QDateTime());
    QCoro::Task<QList<ReactivationCandidate>> reactivationCandidates();

    QCoro::Task<TodayBoard> today(QDateTime now = QDateTime());
    // Rebuilds the board whenever a table it reads changes; changes during a build collapse into one
    // further build, and a failed build is an error event after which the stream stays open.
    Stream<TodayBoard> watchToday();
    static std::pair<int, int> reminderCounts(const QList<QDateTime> &dueDates, const QDateTime &now);

    QCoro::Task<QList<UnconfirmedAppointment>> upcomingUnconfirmed(QDateTime now = QDateTime());
    QCoro::Task<QList<LabCaseDue>> labCasesDue(QDateTime now = QDateTime());
    QCoro::Task<QList<WaitlistEntry>> waitlist();
    QCoro::Task<QList<WaitlistEntry>> leads();
    QCoro::Task<QList<NoShowCandidate>> recentNoShows();

    // Coverage id to the household members coming in, for the entries that have any.
    static QHash<QString, QStringList> expiringFamilyMembersComing(const QList<ExpiringCoverage> &list);

    QCoro::Task<PatientDerivedStates> patientDerivedStates();
    QCoro::Task<PatientDerivedState> derivedStateFor(QString patientId);
    Stream<QStringList> watchHomeSignals() const;
    Stream<QStringList> watchPatientListSignals() const;
    Stream<QStringList> watchPatientProfileSignals() const;

private:
    QDateTime resolveNow(const QDateTime &now) const;
    QCoro::Task<QHash<QString, QString>> patientNames();
    QCoro::Task<QSet<QString>> notOnWorklists();
    // The same for these ids alone.
    QCoro::Task<QHash<QString, QString>> patientNames(QStringList ids);
    QCoro::Task<QSet<QString>> notOnWorklists(QStringList ids);

    std::shared_ptr<db::AppDatabase> db_;
    ClinicConfig &config_;
    Clock &clock_;
};

} // namespace orvik
