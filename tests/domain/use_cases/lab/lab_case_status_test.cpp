#include "domain/use_cases/lab/lab_case_status.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;
using orvik::test::local;

namespace {

LabCase labCase(const char *id, const char *status, std::optional<QDateTime> due)
{
    LabCase c;
    c.id = QString::fromUtf8(id);
    c.status = QString::fromUtf8(status);
    c.expectedReturnDate = due;
    return c;
}

std::vector<std::string> ids(const QList<LabCase> &cases)
{
    std::vector<std::string> out;
    for (const LabCase &c : cases)
        out.push_back(c.id.toStdString());
    return out;
}

class LabQueue : public ::testing::TestWithParam<const char *> {
protected:
    test::LocalZone zone{GetParam()};
    const QDateTime now = local(2025, 6, 10, 0, 1);
};

} // namespace

TEST(LabCaseStatusWords, StoredStatusesReadTolerantly)
{
    const struct {
        const char *stored;
        const char *normalized;
        const char *choice;
    } cases[] = {
        {"  receiVED", "Received", "Received"},
        {"receiving", "Received", "Received"},
        {"seating", "Seated", "Seated"},
        {"seat", "Seated", "Seated"},
        {"Completed", "Completed", "Seated"},
        {"complete ", "Completed", "Seated"},
        {"", "Sent", "Sent"},
        {"returned", "Sent", "Sent"},
        {"in lab", "Sent", "Sent"},
        {"SENT", "Sent", "Sent"},
    };
    for (const auto &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(LabCaseStatus::normalize(stored), QString::fromUtf8(c.normalized)) << c.stored;
        EXPECT_EQ(LabCaseStatus::choiceOf(stored), QString::fromUtf8(c.choice)) << c.stored;
    }
    EXPECT_TRUE(LabCaseStatus::isOut(QStringLiteral("in lab")));
    EXPECT_TRUE(LabCaseStatus::isBack(QStringLiteral("received")));
    EXPECT_TRUE(LabCaseStatus::isDone(QStringLiteral("seated")));
    EXPECT_TRUE(LabCaseStatus::isDone(QStringLiteral("completed")));
    EXPECT_FALSE(LabCaseStatus::isDone(QStringLiteral("received")));
}

TEST_P(LabQueue, DueTodayAndOverdueFollowTheLocalDay)
{
    const struct {
        const char *name;
        LabCase labCase;
        bool overdue;
        bool dueToday;
    } cases[] = {
        {"sent, due yesterday 23:59", labCase("a", "Sent", local(2025, 6, 9, 23, 59)), true, false},
        {"sent, due today 00:00", labCase("b", "Sent", local(2025, 6, 10, 0, 0)), false, true},
        {"sent, due earlier today", labCase("c", "", local(2025, 6, 10, 0, 0, 30)), false, true},
        {"sent, due tonight", labCase("d", "Sent", local(2025, 6, 10, 23, 59)), false, true},
        {"sent, due tomorrow", labCase("e", "Sent", local(2025, 6, 11, 0, 0)), false, false},
        {"received long ago", labCase("f", "Received", local(2024, 1, 1)), false, false},
        {"seated yesterday", labCase("g", "Seated", local(2025, 6, 9)), false, false},
        {"received today", labCase("h", "received", local(2025, 6, 10, 9)), false, false},
        {"no expected date", labCase("i", "Sent", std::nullopt), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(labCaseOverdue(c.labCase, now), c.overdue) << c.name;
        EXPECT_EQ(labCaseDueToday(c.labCase, now), c.dueToday) << c.name;
    }
    // a `now` given in UTC still counts the local day
    EXPECT_TRUE(labCaseOverdue(cases[0].labCase, now.toUTC()));
    EXPECT_TRUE(labCaseDueToday(cases[1].labCase, now.toUTC()));
}

TEST_P(LabQueue, QueueRanksOverdueOutBackDoneThenDateThenId)
{
    const QList<LabCase> cases{
        labCase("done", "Completed", local(2025, 1, 1)),  labCase("back-old", "Received", local(2024, 1, 1)),
        labCase("out-later", "Sent", local(2025, 6, 20)), labCase("overdue-b", "Sent", local(2025, 6, 1)),
        labCase("undated", "Sent", std::nullopt),         labCase("due-today", "Sent", local(2025, 6, 10, 15)),
        labCase("overdue-a", "Sent", local(2025, 6, 1)),  labCase("overdue-old", "in lab", local(2025, 5, 1)),
        labCase("seated", "Seated", local(2024, 6, 1)),   labCase("back-new", "Received", local(2025, 6, 30)),
    };
    const std::vector<std::string> expected{"overdue-old", "overdue-a", "overdue-b", "due-today", "out-later",
                                            "undated",     "back-old",  "back-new",  "seated",    "done"};
    EXPECT_EQ(ids(labWorkQueue(cases, now)), expected);
    EXPECT_EQ(cases.first().id, QStringLiteral("done")); // the input is not reordered

    EXPECT_EQ(labQueueStats(cases, now), (LabQueueStats{1, 8, 3}));
    EXPECT_EQ(labQueueStats({}, now), LabQueueStats{});
    EXPECT_EQ(labQueueStats({labCase("s", "Seated", local(2025, 6, 10))}, now), LabQueueStats{});
}

INSTANTIATE_TEST_SUITE_P(TimeZones, LabQueue, ::testing::Values("Asia/Tehran", "UTC"),
                         [](const auto &row) { return row.index == 0 ? std::string("Tehran") : std::string("Utc"); });
