#include "domain/use_cases/schedule/clinic_day.h"
#include "domain/use_cases/schedule/schedule_grid_geometry.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::string text(const QList<GridSlot> &all)
{
    QStringList parts;
    for (const GridSlot &s : all)
        parts << s.toString();
    return parts.join(QStringLiteral(" ")).toStdString();
}

std::string text(const QList<GridLane> &lanes)
{
    QStringList parts;
    for (const GridLane &l : lanes)
        parts << l.toString();
    return parts.join(QStringLiteral(" ")).toStdString();
}

std::string text(const QList<GridBlock> &blocks)
{
    QStringList parts;
    for (const GridBlock &b : blocks)
        parts << b.drawn.toString() + QLatin1Char('@') + b.lane.toString();
    return parts.join(QStringLiteral(" ")).toStdString();
}

} // namespace

TEST(ClinicDayRules, ShiftsAroundTheBreak)
{
    const struct {
        const char *name;
        ClinicDay day;
        QList<DayMinutes> shifts;
        std::optional<DayMinutes> pause;
    } cases[] = {
        {"13-14 inside 8-17", {8, 17, 13, 14}, {{480, 780}, {840, 1020}}, DayMinutes{780, 840}},
        {"no break (0-0)", {8, 17, 0, 0}, {{480, 1020}}, std::nullopt},
        {"empty break 12-12", {8, 17, 12, 12}, {{480, 1020}}, std::nullopt},
        {"reversed break 14-13", {8, 17, 14, 13}, {{480, 1020}}, std::nullopt},
        {"break starting before opening 7-9", {8, 17, 7, 9}, {{480, 1020}}, std::nullopt},
        {"break ending after closing 16-18", {8, 17, 16, 18}, {{480, 1020}}, std::nullopt},
        {"break touching the opening 8-9", {8, 17, 8, 9}, {{480, 480}, {540, 1020}}, DayMinutes{480, 540}},
        {"break touching the closing 16-17", {8, 17, 16, 17}, {{480, 960}, {1020, 1020}}, DayMinutes{960, 1020}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.day.shifts(), c.shifts) << c.name;
        EXPECT_EQ(c.day.breakSpan(), c.pause) << c.name;
    }
}

TEST(ClinicDayRules, EqualDaysAreOneKey)
{
    QSet<ClinicDay> days{{8, 17, 13, 14}, {8, 17, 13, 14}, {17, 8, 13, 14}, {8, 17, 14, 13}};
    EXPECT_EQ(days.size(), 3);
    EXPECT_NE(ClinicDay({8, 17, 13, 14}), ClinicDay({8, 17, 14, 13}));
}

TEST(DayGridRules, WindowOfADayColumn)
{
    const struct {
        const char *name;
        int dayStart, dayEnd;
        QList<GridSlot> spans;
        GridSlot window;
    } cases[] = {
        {"the opening hours", 480, 1020, {}, {480, 1020}},
        {"an early visit widens to its hour", 480, 1020, {{470, 480}}, {420, 1020}},
        {"a late visit widens to the next hour", 480, 1020, {{1010, 1025}}, {480, 1080}},
        {"a short late visit is sized 20 minutes", 480, 1020, {{1015, 1016}}, {480, 1080}},
        {"a reversed span counts from its start", 480, 1020, {{1030, 1000}}, {480, 1080}},
        {"visits inside the hours change nothing", 480, 1020, {{600, 660}}, {480, 1020}},
        {"a visit at 23:55 stops at midnight", 480, 1020, {{1435, 1440}}, {480, 1440}},
        {"a negative start is clamped", 480, 1020, {{-30, 30}}, {0, 1020}},
        {"closed day (0, 0)", 0, 0, {}, {0, 60}},
        {"closed day at midnight (1440, 1440)", 1440, 1440, {}, {1380, 1440}},
        {"reversed hours get one hour", 600, 540, {}, {600, 660}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dayGridWindow(c.dayStart, c.dayEnd, c.spans).toString(), c.window.toString()) << c.name;
}

TEST(DayGridRules, ShadedSpansOutsideTheHours)
{
    EXPECT_EQ(text(outsideHoursSpans(480, 1020, 420, 1080)), "GridSlot(420, 480) GridSlot(1020, 1080)");
    EXPECT_EQ(text(outsideHoursSpans(480, 1020, 480, 1020)), "");
    EXPECT_EQ(text(outsideHoursSpans(480, 1020, 420, 1020)), "GridSlot(420, 480)");
    EXPECT_EQ(text(outsideHoursSpans(480, 1020, 480, 1080)), "GridSlot(1020, 1080)");
}

TEST(DayGridRules, LanesOfOverlappingBlocks)
{
    const struct {
        const char *name;
        QList<GridSlot> spans;
        const char *lanes;
    } cases[] = {
        {"a chain of three", {{540, 600}, {570, 630}, {600, 660}}, "GridLane(0 of 2) GridLane(1 of 2) GridLane(0 of 2)"},
        {"touching spans are two clusters", {{540, 600}, {600, 660}}, "GridLane(0 of 1) GridLane(0 of 1)"},
        {"same start: the longer takes lane 0", {{540, 570}, {540, 600}}, "GridLane(1 of 2) GridLane(0 of 2)"},
        {"input order is kept", {{600, 660}, {540, 600}, {570, 630}}, "GridLane(0 of 2) GridLane(0 of 2) GridLane(1 of 2)"},
        {"a long block holds three lanes",
         {{540, 720}, {540, 570}, {550, 580}, {600, 630}},
         "GridLane(0 of 3) GridLane(1 of 3) GridLane(2 of 3) GridLane(1 of 3)"},
        {"an empty span is one minute", {{540, 540}, {540, 540}}, "GridLane(0 of 2) GridLane(1 of 2)"},
        {"none", {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(packLanes(c.spans)), c.lanes) << c.name;
}

TEST(DayGridRules, DrawnBlocks)
{
    const struct {
        const char *name;
        QList<GridSlot> spans;
        int w0, w1;
        const char *blocks;
    } cases[] = {
        {"a 5-minute visit alone is drawn 20 minutes", {{540, 545}}, 480, 1020, "GridSlot(540, 560)@GridLane(0 of 1)"},
        {"a 5-minute visit before one at 09:10",
         {{540, 545}, {550, 580}},
         480,
         1020,
         "GridSlot(540, 550)@GridLane(0 of 1) GridSlot(550, 580)@GridLane(0 of 1)"},
        {"a visit at 23:55 keeps 20 minutes at the window's end",
         {{1435, 1440}},
         480,
         1440,
         "GridSlot(1420, 1440)@GridLane(0 of 1)"},
        {"a short visit beside a long one is drawn 20 minutes",
         {{540, 600}, {560, 570}},
         480,
         1020,
         "GridSlot(540, 600)@GridLane(0 of 2) GridSlot(560, 580)@GridLane(1 of 2)"},
        {"cut by the next block of its own lane only",
         {{540, 545}, {540, 600}, {550, 560}},
         480,
         1020,
         "GridSlot(540, 550)@GridLane(1 of 2) GridSlot(540, 600)@GridLane(0 of 2) GridSlot(550, 570)@GridLane(1 of 2)"},
        {"a later block across both lanes cuts both",
         {{540, 550}, {540, 545}, {555, 600}},
         480,
         1020,
         "GridSlot(540, 555)@GridLane(0 of 2) GridSlot(540, 555)@GridLane(1 of 2) GridSlot(555, 600)@GridLane(0 of 1)"},
        {"a visit before the window starts at its top", {{400, 500}}, 480, 1020, "GridSlot(480, 500)@GridLane(0 of 1)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(layoutColumnBlocks(c.spans, c.w0, c.w1)), c.blocks) << c.name;
}

TEST(DayGridRules, TextLinesThatFit)
{
    const struct {
        const char *name;
        QList<double> heights;
        double available;
        int lines;
    } cases[] = {
        {"20, 18, 18 in 50", {20, 18, 18}, 50, 2},
        {"a tall first line still counts", {60}, 10, 1},
        {"no lines", {}, 50, 0},
        {"an excess under 0.01 still fits", {25, 25.005}, 50, 2},
        {"an excess of 0.02 does not", {25, 25.02}, 50, 1},
        {"everything fits", {10, 10, 10}, 50, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linesThatFit(c.heights, c.available), c.lines) << c.name;
}

TEST(DayGridRules, DragArithmetic)
{
    const struct {
        const char *name;
        double minutes;
        int snapped;
    } snaps[] = {{"7.5 rounds up", 7.5, 15},
                 {"7.4 rounds down", 7.4, 0},
                 {"-7.5 away from zero", -7.5, -15},
                 {"22.4", 22.4, 15},
                 {"an exact step", 600, 600}};
    for (const auto &c : snaps)
        EXPECT_EQ(DayGridGeometry::snap(c.minutes), c.snapped) << c.name;

    const DayGridGeometry grid(GridSlot{480, 1020});
    const struct {
        const char *name;
        GridSlot result;
        GridSlot expected;
    } drags[] = {
        {"60 minutes moved far down", grid.move({600, 660}, 10000), {960, 1020}},
        {"60 minutes moved far up", grid.move({600, 660}, -10000), {480, 540}},
        {"moved 33 px (30 minutes) down", grid.move({600, 660}, 33), {630, 690}},
        {"moved 8 px (7.3 minutes) stays", grid.move({600, 660}, 8), {600, 660}},
        {"a block longer than the window stays at its top", grid.move({400, 1100}, 100), {480, 1180}},
        {"resized upwards by any amount", grid.resizeEnd({600, 615}, -500), {600, 615}},
        {"resized down 33 px", grid.resizeEnd({600, 615}, 33), {600, 645}},
        {"resized past the window's end", grid.resizeEnd({600, 615}, 10000), {600, 1020}},
        {"resized at the window's end keeps it", grid.resizeEnd({1010, 1020}, -100), {1010, 1020}},
    };
    for (const auto &c : drags)
        EXPECT_EQ(c.result.toString(), c.expected.toString()) << c.name;

    EXPECT_EQ(grid.snappedStartForY(0), 480);
    EXPECT_EQ(grid.snappedStartForY(66), 540);
    EXPECT_EQ(grid.snappedStartForY(-50), 480);
    EXPECT_EQ(grid.snappedStartForY(100000), 1020);
}

TEST(DayGridRules, Texts)
{
    EXPECT_EQ(GridSlot({480, 540}).toString(), QStringLiteral("GridSlot(480, 540)"));
    EXPECT_EQ(GridLane({1, 3}).toString(), QStringLiteral("GridLane(1 of 3)"));
}
