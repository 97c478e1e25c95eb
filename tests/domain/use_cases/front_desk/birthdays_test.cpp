#include "domain/use_cases/front_desk/birthdays.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::day;
using orvik::test::local;

namespace {

Patient born(const char *first, const char *last, std::optional<QDate> dob, const char *status = "active")
{
    Patient p;
    p.id = QString::fromUtf8(first);
    p.firstName = QString::fromUtf8(first);
    p.lastName = QString::fromUtf8(last);
    if (dob)
        p.dateOfBirth = QDateTime(*dob, QTime(0, 0));
    p.status = QString::fromUtf8(status);
    return p;
}

std::string listed(const QList<UpcomingBirthday> &list)
{
    std::string out;
    for (const UpcomingBirthday &b : list)
        out += (out.empty() ? "" : "; ") + b.patient.firstName.toStdString() + " " + day(b.date) + " in "
            + std::to_string(b.daysUntil) + " turns " + std::to_string(b.age);
    return out;
}

} // namespace

TEST(Birthdays, ComingBirthdays)
{
    test::LocalZone zone("Asia/Tehran");
    const struct {
        const char *name;
        QList<Patient> patients;
        bool jalali;
        QDateTime now;
        const char *expected;
    } cases[] = {
        {"today, 30 days ahead, not 31 or yesterday",
         {born("Today", "", QDate(1990, 6, 10)), born("Thirty", "", QDate(1985, 7, 10)),
          born("ThirtyOne", "", QDate(1985, 7, 11)), born("Yesterday", "", QDate(1985, 6, 9))},
         false,
         local(2025, 6, 10, 12, 0),
         "Today 2025-06-10 in 0 turns 35; Thirty 2025-07-10 in 30 turns 40"},
        {"29 February in a common year",
         {born("Leap", "", QDate(2000, 2, 29))},
         false,
         local(2025, 2, 20, 9, 0),
         "Leap 2025-03-01 in 9 turns 25"},
        {"29 February in a leap year",
         {born("Leap", "", QDate(2000, 2, 29))},
         false,
         local(2028, 2, 20, 9, 0),
         "Leap 2028-02-29 in 9 turns 28"},
        {"31 December seen from 20 December",
         {born("Eve", "", QDate(1980, 12, 31))},
         false,
         local(2025, 12, 20, 9, 0),
         "Eve 2025-12-31 in 11 turns 45"},
        {"31 December seen from 2 January", {born("Eve", "", QDate(1980, 12, 31))}, false, local(2025, 1, 2, 9, 0), ""},
        {"a birthday across the new year",
         {born("Jan", "", QDate(1999, 1, 5))},
         false,
         local(2025, 12, 20, 9, 0),
         "Jan 2026-01-05 in 16 turns 27"},
        {"who is listed",
         {born("NoDate", "", std::nullopt), born("Archived", "", QDate(1990, 6, 12), "archived"),
          born("NonPatient", "", QDate(1990, 6, 12), "non_patient"), born("Empty", "", QDate(1990, 6, 12), ""),
          born("Inactive", "", QDate(1990, 6, 13), "inactive")},
         false,
         local(2025, 6, 10, 12, 0),
         "Empty 2025-06-12 in 2 turns 35; Inactive 2025-06-13 in 3 turns 35"},
        {"ties by first and last name in code-unit order",
         {born("Sara", "Adams", QDate(1990, 6, 12)), born("ali", "Bee", QDate(1991, 6, 12)),
          born("Ali", "Zand", QDate(1992, 6, 12))},
         false,
         local(2025, 6, 10, 12, 0),
         "Ali 2025-06-12 in 2 turns 33; Sara 2025-06-12 in 2 turns 35; ali 2025-06-12 in 2 turns 34"},
        // 20 Khordad 1369 to 20 Khordad 1404: 35 Jalali years
        {"a Jalali birthday today",
         {born("Today", "", QDate(1990, 6, 10))},
         true,
         local(2025, 6, 10, 12, 0),
         "Today 2025-06-10 in 0 turns 35"},
        // born 30 Esfand 1399 (leap); Esfand 1404 has 29 days: 29 Esfand 1404 is 20 March 2026
        {"30 Esfand in a common Jalali year",
         {born("Esfand", "", QDate(2021, 3, 20))},
         true,
         local(2026, 3, 10, 9, 0),
         "Esfand 2026-03-20 in 10 turns 5"},
        // born 30 Esfand 1399; Esfand 1403 has 30 days: 30 Esfand 1403 is 20 March 2025
        {"30 Esfand in a leap Jalali year",
         {born("Esfand", "", QDate(2021, 3, 20))},
         true,
         local(2025, 3, 10, 9, 0),
         "Esfand 2025-03-20 in 10 turns 4"},
        // 29 February has no Jalali meaning of its own: born 10 Esfand 1378, celebrated on 10 Esfand
        {"29 February on the Jalali calendar",
         {born("Leap", "", QDate(2000, 2, 29))},
         true,
         local(2025, 2, 20, 9, 0),
         "Leap 2025-02-28 in 8 turns 25"},
        {"a date the Jalali calendar refuses falls back to the Gregorian birthday",
         {born("Old", "", QDate(600, 5, 1))},
         true,
         local(2025, 4, 20, 9, 0),
         "Old 2025-05-01 in 11 turns 1425"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(upcomingBirthdays(c.patients, c.jalali, c.now)), c.expected) << c.name;
}

TEST(Birthdays, DaysAreCountedOnCalendarDatesAcrossDaylightSaving)
{
    test::LocalZone zone("Europe/Berlin");
    // Clocks go forward on 30 March 2025: the midnights of 20 March and 5 April are 16 days less an hour apart.
    const QList<Patient> patients{born("Spring", "", QDate(1990, 4, 5)), born("Change", "", QDate(1990, 3, 30))};
    EXPECT_EQ(listed(upcomingBirthdays(patients, false, local(2025, 3, 20, 23, 30))),
              "Change 2025-03-30 in 10 turns 35; Spring 2025-04-05 in 16 turns 35");
    test::LocalZone newYork("America/New_York");
    // Clocks go back on 2 November 2025.
    EXPECT_EQ(listed(upcomingBirthdays({born("Autumn", "", QDate(1990, 11, 3))}, false, local(2025, 11, 1, 0, 30))),
              "Autumn 2025-11-03 in 2 turns 35");
}

TEST(Birthdays, JalaliForPersianClinics)
{
    const struct {
        const char *locale;
        bool jalali;
    } cases[] = {{"", true},    {"fa", true},  {" FA-ir ", true}, {"fa_IR", true},
                 {"   ", true}, {"en", false}, {"en-US", false},  {"de", false}};
    for (const auto &c : cases)
        EXPECT_EQ(jalaliBirthdays(QString::fromUtf8(c.locale)), c.jalali) << "'" << c.locale << "'";
}
