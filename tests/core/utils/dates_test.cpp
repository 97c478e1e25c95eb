#include "core/utils/app_date.h"
#include "core/utils/jalali.h"
#include "core/utils/sync_date.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(SyncDate, WritesUtcIsoWithMilliseconds)
{
    const QDateTime utc(QDate(2024, 3, 20), QTime(8, 30, 5, 7), Qt::UTC);
    EXPECT_EQ(SyncDate::toIso(utc), QStringLiteral("2024-03-20T08:30:05.007Z"));
    EXPECT_EQ(SyncDate::toIso(utc.toLocalTime()), QStringLiteral("2024-03-20T08:30:05.007Z"));
    EXPECT_EQ(SyncDate::toIso(utc.toOffsetFromUtc(3 * 3600 + 1800)), QStringLiteral("2024-03-20T08:30:05.007Z"));
    EXPECT_EQ(SyncDate::toIso(std::optional<QDateTime>()), std::nullopt);
    const qint64 micros = utc.toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(SyncDate::toIsoMicros(micros), QStringLiteral("2024-03-20T08:30:05.007Z"));
    EXPECT_EQ(SyncDate::toIsoMicros(micros + 42), QStringLiteral("2024-03-20T08:30:05.007042Z"));
}

TEST(SyncDate, ReadsIntoLocalTime)
{
    const QDateTime instant(QDate(2024, 3, 20), QTime(8, 30), Qt::UTC);
    const struct {
        const char *text;
        QDateTime expected;
    } rows[] = {
        {"2024-03-20T08:30:00.000Z", instant},
        {"2024-03-20T08:30:00Z", instant},
        {"2024-03-20 08:30:00.123456Z", instant.addMSecs(123)},
        {"2024-03-20T12:00:00+03:30", instant},
        {"2024-03-20T12:00:00+0330", instant},
        {"2024-03-20T03:30:00-05", instant},
        {"2024-03-20T08:30:00", QDateTime(QDate(2024, 3, 20), QTime(8, 30), Qt::LocalTime)},
        {"2024-03-20", QDateTime(QDate(2024, 3, 20), QTime(0, 0), Qt::LocalTime)},
    };
    for (const auto &row : rows) {
        const auto parsed = SyncDate::parse(QString::fromUtf8(row.text));
        ASSERT_TRUE(parsed) << row.text;
        EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << row.text;
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), row.expected.toMSecsSinceEpoch()) << row.text;
    }
    for (const char *bad : {"", "yesterday", "2024-13-01", "2024-02-30T00:00:00Z", "2024-03-20T25:00:00Z", "20240320x"})
        EXPECT_FALSE(SyncDate::parse(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(SyncDate::parse(QVariant()));

    const auto fromValue = SyncDate::parse(QVariant(instant));
    ASSERT_TRUE(fromValue);
    EXPECT_EQ(fromValue->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*fromValue, instant);
    // Round trip through the wire form.
    EXPECT_EQ(SyncDate::parse(SyncDate::toIso(instant))->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
}

TEST(AppDate, FormatsInEnglishAndJalali)
{
    const QDate nowruz(2024, 3, 20);
    EXPECT_EQ(AppDate::formatFor(QDate(2024, 1, 2), false), QStringLiteral("Jan 2, 2024"));
    EXPECT_EQ(AppDate::formatFor(QDate(2024, 1, 2), false, true), QStringLiteral("Tuesday, January 2, 2024"));
    EXPECT_EQ(AppDate::formatFor(nowruz, true), QStringLiteral("۱ فروردین ۱۴۰۳"));
    EXPECT_EQ(AppDate::formatFor(nowruz, true, true), QStringLiteral("چهارشنبه ۱ فروردین ۱۴۰۳"));
    EXPECT_EQ(AppDate::formatFor(QDate(2024, 3, 19), true, true), QStringLiteral("سه\u200Cشنبه ۲۹ اسفند ۱۴۰۲"));
    EXPECT_EQ(AppDate::format(QLocale(QLocale::Persian, QLocale::Iran), nowruz), QStringLiteral("۱ فروردین ۱۴۰۳"));
    EXPECT_EQ(AppDate::weekdayOrder(true), (QList<int>{6, 7, 1, 2, 3, 4, 5}));
    EXPECT_EQ(AppDate::weekdayOrder(false), (QList<int>{7, 1, 2, 3, 4, 5, 6}));
}

TEST(Jalali, ConversionAndLeapEsfand)
{
    EXPECT_EQ(toJalali(QDate(2024, 3, 20)), (JalaliYmd{1403, 1, 1}));
    // 1403 is a leap year: Esfand has 30 days and its 30th is 20 March 2025.
    EXPECT_EQ(fromJalali(1403, 12, 30), QDate(2025, 3, 20));
    EXPECT_EQ(fromJalali(1404, 1, 1), QDate(2025, 3, 21));
    EXPECT_FALSE(fromJalali(1402, 12, 30).isValid());
    EXPECT_EQ(jalaliMonthYear(QDate(2025, 3, 20)), QStringLiteral("اسفند ۱۴۰۳"));
    EXPECT_EQ(jalaliAddMonths(1402, 12, 1), QDate(2024, 3, 20));
    EXPECT_EQ(jalaliAddMonths(1403, 1, -1), fromJalali(1402, 12, 1));
    EXPECT_EQ(jalaliAddMonths(1403, 1, -13), fromJalali(1401, 12, 1));
    EXPECT_EQ(jalaliAddMonths(1403, 5, 20), fromJalali(1405, 1, 1));
    EXPECT_EQ(jalaliWeekStep(QDate(2024, 3, 18), 1), QDate(2024, 3, 25));
    EXPECT_EQ(jalaliWeekStep(QDate(2024, 3, 18), -2), QDate(2024, 3, 4));
}

TEST(Jalali, LeapYearsAndMonthLengths)
{
    const struct {
        int year;
        bool leap;
    } years[] = {{1395, true}, {1398, false}, {1399, true},  {1400, false}, {1402, false},
                 {1403, true}, {1404, false}, {1407, false}, {1408, true}};
    for (const auto &c : years) {
        EXPECT_EQ(isJalaliLeapYear(c.year), c.leap) << c.year;
        // one facility: 30 Esfand exists exactly in a leap year
        EXPECT_EQ(fromJalali(c.year, 12, 30).isValid(), c.leap) << c.year;
        EXPECT_EQ(jalaliMonthLength(c.year, 12), c.leap ? 30 : 29) << c.year;
    }
    const struct {
        int month;
        int days;
    } months[] = {{1, 31}, {6, 31}, {7, 30}, {11, 30}, {0, 0}, {13, 0}};
    for (const auto &c : months)
        EXPECT_EQ(jalaliMonthLength(1403, c.month), c.days) << c.month;
    EXPECT_EQ(fromJalali(1403, 6, 31), QDate(2024, 9, 21));
    EXPECT_FALSE(fromJalali(1403, 7, 31).isValid());
    EXPECT_FALSE(fromJalali(1403, 13, 1).isValid());
}

TEST(Jalali, DatesOutsideTheCalendarAreRefused)
{
    EXPECT_EQ(toJalali(QDate(600, 5, 1)), JalaliYmd{});
    EXPECT_EQ(toJalali(QDate()), JalaliYmd{});
    EXPECT_FALSE(fromJalali(0, 1, 1).isValid());
    EXPECT_FALSE(fromJalali(-5, 1, 1).isValid());
    EXPECT_FALSE(fromJalali(10000, 1, 1).isValid());
    EXPECT_EQ(toJalali(fromJalali(1, 1, 1)), (JalaliYmd{1, 1, 1}));
    EXPECT_EQ(toJalali(fromJalali(9999, 12, 29)), (JalaliYmd{9999, 12, 29}));
}

TEST(Jalali, MonthGridAndWeekRow)
{
    for (const auto &[year, month] : {std::pair{1403, 1}, {1403, 12}, {1402, 7}, {1404, 6}}) {
        const auto grid = jalaliMonthGrid(year, month);
        ASSERT_EQ(grid.size(), 42);
        EXPECT_EQ(grid.first().date.dayOfWeek(), 6) << year << "/" << month;
        const QDate first = fromJalali(year, month, 1);
        EXPECT_LE(grid.first().date, first);
        EXPECT_GT(grid.first().date.addDays(7), first);
        int inMonth = 0;
        for (int i = 0; i < grid.size(); ++i) {
            EXPECT_EQ(grid[i].date, grid.first().date.addDays(i));
            const JalaliYmd j = grid[i].jalali();
            EXPECT_EQ(grid[i].inMonth, j.year == year && j.month == month);
            inMonth += grid[i].inMonth ? 1 : 0;
        }
        EXPECT_EQ(inMonth, QCalendar(QCalendar::System::Jalali).daysInMonth(month, year));
    }
    // Esfand 1403 (leap) has 30 days in its grid.
    int esfand = 0;
    for (const auto &cell : jalaliMonthGrid(1403, 12))
        esfand += cell.inMonth ? 1 : 0;
    EXPECT_EQ(esfand, 30);
    // A month that starts on a Saturday has its 1st as the first cell.
    int saturdayStarts = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDate first = fromJalali(1403, month, 1);
        if (first.dayOfWeek() == 6) {
            ++saturdayStarts;
            EXPECT_EQ(jalaliMonthGrid(1403, month).first().date, first);
        }
    }
    EXPECT_GT(saturdayStarts, 0);

    // A week across the new year: Saturday 16 March 2024 to Friday 22 March.
    const auto week = jalaliWeekRow(QDate(2024, 3, 20));
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first().date, QDate(2024, 3, 16));
    EXPECT_EQ(week.last().date, QDate(2024, 3, 22));
    EXPECT_FALSE(week[0].inMonth); // 26 Esfand 1402
    EXPECT_TRUE(week[4].inMonth); // 1 Farvardin 1403
}

TEST(AppDate, AgeAndPlausibleBirthDates)
{
    const QDate today(2024, 6, 15);
    EXPECT_EQ(ageInYears(QDate(1994, 6, 16), today), 29);
    EXPECT_EQ(ageInYears(QDate(1994, 6, 15), today), 30);
    EXPECT_EQ(ageInYears(QDate(2025, 1, 1), today), 0);
    EXPECT_FALSE(isPlausibleDob(today.addDays(1), today));
    EXPECT_TRUE(isPlausibleDob(today, today));
    EXPECT_TRUE(isPlausibleDob(QDate(1904, 6, 15), today));
    EXPECT_FALSE(isPlausibleDob(QDate(1904, 6, 14), today));
    EXPECT_EQ(earliestPlausibleDob(QDate(2024, 2, 29)), QDate(1904, 2, 29));
    EXPECT_EQ(earliestPlausibleDob(QDate(2028, 2, 29)), QDate(1908, 2, 29));
    EXPECT_EQ(earliestPlausibleDob(QDate(2020, 2, 29)), QDate(1900, 3, 1)); // 1900 had no 29 February
}

TEST(StatementWindow, GregorianAndJalaliMonths)
{
    const StatementWindow december = StatementWindow::of(QDate(2024, 12, 10), false);
    EXPECT_EQ(december.start, QDate(2024, 12, 1));
    EXPECT_EQ(december.end, QDate(2025, 1, 1));
    EXPECT_EQ(december.label, QStringLiteral("December 2024"));

    const StatementWindow esfand = StatementWindow::of(QDate(2025, 3, 1), true);
    EXPECT_EQ(esfand.start, fromJalali(1403, 12, 1));
    EXPECT_EQ(esfand.end, QDate(2025, 3, 21)); // 1 Farvardin 1404
    EXPECT_EQ(esfand.label, QStringLiteral("اسفند ۱۴۰۳"));
    EXPECT_TRUE(esfand.contains(QDate(2025, 3, 20)));
    EXPECT_FALSE(esfand.contains(QDate(2025, 3, 21)));
}
