#pragma once

#include "core/utils/app_date.h"
#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

// The reading rules the practice worklists, dashboard and reports share. Date-times are local; "today"
// is a local midnight and "n days after" steps the calendar, not hours.

// The local midnight of the date of `at`, and the one n calendar days later.
QDateTime startOfLocalDay(const QDateTime &at);
QDateTime localDayAfter(const QDateTime &at, int days);

// First name, a blank, last name, trimmed.
QString practiceDisplayName(const QString &firstName, const QString &lastName);

// The visit status, or the legacy status when the visit status only says "scheduled".
QString practiceVisitState(const QString &status, const QString &visitStatus);
QString practiceVisitState(const Appointment &appointment);
bool isTerminalVisitState(const QString &state);
// Still coming on or after `today`: not finished, and arrived or not declined.
bool visitStillComing(const QString &confirmationStatus, const QString &status, const QDateTime &start,
                      const QDateTime &today, const QString &visitStatus);
bool visitStillComing(const Appointment &appointment, const QDateTime &today);

// The last completed visit and the recall due date computed from it.
struct RecallDue {
    QDateTime lastVisit;
    QDateTime due;
};
// Nothing for a patient outside the working set (inactive ones only with includeInactive), with a visit
// still coming, without a completed visit, or whose recall lies after now.
std::optional<RecallDue> recallDueFor(const QList<Appointment> &appointments, int months, const QDateTime &now,
                                      const QString &status, const QList<int> &workingDays,
                                      bool includeInactive = false);
// The two halves of that rule, for readers that find the last completed visit and the visits still coming
// themselves: whether the status is recalled at all, and the recall from the last completed visit.
bool recallsStatus(const QString &status, bool includeInactive);
std::optional<RecallDue> recallDueAfter(const std::optional<QDateTime> &lastCompleted, int months, const QDateTime &now,
                                        const QList<int> &workingDays);

struct RecallCandidate {
    QString patientId;
    QString patientName;
    QDateTime lastVisit;
    QDateTime due;
    bool chasing = false; // a pending recall reminder dated no earlier than 14 days before due

    // Whole days from due to asOf, truncated toward zero; negative before due.
    int overdueDays(const QDateTime &asOf) const;
};

// (due today, overdue): overdue before now, due today from now to the midnight ending now's day.
std::pair<int, int> reminderCounts(const QList<QDateTime> &dueDates, const QDateTime &now);

// Derived patient states.
bool isUpcomingVisit(const Appointment &appointment, const QDateTime &today);
bool isCompletedVisit(const Appointment &appointment);
// No completed visit, and a visit upcoming or created at most 14 days before now.
bool isNewPatient(const QDateTime &createdAt, const QDateTime &now, bool hasCompletedVisit, bool hasUpcomingVisit);
// "Accepted" and "In-Progress" plans, not "Proposed" or "Completed".
bool planUnderway(const QString &status);

// Dashboard windows, half-open [start, end) of local midnights.
struct PracticeWindow {
    QDateTime start;
    QDateTime end;
    bool contains(const QDateTime &at) const { return at >= start && at < end; }
};
PracticeWindow windowOf(const StatementWindow &month);
PracticeWindow monthToDate(const QDateTime &now, bool jalali);
PracticeWindow priorMonthToDate(const QDateTime &now, bool jalali);
// Six month windows, oldest first, the current one last.
QList<StatementWindow> monthWindows(const QDateTime &now, bool jalali);
// Now's date minus 30 calendar days at now's time of day.
QDateTime trailing30Start(const QDateTime &now);

// The name a procedure charge is reported under: the text without a " · #16" style tooth suffix, trimmed.
QString procedureReportName(const QString &text);

// A recall reminder's booking window: 30 calendar days before due to the next recall after it.
PracticeWindow recallBookingWindow(const QDateTime &due, int months);

} // namespace orvik
