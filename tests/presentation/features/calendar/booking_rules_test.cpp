#include "presentation/features/calendar/rules/booking_rules.h"

#include "domain/use_cases/local_zone.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QDateTime at(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// 2026-03-02 is a Monday
const QDate kMonday(2026, 3, 2);

Appointment visit(QString id, QString patient, QString chair, QDateTime start, QDateTime end,
                  QString visitStatus = QStringLiteral("scheduled"), QString legacy = QStringLiteral("Scheduled"))
{
    Appointment a;
    a.id = std::move(id);
    a.patientId = std::move(patient);
    a.operatoryId = std::move(chair);
    a.startTime = std::move(start);
    a.endTime = std::move(end);
    a.visitStatus = std::move(visitStatus);
    a.status = std::move(legacy);
    return a;
}

DayAppointmentsReader dayOf(QList<Appointment> day)
{
    return [day](QDateTime) -> QCoro::Task<QList<Appointment>> { co_return day; };
}

BookingRules::IssueQuery query(QList<Appointment> day, QList<QDateTime> starts)
{
    BookingRules::IssueQuery q;
    q.dayAppointments = dayOf(std::move(day));
    q.lengthMinutes = 60;
    q.now = at(2026, 3, 1, 9, 0);
    q.chair = QStringLiteral("Op 1");
    q.patientId = QStringLiteral("p-new");
    q.starts = std::move(starts);
    q.visitStatus = QStringLiteral("scheduled");
    q.worksOn = [](int) { return true; };
    return q;
}

} // namespace

TEST(BookingRules, CeilMinuteRoundsAStartedMinuteUpToTheQuarter)
{
    test::LocalZone zone("Asia/Tehran");
    const struct {
        QTime time;
        int minute;
    } rows[] = {{QTime(10, 0, 0), 600}, {QTime(10, 0, 1), 615}, {QTime(10, 14), 615}, {QTime(10, 15), 615}};
    for (const auto &row : rows)
        EXPECT_EQ(BookingRules::ceilMinute(QDateTime(kMonday, row.time)), row.minute)
            << row.time.toString().toStdString();
}

TEST(BookingRules, PastMeansBeforeTheCurrentQuarterHour)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = QDateTime(kMonday, QTime(10, 7));
    EXPECT_FALSE(BookingRules::isInPast(QDateTime(kMonday, QTime(10, 0)), now));
    EXPECT_TRUE(BookingRules::isInPast(QDateTime(kMonday, QTime(9, 59)), now));
    EXPECT_TRUE(BookingRules::isInPast(QDateTime(kMonday.addDays(-1), QTime(23, 0)), now));
}

TEST(BookingRules, DefaultStartFollowsTheClinicDay)
{
    for (const char *zoneName : {"Asia/Tehran", "America/New_York"}) {
        SCOPED_TRACE(zoneName);
        test::LocalZone zone(zoneName);
        const ClinicDay plain{8, 19, 0, 0};
        const ClinicDay lunch{8, 19, 12, 13};
        const auto every = [](int) { return true; };
        const auto notMonday = [](int weekday) { return weekday != 1; };
        const struct {
            const char *name;
            ClinicDay day;
            std::optional<QDateTime> requested;
            QDateTime now;
            WorkingWeekdayTest worksOn;
            QDateTime expected;
        } rows[] = {
            {"before opening", plain, std::nullopt, QDateTime(kMonday, QTime(7, 10)), every,
             QDateTime(kMonday, QTime(8, 0))},
            {"mid-morning", plain, std::nullopt, QDateTime(kMonday, QTime(10, 5)), every,
             QDateTime(kMonday, QTime(10, 15))},
            {"after the last quarter", plain, std::nullopt, QDateTime(kMonday, QTime(18, 50)), every,
             QDateTime(kMonday.addDays(1), QTime(8, 0))},
            {"inside the break", lunch, std::nullopt, QDateTime(kMonday, QTime(12, 20)), every,
             QDateTime(kMonday, QTime(13, 0))},
            {"a requested future day on a closed weekday", plain, QDateTime(kMonday.addDays(7), QTime(0, 0)),
             QDateTime(kMonday, QTime(10, 0)), notMonday, QDateTime(kMonday.addDays(7), QTime(8, 0))},
            {"today closed goes to the next working day", plain, std::nullopt, QDateTime(kMonday, QTime(9, 0)),
             notMonday, QDateTime(kMonday.addDays(1), QTime(8, 0))},
            {"no working day at all", plain, std::nullopt, QDateTime(kMonday, QTime(9, 0)), [](int) { return false; },
             QDateTime(kMonday.addDays(1), QTime(8, 0))},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(BookingRules::defaultStart(row.day, row.requested, row.now, row.worksOn), row.expected);
        }
    }
}

TEST(BookingRules, OnlyAWholeMinuteAfterMidnightCarriesASlotTime)
{
    EXPECT_FALSE(BookingRules::carriesSlotTime(QDateTime(kMonday, QTime(0, 0))));
    EXPECT_FALSE(BookingRules::carriesSlotTime(QDateTime(kMonday, QTime(10, 30, 15))));
    EXPECT_TRUE(BookingRules::carriesSlotTime(QDateTime(kMonday, QTime(10, 30))));
}

TEST(BookingRules, PickerBoundsSpanFiveYearsBackAndThirtyAheadWidenedToTheDate)
{
    const QDateTime now = at(2026, 6, 1, 12, 0);
    EXPECT_EQ(BookingRules::pickerBounds(at(2026, 3, 2, 0, 0), now),
              std::make_pair(QDate(2021, 1, 1), QDate(2056, 12, 31)));
    EXPECT_EQ(BookingRules::pickerBounds(at(2070, 4, 9, 10, 0), now),
              std::make_pair(QDate(2021, 1, 1), QDate(2070, 12, 31)));
    EXPECT_EQ(BookingRules::pickerBounds(at(2015, 4, 9, 10, 0), now),
              std::make_pair(QDate(2015, 1, 1), QDate(2056, 12, 31)));
}

TEST(BookingRules, HeldSpanOfTheProposedStatus)
{
    const QDateTime start = QDateTime(kMonday, QTime(10, 0));
    const QDateTime end = QDateTime(kMonday, QTime(11, 0));
    const struct {
        const char *status;
        QDateTime now;
        std::optional<TimeSpan> expected;
    } rows[] = {
        {"scheduled", QDateTime(kMonday, QTime(9, 0)), TimeSpan{start, end}},
        {"cancelled", QDateTime(kMonday, QTime(9, 0)), std::nullopt},
        {"no_show", QDateTime(kMonday, QTime(9, 0)), std::nullopt},
        {"completed", QDateTime(kMonday, QTime(11, 30)), std::nullopt},
        {"completed", QDateTime(kMonday, QTime(10, 20)), TimeSpan{start, QDateTime(kMonday, QTime(10, 20))}},
        {"checked_out", QDateTime(kMonday, QTime(9, 30)), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.status) + " at " + row.now.toString().toStdString());
        EXPECT_EQ(BookingRules::heldSpan(end, row.now, start, QString::fromLatin1(row.status)), row.expected);
    }
}

TEST(BookingRules, FindIssuesNamesTheClashesAndClosedDays)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime ten = QDateTime(kMonday, QTime(10, 0));
    const Appointment chairEarly =
        visit("a-chair", "p-other", "Op 1", QDateTime(kMonday, QTime(9, 30)), QDateTime(kMonday, QTime(10, 30)));
    const Appointment samePatient =
        visit("a-same", "p-new", "Op 2", QDateTime(kMonday, QTime(10, 15)), QDateTime(kMonday, QTime(10, 45)));
    const Appointment touching =
        visit("a-touch", "p-other", "Op 1", QDateTime(kMonday, QTime(9, 0)), QDateTime(kMonday, QTime(10, 0)));
    const Appointment cancelled = visit("a-cancel", "p-other", "Op 1", ten, ten.addSecs(3600), "cancelled", "Cancelled");
    const Appointment legacyMissed = visit("a-legacy", "p-other", "Op 1", ten, ten.addSecs(3600), "scheduled", "No-Show");
    const Appointment edited = visit("a-edit", "p-new", "Op 1", ten, ten.addSecs(3600));

    struct Row {
        const char *name;
        BookingRules::IssueQuery query;
        QStringList clashIds; // "" for an issue without a clash
        QList<bool> closed;
    };
    std::vector<Row> rows;
    rows.push_back({"a same-patient overlap wins over an earlier chair clash",
                    query({chairEarly, samePatient}, {ten}),
                    {"a-same"},
                    {false}});
    rows.push_back({"touching spans do not clash", query({touching}, {ten}), {}, {}});
    rows.push_back({"cancelled and missed visits free the chair", query({cancelled, legacyMissed}, {ten}), {}, {}});
    {
        auto q = query({edited}, {ten.addSecs(1800)});
        q.excludedId = QStringLiteral("a-edit");
        rows.push_back({"the edited visit never clashes with itself", q, {}, {}});
    }
    {
        auto q = query({}, {ten});
        q.worksOn = [](int weekday) { return weekday != 1; };
        rows.push_back({"a closed day is an issue of its own", q, {""}, {true}});
        q.countClosedDays = false;
        rows.push_back({"an edit within the day does not count closed days", q, {}, {}});
    }
    {
        auto q = query({chairEarly}, {ten});
        q.worksOn = [](int weekday) { return weekday != 1; };
        q.visitStatus = QStringLiteral("cancelled");
        rows.push_back({"a cancelled proposal has no issue even on a closed day", q, {}, {}});
        q.visitStatus = QStringLiteral("no_show");
        rows.push_back({"a missed proposal has no issue either", q, {}, {}});
        q.visitStatus = QStringLiteral("scheduled");
        rows.push_back({"a clash on a closed day is one issue with both", q, {"a-chair"}, {true}});
    }
    {
        auto q = query({chairEarly}, {ten});
        q.now = QDateTime(kMonday, QTime(11, 30));
        q.visitStatus = QStringLiteral("completed");
        rows.push_back({"a completed visit that ended holds nothing", q, {}, {}});
        q.now = QDateTime(kMonday, QTime(10, 20));
        rows.push_back({"a completed visit under way is tested from its start to now", q, {"a-chair"}, {false}});
    }
    {
        auto q = query({}, {ten});
        q.dayAppointments = [](QDateTime) -> QCoro::Task<QList<Appointment>> {
            throw std::runtime_error("disk gone");
            co_return {};
        };
        rows.push_back({"a failing day read counts as a day without visits", q, {}, {}});
    }
    {
        const Appointment third = visit("a-third", "p-other", "Op 1", ten.addDays(14), ten.addDays(14).addSecs(3600));
        auto q = query({third}, {ten, ten.addDays(7), ten.addDays(14), ten.addDays(21)});
        q.worksOn = {};
        rows.push_back({"of a weekly series only the clashing third date is an issue", q, {"a-third"}, {false}});
    }
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<BookingDateIssue> issues = test::run(BookingRules::findIssues(row.query));
        QStringList ids;
        QList<bool> closed;
        for (const BookingDateIssue &issue : issues) {
            ids << (issue.clash ? issue.clash->appointment.id : QString());
            closed << issue.closedDay;
        }
        EXPECT_EQ(ids, row.clashIds);
        EXPECT_EQ(closed, row.closed);
    }
}
