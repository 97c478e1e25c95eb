#include "domain/use_cases/front_desk/no_show_worklist.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;
using orvik::test::local;
using orvik::test::wall;

namespace {

const QDateTime &now()
{
    static const QDateTime n = local(2025, 6, 10, 12, 0);
    return n;
}

struct Row {
    const char *patient;
    const char *id;
    int daysFromNow; // negative: in the past
    const char *status;
    const char *confirmation = "unconfirmed";
};

std::string listed(const QList<RecentNoShow> &list)
{
    std::string out;
    for (const RecentNoShow &r : list)
        out += (out.empty() ? "" : ", ") + r.appointmentId.toStdString() + "@" + r.patientId.toStdString() + " "
            + wall(r.missedDate).substr(0, 10);
    return out;
}

} // namespace

TEST(NoShowWorklist, RecentNoShowsThatNeedACall)
{
    test::LocalZone zone("Asia/Tehran");
    const struct {
        const char *name;
        std::vector<Row> rows;
        const char *expected;
    } cases[] = {
        {"a later kept visit clears it", {{"p1", "n1", -10, "No-Show"}, {"p1", "k1", -5, "Checked Out"}}, ""},
        {"a kept visit before it does not",
         {{"p1", "k1", -12, "Completed"}, {"p1", "n1", -10, "No-Show"}},
         "n1@p1 2025-05-31"},
        {"a past visit nobody checked counts as kept", {{"p1", "n1", -10, "No-Show"}, {"p1", "k1", -2, "Scheduled"}}, ""},
        {"a cancellation is not a kept visit",
         {{"p1", "n1", -10, "No-Show"}, {"p1", "c1", -2, "Cancelled"}},
         "n1@p1 2025-05-31"},
        {"two no-shows: the latest", {{"p1", "n1", -10, "No-Show"}, {"p1", "n2", -3, "no_show"}}, "n2@p1 2025-06-07"},
        {"two no-shows, latest first in the input",
         {{"p1", "n2", -3, "No-Show"}, {"p1", "n1", -10, "No-Show"}},
         "n2@p1 2025-06-07"},
        {"40 days ago is too old", {{"p1", "n1", -40, "No-Show"}}, ""},
        {"a future declined booking does not count",
         {{"p1", "n1", -5, "No-Show"}, {"p1", "f1", 3, "Scheduled", "declined"}},
         "n1@p1 2025-06-05"},
        {"a future cancelled booking does not count",
         {{"p1", "n1", -5, "No-Show"}, {"p1", "f1", 3, "Cancelled"}},
         "n1@p1 2025-06-05"},
        {"a future scheduled booking leaves it out", {{"p1", "n1", -5, "No-Show"}, {"p1", "f1", 3, "Scheduled"}}, ""},
        {"another patient's booking changes nothing",
         {{"p1", "n1", -5, "No-Show"}, {"p2", "f2", 3, "Scheduled"}},
         "n1@p1 2025-06-05"},
        {"newest first",
         {{"p1", "a", -2, "No-Show"}, {"p2", "b", -9, "No-Show"}, {"p3", "c", -5, "No-Show"}},
         "a@p1 2025-06-08, c@p3 2025-06-05, b@p2 2025-06-01"},
    };
    for (const auto &c : cases) {
        QList<NoShowAppt> rows;
        for (const Row &r : c.rows)
            rows.append({QString::fromUtf8(r.patient), QString::fromUtf8(r.id), now().addDays(r.daysFromNow),
                         QString::fromUtf8(r.status), QString::fromUtf8(r.confirmation)});
        EXPECT_EQ(listed(selectRecentNoShows(rows, now())), c.expected) << c.name;
    }
}
