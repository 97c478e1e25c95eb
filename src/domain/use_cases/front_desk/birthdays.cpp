#include "domain/use_cases/front_desk/birthdays.h"

#include "core/utils/jalali.h"
#include "domain/entities/patient_status.h"

#include <algorithm>
#include <optional>

namespace orvik {

namespace {

constexpr int kHorizonDays = 30;

struct NextBirthday {
    QDate date;
    int age = 0;
};

QDate gregorianBirthdayIn(int year, const QDate &dob)
{
    if (dob.month() == 2 && dob.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, dob.month(), dob.day());
}

std::optional<NextBirthday> nextGregorian(const QDate &dob, const QDate &today)
{
    QDate date = gregorianBirthdayIn(today.year(), dob);
    if (date < today)
        date = gregorianBirthdayIn(today.year() + 1, dob);
    if (!date.isValid())
        return std::nullopt;
    return NextBirthday{date, date.year() - dob.year()};
}

QDate jalaliBirthdayIn(int year, const JalaliYmd &birth)
{
    return fromJalali(year, birth.month, std::min(birth.day, jalaliMonthLength(year, birth.month)));
}

// None when the Jalali calendar refuses one of the dates.
std::optional<NextBirthday> nextJalali(const QDate &dob, const QDate &today)
{
    const JalaliYmd birth = toJalali(dob);
    const JalaliYmd now = toJalali(today);
    if (birth.month == 0 || now.month == 0)
        return std::nullopt;
    int year = now.year;
    QDate date = jalaliBirthdayIn(year, birth);
    if (date.isValid() && date < today)
        date = jalaliBirthdayIn(++year, birth);
    if (!date.isValid())
        return std::nullopt;
    return NextBirthday{date, year - birth.year};
}

} // namespace

QList<UpcomingBirthday> upcomingBirthdays(const QList<Patient> &patients, bool jalali, const QDateTime &now)
{
    const QDate today = (now.isValid() ? now : QDateTime::currentDateTime()).toLocalTime().date();
    QList<UpcomingBirthday> out;
    for (const Patient &p : patients) {
        if (!p.dateOfBirth || !p.dateOfBirth->isValid() || !PatientStatus::inWorkingSet(p.status))
            continue;
        const QDate dob = p.dateOfBirth->toLocalTime().date();
        std::optional<NextBirthday> next = jalali ? nextJalali(dob, today) : std::nullopt;
        if (!next)
            next = nextGregorian(dob, today);
        if (!next)
            continue;
        // calendar days, so a daylight-saving change never shortens the count
        const qint64 days = today.daysTo(next->date);
        if (days > kHorizonDays)
            continue;
        out.append({p, next->date, static_cast<int>(days), next->age});
    }
    std::stable_sort(out.begin(), out.end(), [](const UpcomingBirthday &a, const UpcomingBirthday &b) {
        if (a.daysUntil != b.daysUntil)
            return a.daysUntil < b.daysUntil;
        return a.patient.fullName().trimmed() < b.patient.fullName().trimmed();
    });
    return out;
}

bool jalaliBirthdays(const QString &locale)
{
    QString code = locale.trimmed().toLower();
    if (code.isEmpty())
        code = QStringLiteral("fa");
    return code.startsWith(QLatin1String("fa"));
}

} // namespace orvik
