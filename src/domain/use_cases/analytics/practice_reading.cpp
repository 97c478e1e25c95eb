#include "domain/use_cases/analytics/practice_reading.h"

#include "domain/entities/confirmation_status.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/front_desk/recall_service.h"
#include "domain/use_cases/schedule/local_time.h"

#include <QRegularExpression>

#include <cmath>

namespace orvik {

namespace {
constexpr qint64 kFourteenDaysSecs = 14LL * 86400;

// The date at the wall-clock time of day, past a daylight-saving gap when it falls in one.
QDateTime atTimeOfDay(const QDate &date, const QTime &time)
{
    const QDateTime exact(date, time);
    if (exact.isValid())
        return exact;
    return localDateTimeAt(date, time.hour(), time.minute()).addMSecs(time.second() * 1000LL + time.msec());
}
} // namespace

QDateTime startOfLocalDay(const QDateTime &at)
{
    return localMidnight(at.toLocalTime().date());
}

QDateTime localDayAfter(const QDateTime &at, int days)
{
    return localMidnight(at.toLocalTime().date().addDays(days));
}

QString practiceDisplayName(const QString &firstName, const QString &lastName)
{
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

QString practiceVisitState(const QString &status, const QString &visitStatus)
{
    const QString state = VisitStatus::normalize(visitStatus);
    return state == VisitStatus::scheduled ? VisitStatus::normalize(status) : state;
}

QString practiceVisitState(const Appointment &appointment)
{
    return practiceVisitState(appointment.status, appointment.visitStatus);
}

bool isTerminalVisitState(const QString &state)
{
    return state == VisitStatus::completed || state == VisitStatus::checkedOut || state == VisitStatus::noShow ||
           state == VisitStatus::cancelled;
}

bool visitStillComing(const QString &confirmationStatus, const QString &status, const QDateTime &start,
                      const QDateTime &today, const QString &visitStatus)
{
    if (start < today)
        return false;
    const QString state = practiceVisitState(status, visitStatus);
    if (isTerminalVisitState(state))
        return false;
    if (state == VisitStatus::arrived || state == VisitStatus::inChair)
        return true;
    return ConfirmationStatus::normalize(confirmationStatus) != ConfirmationStatus::declined;
}

bool visitStillComing(const Appointment &appointment, const QDateTime &today)
{
    return visitStillComing(appointment.confirmationStatus, appointment.status, appointment.startTime, today,
                            appointment.visitStatus);
}

std::optional<RecallDue> recallDueFor(const QList<Appointment> &appointments, int months, const QDateTime &now,
                                      const QString &status, const QList<int> &workingDays, bool includeInactive)
{
    if (!recallsStatus(status, includeInactive))
        return std::nullopt;
    const QDateTime today = startOfLocalDay(now);
    std::optional<QDateTime> last;
    for (const Appointment &a : appointments) {
        if (visitStillComing(a, today))
            return std::nullopt;
        if (VisitStatus::countsAsCompleted(a.status) && (!last || a.startTime > *last))
            last = a.startTime;
    }
    return recallDueAfter(last, months, now, workingDays);
}

bool recallsStatus(const QString &status, bool includeInactive)
{
    const QString normalized = PatientStatus::normalize(status);
    return normalized == PatientStatus::active || (includeInactive && normalized == PatientStatus::inactive);
}

std::optional<RecallDue> recallDueAfter(const std::optional<QDateTime> &lastCompleted, int months, const QDateTime &now,
                                        const QList<int> &workingDays)
{
    if (!lastCompleted)
        return std::nullopt;
    const QDateTime due = RecallService::nextRecallDue(*lastCompleted, months, workingDays);
    if (!RecallService::isDue(due, now))
        return std::nullopt;
    return RecallDue{*lastCompleted, due};
}

int RecallCandidate::overdueDays(const QDateTime &asOf) const
{
    const qint64 ms = due.msecsTo(asOf);
    return static_cast<int>(ms / (86400LL * 1000));
}

std::pair<int, int> reminderCounts(const QList<QDateTime> &dueDates, const QDateTime &now)
{
    const QDateTime end = localDayAfter(now, 1);
    int dueToday = 0;
    int overdue = 0;
    for (const QDateTime &due : dueDates) {
        if (due < now)
            ++overdue;
        else if (due < end)
            ++dueToday;
    }
    return {dueToday, overdue};
}

bool isCompletedVisit(const Appointment &appointment)
{
    return VisitStatus::countsAsCompleted(appointment.status);
}

bool isUpcomingVisit(const Appointment &appointment, const QDateTime &today)
{
    return !isCompletedVisit(appointment) && appointment.startTime >= today &&
           !isTerminalVisitState(VisitStatus::normalize(appointment.status));
}

bool isNewPatient(const QDateTime &createdAt, const QDateTime &now, bool hasCompletedVisit, bool hasUpcomingVisit)
{
    if (hasCompletedVisit)
        return false;
    return hasUpcomingVisit || createdAt.secsTo(now) <= kFourteenDaysSecs;
}

bool planUnderway(const QString &status)
{
    const QString lower = status.toLower();
    return lower.contains(QLatin1String("accept")) || lower.contains(QLatin1String("progress"));
}

PracticeWindow windowOf(const StatementWindow &month)
{
    return {localMidnight(month.start), localMidnight(month.end)};
}

PracticeWindow monthToDate(const QDateTime &now, bool jalali)
{
    const StatementWindow month = StatementWindow::of(now.toLocalTime().date(), jalali);
    return {localMidnight(month.start), localDayAfter(now, 1)};
}

PracticeWindow priorMonthToDate(const QDateTime &now, bool jalali)
{
    const QDate today = now.toLocalTime().date();
    const StatementWindow current = StatementWindow::of(today, jalali);
    const StatementWindow previous = StatementWindow::of(current.start.addDays(-1), jalali);
    // Calendar dates count whole days whatever the clocks did.
    const qint64 elapsed = current.start.daysTo(today);
    QDate end = previous.start.addDays(elapsed + 1);
    if (end > current.start)
        end = current.start;
    return {localMidnight(previous.start), localMidnight(end)};
}

QList<StatementWindow> monthWindows(const QDateTime &now, bool jalali)
{
    QList<StatementWindow> out{StatementWindow::of(now.toLocalTime().date(), jalali)};
    while (out.size() < 6)
        out.prepend(StatementWindow::of(out.first().start.addDays(-1), jalali));
    return out;
}

QDateTime trailing30Start(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    return atTimeOfDay(local.date().addDays(-30), local.time());
}

QString procedureReportName(const QString &text)
{
    static const QRegularExpression toothSuffix(QStringLiteral("^(.*) \\S #(\\d+)$"));
    QString name = text.trimmed();
    const auto match = toothSuffix.match(name);
    if (match.hasMatch())
        name = match.captured(1);
    return name.trimmed();
}

PracticeWindow recallBookingWindow(const QDateTime &due, int months)
{
    const QDateTime local = due.toLocalTime();
    return {atTimeOfDay(local.date().addDays(-30), local.time()), RecallService::nextRecallDue(due, months)};
}

} // namespace orvik
