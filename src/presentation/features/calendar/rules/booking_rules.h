#pragma once

#include "domain/entities/appointment.h"
#include "domain/use_cases/schedule/appointment_conflict.h"
#include "domain/use_cases/schedule/clinic_day.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace orvik {

// One date of a booking that needs a second look: a clash with another booking, a day the clinic does not
// work, or both.
struct BookingDateIssue {
    QDateTime date;
    std::optional<AppointmentClash> clash;
    bool closedDay = false;
};

using WorkingWeekdayTest = std::function<bool(int isoWeekday)>;
using DayAppointmentsReader = std::function<QCoro::Task<QList<Appointment>>(QDateTime day)>;

// What the booking screens decide about a proposed visit before anything is written. Pure; "now" is always
// an argument.
struct BookingRules {
    // Minutes of the day of now, rounded up to the next quarter hour (a started minute counts as begun).
    static int ceilMinute(const QDateTime &now);
    // The start a new booking proposes on the requested day (today when none).
    static QDateTime defaultStart(const ClinicDay &day, const std::optional<QDateTime> &requested, const QDateTime &now,
                                  const WorkingWeekdayTest &worksOn);
    // A value whose time of day the opener chose: not midnight, and no seconds or finer.
    static bool carriesSlotTime(const QDateTime &value);
    // Before the current quarter hour (rounded down) of today.
    static bool isInPast(const QDateTime &start, const QDateTime &now);
    // The span in which a booking with that status holds its chair; none when it holds none.
    static std::optional<TimeSpan> heldSpan(const QDateTime &end, const QDateTime &now, const QDateTime &start,
                                            const QString &visitStatus);

    struct IssueQuery {
        bool countClosedDays = true;
        DayAppointmentsReader dayAppointments;
        QString excludedId; // the visit being edited; empty for a new one
        int lengthMinutes = 60;
        QDateTime now;
        QString chair;
        QString patientId;
        std::optional<QString> providerId;
        QList<QDateTime> starts;
        QString visitStatus;
        WorkingWeekdayTest worksOn;
    };
    // The starts that clash or fall on a closed day, in the order of the starts. A day that cannot be read
    // counts as a day without visits.
    static QCoro::Task<QList<BookingDateIssue>> findIssues(IssueQuery query);

    // The range a bounded date picker offers: five years back and thirty ahead, widened to the whole
    // year of a date outside them.
    static std::pair<QDate, QDate> pickerBounds(const QDateTime &date, const QDateTime &now);
};

} // namespace orvik
