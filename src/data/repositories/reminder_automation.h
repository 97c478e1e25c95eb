#pragma once

#include "core/async/clock.h"
#include "core/json/ordered_json.h"
#include "core/notifications/notification_service.h"
#include "data/local/database/async_mutex.h"
#include "domain/entities/appointment.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/reminder.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/reminder_repository.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The wording of an e-mail appointment reminder: its title and the note for a visit start.
struct AppointmentReminderCopy {
    QString subject;
    std::function<QString(const QDateTime &start)> noteFor;
};

using WorkingDayTest = std::function<bool(int isoWeekday)>;

// Keeps the reminders of visits (one per channel) and of coverage expiry in step with what they point at,
// arming and cancelling their local alarms. It holds no state but its collaborators: every decision reads
// the patient's reminders afresh. Operations for one visit, and for one coverage, run one after another.
class ReminderAutomation final : public AppointmentChangeListener {
public:
    using CopySource = std::function<std::optional<AppointmentReminderCopy>()>;

    static constexpr int kCoverageLeadDays = 30;
    static constexpr qint64 kCatchUpSeconds = 300;

    ReminderAutomation(std::shared_ptr<ReminderRepository> reminders, std::shared_ptr<NotificationService> notifications,
                       std::function<QString()> newId, std::function<int()> leadDays, Clock &clock = Clock::system());

    // Process-wide hooks the interface installs once its language and the clinic's configuration are known;
    // either may be empty and both are read at each use.
    static CopySource copySource;
    static WorkingDayTest workingDayTest;
    static std::optional<AppointmentReminderCopy> installedCopy();

    QCoro::Task<> onChanged(std::optional<Appointment> before, Appointment after) override;
    QCoro::Task<> onDeleted(Appointment appointment) override;
    QCoro::Task<> forAppointment(Appointment appointment, bool emailWanted, int leadDays, std::optional<QString> email,
                                 std::optional<QString> fullName);
    QCoro::Task<> forCoverageExpiry(PatientCoverage coverage, int hour, std::optional<PatientCoverage> before,
                                    QString title);
    QCoro::Task<> removeForCoverage(PatientCoverage coverage);

    // When a visit's reminder falls due; none for a visit not ahead or too close to remind of.
    static std::optional<QDateTime> appointmentDue(const QDateTime &start, int leadDays, const QDateTime &now,
                                                   const WorkingDayTest &worksOn);
    // The time moved back (at most 6 days, wall-clock kept) to a working day or to the visit's own day.
    static QDateTime onAWorkingDay(const QDateTime &time, const WorkingDayTest &worksOn,
                                   const std::optional<QDateTime> &visitDay = std::nullopt);
    static QDateTime coverageReminderDue(const QDateTime &expiry, int hour, int leadDays,
                                         const WorkingDayTest &worksOn = {});

    static bool isOff(const Appointment &appointment);

private:
    struct Turn;
    std::shared_ptr<db::AsyncMutex> mutexFor(const QString &key);
    // Waits for the key's earlier operations; the turn ends when the result is destroyed.
    QCoro::Task<std::unique_ptr<Turn>> takeTurn(QString key);

    bool wantsReminder(const std::optional<Appointment> &appointment, const QString &patientId,
                       const QDateTime &now) const;
    QCoro::Task<QList<Reminder>> forVisit(QString visitId, QString patientId, bool held = false);
    QCoro::Task<> setAside(QList<Reminder> reminders, QString status);
    QCoro::Task<> create(QDateTime due, QString patientId, QString visitId, QString title, QDateTime now,
                         QString channel, std::optional<QString> note);
    QCoro::Task<> move(QList<Reminder> reminders, QDateTime newStart, QDateTime now);
    QCoro::Task<QList<Reminder>> forCoverage(PatientCoverage coverage);
    QCoro::Task<> removeAll(PatientCoverage coverage);
    QCoro::Task<> remove(QList<Reminder> reminders);
    QCoro::Task<> arm(Reminder reminder);
    QCoro::Task<> saveArmed(Reminder reminder);
    QCoro::Task<> disarm(Reminder reminder);
    QDateTime localNow() const;
    int currentLeadDays() const;

    std::shared_ptr<ReminderRepository> reminders_;
    std::shared_ptr<NotificationService> notifications_;
    std::function<QString()> newId_;
    std::function<int()> leadDays_;
    Clock &clock_;
    std::map<QString, std::shared_ptr<db::AsyncMutex>> turns_;
};

// The template object of a reminder e-mail: "kind", "message", then "patientName" and "startTime" when given.
json::Object reminderEmailTemplate(ReminderType type, const QString &message, const QString &patientName,
                                   const std::optional<QDateTime> &startTime = std::nullopt);

} // namespace orvik
