#include "domain/use_cases/schedule/recurrence.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;
using orvik::test::local;
using orvik::test::utc;
using orvik::test::wall;

namespace {

std::vector<std::string> walls(const QList<QDateTime> &dates)
{
    std::vector<std::string> out;
    for (const QDateTime &d : dates)
        out.push_back(wall(d));
    return out;
}

} // namespace

TEST(Recurrence, OccurrencesOfASeries)
{
    test::LocalZone zone("Asia/Tehran");
    const struct {
        const char *name;
        int count;
        const char *frequency;
        int interval;
        bool jalali;
        QDateTime start;
        std::vector<std::string> dates;
    } cases[] = {
        {"a count of 0 gives the start", 0, "weekly", 1, false, local(2025, 1, 30, 10, 0), {"2025-01-30 10:00:00"}},
        {"weekly every 2, seconds dropped",
         3,
         "weekly",
         2,
         false,
         local(2025, 1, 30, 10, 15, 42),
         {"2025-01-30 10:15:00", "2025-02-13 10:15:00", "2025-02-27 10:15:00"}},
        {"daily with interval 0 across the new year",
         3,
         "daily",
         0,
         false,
         local(2025, 12, 31, 9, 0),
         {"2025-12-31 09:00:00", "2026-01-01 09:00:00", "2026-01-02 09:00:00"}},
        {"a negative interval counts as 1",
         2,
         "daily",
         -3,
         false,
         local(2025, 3, 1, 9, 0),
         {"2025-03-01 09:00:00", "2025-03-02 09:00:00"}},
        {"monthly from 31 January",
         4,
         "monthly",
         1,
         false,
         local(2025, 1, 31, 14, 0),
         {"2025-01-31 14:00:00", "2025-02-28 14:00:00", "2025-03-31 14:00:00", "2025-04-30 14:00:00"}},
        {"monthly from 31 January of a leap year",
         2,
         "monthly",
         1,
         false,
         local(2024, 1, 31, 14, 0),
         {"2024-01-31 14:00:00", "2024-02-29 14:00:00"}},
        {"every 12 months from 29 February",
         2,
         "monthly",
         12,
         false,
         local(2024, 2, 29, 11, 0),
         {"2024-02-29 11:00:00", "2025-02-28 11:00:00"}},
        {"every 5 months across the year",
         3,
         "monthly",
         5,
         false,
         local(2025, 10, 15, 8, 30),
         {"2025-10-15 08:30:00", "2026-03-15 08:30:00", "2026-08-15 08:30:00"}},
        // 31 Shahrivar 1403, then 30 Mehr and 30 Aban (30-day months)
        {"Jalali months from 31 Shahrivar",
         3,
         "monthly",
         1,
         true,
         local(2024, 9, 21, 9, 0),
         {"2024-09-21 09:00:00", "2024-10-21 09:00:00", "2024-11-20 09:00:00"}},
        // 30 Bahman 1403, then 30 Esfand of the leap year 1403
        {"Jalali from 30 Bahman in a leap year",
         2,
         "monthly",
         1,
         true,
         local(2025, 2, 18, 9, 0),
         {"2025-02-18 09:00:00", "2025-03-20 09:00:00"}},
        // 30 Bahman 1402, then 29 Esfand of the common year 1402
        {"Jalali from 30 Bahman in a common year",
         2,
         "monthly",
         1,
         true,
         local(2024, 2, 19, 9, 0),
         {"2024-02-19 09:00:00", "2024-03-19 09:00:00"}},
        // 31 Farvardin 1404 plus 12 Jalali months is 31 Farvardin 1405
        {"Jalali every 12 months",
         2,
         "monthly",
         12,
         true,
         local(2025, 4, 20, 9, 0),
         {"2025-04-20 09:00:00", "2026-04-20 09:00:00"}},
        {"an unknown frequency is weekly",
         2,
         "fortnightly",
         1,
         false,
         local(2025, 1, 30, 10, 0),
         {"2025-01-30 10:00:00", "2025-02-06 10:00:00"}},
        {"frequency read loosely",
         2,
         " Daily ",
         1,
         false,
         local(2025, 1, 30, 10, 0),
         {"2025-01-30 10:00:00", "2025-01-31 10:00:00"}},
        {"an invalid start gives nothing", 3, "weekly", 1, false, QDateTime(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(walls(seriesOccurrences(c.count, QString::fromUtf8(c.frequency), c.interval, c.jalali, c.start)), c.dates)
            << c.name;
}

TEST(Recurrence, AtMostSixtyOccurrences)
{
    test::LocalZone zone("Asia/Tehran");
    const QList<QDateTime> dates = seriesOccurrences(100, QStringLiteral("weekly"), 1, false, local(2025, 1, 6, 9, 0));
    ASSERT_EQ(dates.size(), 60);
    EXPECT_EQ(wall(dates.last()), "2026-02-23 09:00:00");
}

TEST(Recurrence, SeriesRowIsReadByItsFields)
{
    test::LocalZone zone("Asia/Tehran");
    AppointmentSeries series;
    series.frequency = QStringLiteral("monthly");
    series.recurInterval = 2;
    series.occurrenceCount = 3;
    series.startDate = local(2025, 12, 31, 16, 45).toUTC(); // stored as UTC, read on the local calendar
    EXPECT_EQ(walls(occurrencesForSeries(series, false)),
              (std::vector<std::string>{"2025-12-31 16:45:00", "2026-02-28 16:45:00", "2026-04-30 16:45:00"}));
}

TEST(Recurrence, WallClockTimeSurvivesDaylightSavingChanges)
{
    test::LocalZone zone("Europe/Berlin");
    // Clocks go forward on 30 March 2025 and back on 26 October 2025.
    const QList<QDateTime> spring = seriesOccurrences(2, QStringLiteral("weekly"), 1, false, local(2025, 3, 24, 9, 0));
    EXPECT_EQ(walls(spring), (std::vector<std::string>{"2025-03-24 09:00:00", "2025-03-31 09:00:00"}));
    EXPECT_EQ(utc(spring[0]), "2025-03-24T08:00:00Z");
    EXPECT_EQ(utc(spring[1]), "2025-03-31T07:00:00Z");

    const QList<QDateTime> autumn = seriesOccurrences(2, QStringLiteral("monthly"), 1, false, local(2025, 10, 1, 9, 0));
    EXPECT_EQ(utc(autumn[1]), "2025-11-01T08:00:00Z");

    // 02:30 does not exist on 30 March: that occurrence is at 03:30, the others keep 02:30.
    const QList<QDateTime> night = seriesOccurrences(3, QStringLiteral("daily"), 1, false, local(2025, 3, 29, 2, 30));
    EXPECT_EQ(walls(night),
              (std::vector<std::string>{"2025-03-29 02:30:00", "2025-03-30 03:30:00", "2025-03-31 02:30:00"}));
}
