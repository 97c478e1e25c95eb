#include "data/repositories/reminder_automation.h"

#include "core/utils/sync_date.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/schedule/local_time.h"

#include <algorithm>

namespace orvik {

namespace {

const QString kPending = QStringLiteral("pending");
const QString kOnHold = QStringLiteral("on_hold");
const QString kDismissed = QStringLiteral("dismissed");
const QString kNotification = QStringLiteral("notification");
const QString kEmail = QStringLiteral("email");

constexpr qint64 kDaySeconds = 24 * 60 * 60;

// The same wall-clock time on another calendar day; a time the clocks skip lands after the gap.
QDateTime sameTimeOn(const QDate &date, const QTime &time)
{
    QDateTime at(date, time);
    if (at.isValid())
        return at;
    return localDateTimeAt(date, time.hour(), time.minute()).addMSecs(time.second() * 1000 + time.msec());
}

bool sameLocalDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

} // namespace

ReminderAutomation::CopySource ReminderAutomation::copySource;
WorkingDayTest ReminderAutomation::workingDayTest;

// Holds one key's turn; the lock of a key nobody waits for is dropped with the last turn.
struct ReminderAutomation::Turn {
    Turn(std::map<QString, std::shared_ptr<db::AsyncMutex>> &turns, QString key, std::shared_ptr<db::AsyncMutex> mutex,
         db::AsyncMutex::Guard guard)
        : turns_(turns), key_(std::move(key)), mutex_(std::move(mutex)), guard_(std::move(guard))
    {
    }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    ~Turn()
    {
        guard_.release();
        if (mutex_->isLocked())
            return; // handed to the next waiter
        const auto it = turns_.find(key_);
        if (it != turns_.end() && it->second == mutex_)
            turns_.erase(it);
    }

private:
    std::map<QString, std::shared_ptr<db::AsyncMutex>> &turns_;
    QString key_;
    std::shared_ptr<db::AsyncMutex> mutex_;
    db::AsyncMutex::Guard guard_;
};

ReminderAutomation::ReminderAutomation(std::shared_ptr<ReminderRepository> reminders,
                                       std::shared_ptr<NotificationService> notifications,
                                       std::function<QString()> newId, std::function<int()> leadDays, Clock &clock)
    : reminders_(std::move(reminders)), notifications_(std::move(notifications)), newId_(std::move(newId)),
      leadDays_(std::move(leadDays)), clock_(clock)
{
}

std::optional<AppointmentReminderCopy> ReminderAutomation::installedCopy()
{
    if (!copySource)
        return std::nullopt;
    return copySource();
}

std::shared_ptr<db::AsyncMutex> ReminderAutomation::mutexFor(const QString &key)
{
    auto &slot = turns_[key];
    if (!slot)
        slot = std::make_shared<db::AsyncMutex>();
    return slot;
}

QCoro::Task<std::unique_ptr<ReminderAutomation::Turn>> ReminderAutomation::takeTurn(QString key)
{
    const auto mutex = mutexFor(key);
    auto locking = mutex->lock();
    auto guard = co_await std::move(locking);
    co_return std::make_unique<Turn>(turns_, key, mutex, std::move(guard));
}

QDateTime ReminderAutomation::localNow() const
{
    return clock_.now().toLocalTime();
}

int ReminderAutomation::currentLeadDays() const
{
    return std::max(0, leadDays_ ? leadDays_() : 1);
}

bool ReminderAutomation::isOff(const Appointment &appointment)
{
    static const QStringList off{VisitStatus::cancelled, VisitStatus::noShow,    VisitStatus::arrived,
                                 VisitStatus::inChair,   VisitStatus::completed, VisitStatus::checkedOut};
    return off.contains(VisitStatus::normalize(appointment.visitStatus))
        || off.contains(VisitStatus::normalize(appointment.status));
}

QDateTime ReminderAutomation::onAWorkingDay(const QDateTime &time, const WorkingDayTest &worksOn,
                                            const std::optional<QDateTime> &visitDay)
{
    if (!worksOn)
        return time;
    const QDateTime local = time.toLocalTime();
    // invalid without a visit (an optional date here reads as uninitialised to g++ 12)
    const QDate visitDate = visitDay ? visitDay->toLocalTime().date() : QDate();
    for (int back = 0; back < 7; ++back) {
        const QDate day = local.date().addDays(-back);
        const QDateTime candidate = back == 0 ? local : sameTimeOn(day, local.time());
        if (visitDate.isValid() && day == visitDate)
            return candidate;
        if (worksOn(day.dayOfWeek()))
            return candidate;
    }
    return time;
}

std::optional<QDateTime> ReminderAutomation::appointmentDue(const QDateTime &start, int leadDays, const QDateTime &now,
                                                            const WorkingDayTest &worksOn)
{
    if (!(start > now))
        return std::nullopt;
    const QDateTime plain = start.addSecs(-std::max(0, leadDays) * kDaySeconds);
    const QDateTime shifted = onAWorkingDay(plain, worksOn, start);
    if (shifted >= now)
        return shifted;
    const QDateTime soon = now.addSecs(kCatchUpSeconds);
    if (soon < start)
        return soon;
    return std::nullopt;
}

QDateTime ReminderAutomation::coverageReminderDue(const QDateTime &expiry, int hour, int leadDays,
                                                  const WorkingDayTest &worksOn)
{
    const QDate day = expiry.toLocalTime().date().addDays(-std::max(0, leadDays));
    return onAWorkingDay(localDateTimeAt(day, std::clamp(hour, 0, 23), 0), worksOn);
}

bool ReminderAutomation::wantsReminder(const std::optional<Appointment> &appointment, const QString &patientId,
                                       const QDateTime &now) const
{
    return appointment && appointment->patientId == patientId && !isOff(*appointment)
        && appointmentDue(appointment->startTime, currentLeadDays(), now, workingDayTest).has_value();
}

QCoro::Task<QList<Reminder>> ReminderAutomation::forVisit(QString visitId, QString patientId, bool held)
{
    auto reading = reminders_->getRemindersForPatient(patientId);
    const QList<Reminder> all = co_await std::move(reading);
    QList<Reminder> out;
    for (const Reminder &r : all) {
        if (r.relatedId != visitId || r.type != ReminderType::appointment)
            continue;
        if (r.status == kPending || (held && r.status == kOnHold))
            out << r;
    }
    co_return out;
}

QCoro::Task<> ReminderAutomation::arm(Reminder reminder)
{
    auto scheduling = notifications_->schedule(reminder.toNotificationReminder());
    co_await std::move(scheduling);
}

QCoro::Task<> ReminderAutomation::saveArmed(Reminder reminder)
{
    auto saving = reminders_->saveReminder(reminder);
    co_await std::move(saving);
    auto arming = arm(std::move(reminder));
    co_await std::move(arming);
}

QCoro::Task<> ReminderAutomation::disarm(Reminder reminder)
{
    auto cancelling = notifications_->cancel(reminder.notificationId());
    co_await std::move(cancelling);
}

QCoro::Task<> ReminderAutomation::setAside(QList<Reminder> reminders, QString status)
{
    for (const Reminder &r : reminders) {
        if (r.status == status)
            continue;
        auto updating = reminders_->updateStatus(r.id, status);
        co_await std::move(updating);
        auto cancelling = disarm(r);
        co_await std::move(cancelling);
    }
}

QCoro::Task<> ReminderAutomation::create(QDateTime due, QString patientId, QString visitId, QString title,
                                         QDateTime now, QString channel, std::optional<QString> note)
{
    if (due < now)
        co_return;
    auto reading = reminders_->getRemindersForPatient(patientId);
    const QList<Reminder> existing = co_await std::move(reading);
    // one reminder per visit and channel, whatever became of it
    for (const Reminder &r : existing)
        if (r.relatedId == visitId && r.channel == channel)
            co_return;
    Reminder reminder;
    reminder.id = newId_();
    reminder.patientId = patientId;
    reminder.type = ReminderType::appointment;
    reminder.title = title;
    reminder.dueDate = due;
    reminder.channel = channel;
    reminder.status = kPending;
    reminder.note = note;
    reminder.relatedId = visitId;
    auto saving = saveArmed(std::move(reminder));
    co_await std::move(saving);
}

QCoro::Task<> ReminderAutomation::move(QList<Reminder> reminders, QDateTime newStart, QDateTime now)
{
    if (reminders.isEmpty())
        co_return;
    const std::optional<QDateTime> due = appointmentDue(newStart, currentLeadDays(), now, workingDayTest);
    if (!due) {
        auto holding = setAside(reminders, kOnHold);
        co_await std::move(holding);
        co_return;
    }
    const std::optional<AppointmentReminderCopy> copy = installedCopy();
    for (const Reminder &r : reminders) {
        const bool emailMove = r.channel == kEmail && copy;
        const std::optional<QString> note = emailMove ? std::optional<QString>(copy->noteFor(newStart)) : r.note;
        const QDateTime exact = newStart.addSecs(-currentLeadDays() * kDaySeconds);
        const QDateTime shifted = onAWorkingDay(exact, workingDayTest, newStart);
        // an e-mail that already went out with the same lead time or wording is not sent again
        const bool keep = emailMove && r.dueDate <= now && (r.dueDate == exact || r.dueDate == shifted || r.note == note);
        Reminder moved = r;
        if (emailMove)
            moved.title = copy->subject;
        moved.dueDate = keep ? r.dueDate : *due;
        moved.status = kPending;
        moved.note = note;
        auto saving = reminders_->saveReminder(moved);
        co_await std::move(saving);
        auto cancelling = disarm(moved);
        co_await std::move(cancelling);
        auto arming = arm(moved);
        co_await std::move(arming);
    }
}

QCoro::Task<> ReminderAutomation::onChanged(std::optional<Appointment> before, Appointment after)
{
    auto taking = takeTurn(QStringLiteral("visit:") + after.id);
    const auto turn = co_await std::move(taking);
    const QDateTime now = localNow();

    if (before && before->patientId != after.patientId) {
        auto reading = forVisit(before->id, before->patientId);
        auto old = co_await std::move(reading);
        auto holding = setAside(std::move(old), kOnHold);
        co_await std::move(holding);
    }
    if (isOff(after)) {
        auto reading = forVisit(after.id, after.patientId);
        auto pending = co_await std::move(reading);
        auto holding = setAside(std::move(pending), kOnHold);
        co_await std::move(holding);
        co_return;
    }
    if (!before)
        co_return; // a new visit's reminders come from forAppointment
    const QString patientId = after.patientId;
    if (!wantsReminder(before, patientId, now) && wantsReminder(after, patientId, now)) {
        // re-arms what was held while the visit was off
        auto reading = forVisit(after.id, patientId, true);
        auto listed = co_await std::move(reading);
        auto moving = move(std::move(listed), after.startTime, now);
        co_await std::move(moving);
        co_return;
    }
    if (before->startTime == after.startTime)
        co_return;
    auto reading = forVisit(after.id, patientId);
    auto pending = co_await std::move(reading);
    auto moving = move(std::move(pending), after.startTime, now);
    co_await std::move(moving);
}

QCoro::Task<> ReminderAutomation::onDeleted(Appointment appointment)
{
    auto taking = takeTurn(QStringLiteral("visit:") + appointment.id);
    const auto turn = co_await std::move(taking);
    auto reading = forVisit(appointment.id, appointment.patientId, true);
    auto listed = co_await std::move(reading);
    auto dismissing = setAside(std::move(listed), kDismissed);
    co_await std::move(dismissing);
}

QCoro::Task<> ReminderAutomation::forAppointment(Appointment appointment, bool emailWanted, int leadDays,
                                                 std::optional<QString> email, std::optional<QString> fullName)
{
    auto taking = takeTurn(QStringLiteral("visit:") + appointment.id);
    const auto turn = co_await std::move(taking);
    const QDateTime now = localNow();
    if (isOff(appointment))
        co_return;
    const std::optional<QDateTime> due = appointmentDue(appointment.startTime, leadDays, now, workingDayTest);
    if (!due)
        co_return;
    auto creating = create(*due, appointment.patientId, appointment.id, fullName.value_or(QString()).trimmed(), now,
                           kNotification, std::nullopt);
    co_await std::move(creating);
    if (!emailWanted || !email || email->trimmed().isEmpty())
        co_return;
    const std::optional<AppointmentReminderCopy> copy = installedCopy();
    if (!copy)
        co_return;
    // the address stays on the patient
    auto mailing = create(*due, appointment.patientId, appointment.id, copy->subject, now, kEmail,
                          copy->noteFor(appointment.startTime));
    co_await std::move(mailing);
}

QCoro::Task<QList<Reminder>> ReminderAutomation::forCoverage(PatientCoverage coverage)
{
    auto reading = reminders_->getRemindersForPatient(coverage.patientId);
    const QList<Reminder> all = co_await std::move(reading);
    QList<Reminder> out;
    for (const Reminder &r : all)
        if (r.relatedId == coverage.id)
            out << r;
    co_return out;
}

QCoro::Task<> ReminderAutomation::remove(QList<Reminder> reminders)
{
    for (const Reminder &r : reminders) {
        auto deleting = reminders_->deleteReminder(r.id);
        co_await std::move(deleting);
        auto cancelling = disarm(r);
        co_await std::move(cancelling);
    }
}

QCoro::Task<> ReminderAutomation::removeAll(PatientCoverage coverage)
{
    auto reading = forCoverage(std::move(coverage));
    auto all = co_await std::move(reading);
    auto removing = remove(std::move(all));
    co_await std::move(removing);
}

QCoro::Task<> ReminderAutomation::removeForCoverage(PatientCoverage coverage)
{
    auto taking = takeTurn(QStringLiteral("coverage:") + coverage.id);
    const auto turn = co_await std::move(taking);
    auto removing = removeAll(std::move(coverage));
    co_await std::move(removing);
}

QCoro::Task<> ReminderAutomation::forCoverageExpiry(PatientCoverage coverage, int hour,
                                                    std::optional<PatientCoverage> before, QString title)
{
    auto taking = takeTurn(QStringLiteral("coverage:") + coverage.id);
    const auto turn = co_await std::move(taking);
    const QDateTime now = localNow();
    const bool dated = coverage.active && coverage.expiryDate;

    if (dated) {
        const QDateTime expiry = *coverage.expiryDate;
        const bool sameExpiry = before && before->id == coverage.id && before->active && before->expiryDate
            && sameLocalDay(*before->expiryDate, expiry);
        const QDateTime shiftedDay = coverageReminderDue(expiry, 0, kCoverageLeadDays, workingDayTest);
        const QDateTime plainDay = coverageReminderDue(expiry, 0, kCoverageLeadDays);
        const QDateTime shiftedMidnight = localMidnight(shiftedDay.toLocalTime().date());
        const auto isFor = [&](const Reminder &r) {
            return r.dueDate == expiry.addSecs(-kCoverageLeadDays * kDaySeconds) || sameLocalDay(r.dueDate, shiftedDay)
                || sameLocalDay(r.dueDate, plainDay)
                || (sameExpiry && r.dueDate >= shiftedMidnight && r.dueDate <= now.addSecs(kCatchUpSeconds));
        };
        auto reading = forCoverage(coverage);
        const QList<Reminder> all = co_await std::move(reading);
        QList<Reminder> kept;
        QList<Reminder> others;
        for (const Reminder &r : all)
            (isFor(r) ? kept : others) << r;
        if (!kept.isEmpty()) {
            auto removing = remove(others);
            co_await std::move(removing);
            for (const Reminder &r : kept) {
                if (r.title == title)
                    continue;
                const Reminder retitled = r.copyWith(std::nullopt, title);
                auto saving = reminders_->saveReminder(retitled);
                co_await std::move(saving);
                if (retitled.status == kPending) {
                    auto cancelling = disarm(retitled);
                    co_await std::move(cancelling);
                    auto arming = arm(retitled);
                    co_await std::move(arming);
                }
            }
            co_return;
        }
    }
    auto clearing = removeAll(coverage);
    co_await std::move(clearing);
    if (!dated)
        co_return;

    QDateTime due = coverageReminderDue(*coverage.expiryDate, hour, kCoverageLeadDays, workingDayTest);
    if (due < now)
        due = now.addSecs(kCatchUpSeconds);
    Reminder reminder;
    reminder.id = newId_();
    reminder.patientId = coverage.patientId;
    reminder.type = ReminderType::custom;
    reminder.title = title;
    reminder.dueDate = due;
    reminder.channel = kNotification;
    reminder.status = kPending;
    reminder.relatedId = coverage.id;
    auto saving = saveArmed(std::move(reminder));
    co_await std::move(saving);
}

json::Object reminderEmailTemplate(ReminderType type, const QString &message, const QString &patientName,
                                   const std::optional<QDateTime> &startTime)
{
    json::Object out;
    out.insert(QStringLiteral("kind"), ReminderTypeX::code(type));
    out.insert(QStringLiteral("message"), message.trimmed());
    if (!patientName.trimmed().isEmpty())
        out.insert(QStringLiteral("patientName"), patientName.trimmed());
    if (startTime)
        out.insert(QStringLiteral("startTime"), SyncDate::toIso(*startTime));
    return out;
}

} // namespace orvik
