#include "presentation/features/calendar/rules/booking_rules.h"

#include "domain/entities/visit_status.h"
#include "domain/use_cases/schedule/local_time.h"

#include <algorithm>

namespace orvik {

namespace {

QDateTime at(const QDate &day, int minutes)
{
    return localDateTimeAt(day, minutes / 60, minutes % 60);
}

bool filled(const QString &id)
{
    return !id.isEmpty();
}

} // namespace

int BookingRules::ceilMinute(const QDateTime &now)
{
    const QTime t = now.time();
    int minute = t.hour() * 60 + t.minute();
    if (t.second() != 0 || t.msec() != 0)
        minute += 1;
    return (minute + 14) / 15 * 15;
}

QDateTime BookingRules::defaultStart(const ClinicDay &day, const std::optional<QDateTime> &requested,
                                     const QDateTime &now, const WorkingWeekdayTest &worksOn)
{
    const QDate today = now.date();
    const QDate target = requested && requested->isValid() ? requested->date() : today;
    const int opening = day.dayStartHour * 60;
    if (target != today)
        return at(target, opening);
    const auto works = [&](const QDate &d) { return !worksOn || worksOn(d.dayOfWeek()); };
    if (works(today)) {
        const int m = ceilMinute(now);
        for (const DayMinutes &shift : day.shifts())
            if (shift.endMin > m)
                return at(today, std::max(m, shift.startMin));
    }
    for (int ahead = 1; ahead <= 7; ++ahead)
        if (works(today.addDays(ahead)))
            return at(today.addDays(ahead), opening);
    return at(today.addDays(1), opening);
}

bool BookingRules::carriesSlotTime(const QDateTime &value)
{
    const QTime t = value.time();
    if (t.hour() == 0 && t.minute() == 0)
        return false;
    return t.second() == 0 && t.msec() == 0;
}

bool BookingRules::isInPast(const QDateTime &start, const QDateTime &now)
{
    const QTime t = now.time();
    const int floored = (t.hour() * 60 + t.minute()) / 15 * 15;
    return start < at(now.date(), floored);
}

std::optional<TimeSpan> BookingRules::heldSpan(const QDateTime &end, const QDateTime &now, const QDateTime &start,
                                               const QString &visitStatus)
{
    const QString status = VisitStatus::normalize(visitStatus);
    if (status == VisitStatus::cancelled || status == VisitStatus::noShow)
        return std::nullopt;
    QDateTime until = end;
    if (VisitStatus::countsAsCompleted(status)) {
        if (end <= now)
            return std::nullopt;
        until = now;
    }
    if (!start.isValid() || !until.isValid() || until <= start)
        return std::nullopt;
    return TimeSpan{start, until};
}

QCoro::Task<QList<BookingDateIssue>> BookingRules::findIssues(IssueQuery query)
{
    QList<BookingDateIssue> issues;
    for (const QDateTime &start : query.starts) {
        const QDateTime end = start.addSecs(qint64(query.lengthMinutes) * 60);
        const std::optional<TimeSpan> span = heldSpan(end, query.now, start, query.visitStatus);
        if (!span)
            continue;
        QList<Appointment> day;
        if (query.dayAppointments) {
            try {
                auto reading = query.dayAppointments(start);
                day = co_await std::move(reading);
            } catch (...) {
                day.clear(); // an unreadable day is checked as an empty one
            }
        }
        ProposedBooking proposed;
        proposed.start = span->start;
        proposed.end = span->end;
        if (filled(query.excludedId))
            proposed.movingId = query.excludedId;
        proposed.operatoryId = query.chair;
        if (query.providerId && filled(*query.providerId))
            proposed.providerId = query.providerId;
        if (filled(query.patientId))
            proposed.patientId = query.patientId;
        const std::optional<AppointmentClash> clash = AppointmentConflict::firstClash(day, proposed, query.now);
        const bool closed = query.countClosedDays && query.worksOn && !query.worksOn(start.date().dayOfWeek());
        if (clash || closed)
            issues.append(BookingDateIssue{start, clash, closed});
    }
    co_return issues;
}

std::pair<QDate, QDate> BookingRules::pickerBounds(const QDateTime &date, const QDateTime &now)
{
    // widened to the whole year of a date outside the range, as a picker shows whole years
    const int year = date.date().year();
    const QDate first(now.date().year() - 5, 1, 1);
    const QDate last(now.date().year() + 30, 12, 31);
    return {std::min(QDate(year, 1, 1), first), std::max(QDate(year, 12, 31), last)};
}

} // namespace orvik
