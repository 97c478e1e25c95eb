#pragma once

#include "domain/entities/patient.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

struct UpcomingBirthday {
    Patient patient;
    QDate date; // the next birthday
    int daysUntil = 0; // calendar days from today, 0 to 30
    int age = 0; // reached on `date`, in Jalali years on the Jalali calendar
};

// Active and inactive patients whose next birthday is within 30 days, soonest first, then by
// "first last" in code-unit order. On the Jalali calendar a birthday keeps its Jalali month and
// day (30 Esfand falls on 29 Esfand in a common year); a date the Jalali calendar cannot hold
// falls back to the Gregorian birthday, where 29 February falls on 1 March in a common year.
// An invalid `now` means the current time.
QList<UpcomingBirthday> upcomingBirthdays(const QList<Patient> &patients, bool jalali,
                                          const QDateTime &now = QDateTime());
// Persian clinics (an empty locale counts as Persian) celebrate on the Jalali calendar.
bool jalaliBirthdays(const QString &locale);

} // namespace orvik
