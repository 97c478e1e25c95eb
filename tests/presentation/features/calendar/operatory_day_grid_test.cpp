#include "presentation/features/calendar/rules/day_grid_plan.h"
#include "presentation/features/calendar/widgets/operatory_day_grid.h"

#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDate kDay(2025, 6, 10); // a Tuesday

Appointment visit(const char *id, const char *chair, int startMin, int endMin, const char *status = "scheduled")
{
    Appointment a;
    a.id = QString::fromLatin1(id);
    a.patientId = QStringLiteral("p-") + a.id;
    a.operatoryId = QString::fromUtf8(chair);
    a.startTime = QDateTime(kDay, QTime(0, 0)).addSecs(startMin * 60LL);
    a.endTime = QDateTime(kDay, QTime(0, 0)).addSecs(endMin * 60LL);
    a.visitStatus = QString::fromLatin1(status);
    a.status = QStringLiteral("Scheduled");
    a.confirmationStatus = QStringLiteral("unconfirmed");
    Patient p;
    p.id = a.patientId;
    p.firstName = QStringLiteral("Sara");
    p.lastName = QString::fromLatin1(id);
    a.patient = p;
    return a;
}

DayGridClinic clinic(int open = 8, int close = 19, QStringList chairs = {QStringLiteral("Chair 1"), QStringLiteral("Chair 2")},
                     bool works = true)
{
    DayGridClinic c;
    c.chairs = std::move(chairs);
    c.day.dayStartHour = open;
    c.day.dayEndHour = close;
    c.worksOn = [works](int) { return works; };
    return c;
}

struct Calls {
    QList<QPair<QDateTime, QString>> taps;
    QStringList opened;
    QList<QPair<QString, QString>> statuses;
    QList<std::tuple<QString, QDateTime, QDateTime>> moves;
};

DayGridCallbacks recording(Calls &calls, bool write = true)
{
    DayGridCallbacks cb;
    cb.onOpen = [&calls](const Appointment &a) { calls.opened << a.id; };
    if (write) {
        cb.onEmptySlotTap = [&calls](const QDateTime &t, const QString &chair) { calls.taps.append({t, chair}); };
        cb.onStatusChange = [&calls](const Appointment &a, const QString &s) { calls.statuses.append({a.id, s}); };
        cb.onMove = [&calls](const Appointment &a, const QDateTime &s, const QDateTime &e) {
            calls.moves.append({a.id, s, e});
        };
    }
    return cb;
}

class DayGridFixture {
public:
    explicit DayGridFixture(const char *language = "en", QSize size = QSize(1100, 800))
        : host(QString::fromLatin1(language), size)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        grid = new OperatoryDayGrid(&host);
        layout->addWidget(grid);
        host.show();
        test::drainEvents();
    }
    void show(const QList<Appointment> &list, const DayGridClinic &c = clinic(), QMap<QString, Provider> providers = {})
    {
        grid->setDay(kDay, list, providers, c);
        grid->setCallbacks(recording(calls, write));
        test::drainEvents();
    }
    int blockOf(const QString &id) const
    {
        const DayGridPlan &plan = grid->plan();
        for (int i = 0; i < plan.blocks.size(); ++i)
            if (grid->appointments().at(plan.blocks.at(i).appointment).id == id)
                return i;
        return -1;
    }
    QPoint centreOf(int block) const { return grid->canvas()->blockRect(block).center().toPoint(); }
    // A point of a column's grid area at a minute of the day.
    QPoint at(int column, int minute) const
    {
        const QRectF r = grid->canvas()->columnRect(column);
        return QPoint(int(r.center().x()), int(r.top() + grid->plan().yOfMinute(minute) + 0.5));
    }
    void tap(QPoint p) { QTest::mouseClick(grid->canvas(), Qt::LeftButton, {}, p); }
    void drag(QPoint from, int dy)
    {
        QWidget *c = grid->canvas();
        QTest::mousePress(c, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), from.y() + dy), c->mapToGlobal(QPointF(from.x(), from.y() + dy)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &move);
        QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(from.x(), from.y() + dy));
    }

    test::PageHost host;
    OperatoryDayGrid *grid = nullptr;
    Calls calls;
    bool write = true;
};

} // namespace

TEST(DayGridPlanRules, WindowWidensToWholeHoursAroundTheVisits)
{
    const struct {
        const char *name;
        int open, close;
        QList<Appointment> visits;
        GridSlot window;
    } cases[] = {
        {"no visits", 8, 19, {}, {480, 1140}},
        {"early visit", 9, 19, {visit("a", "Chair 1", 450, 480)}, {420, 1140}},
        {"late end", 9, 19, {visit("a", "Chair 1", 1140 - 50, 1150)}, {540, 1200}},
        {"past midnight", 8, 19, {visit("a", "Chair 1", 1400, 1400 + 120)}, {480, 1440}},
    };
    for (const auto &c : cases) {
        const DayGridPlan plan = planDayGrid(kDay, c.visits, clinic(c.open, c.close), {});
        EXPECT_EQ(plan.window, c.window) << c.name;
    }
}

TEST(DayGridPlanRules, SlotsOfVisits)
{
    EXPECT_EQ(daySlotOf(visit("a", "Chair 1", 600, 605)), (GridSlot{600, 605}));
    EXPECT_EQ(daySlotOf(visit("b", "Chair 1", 600, 590)), (GridSlot{600, 600}));
    EXPECT_EQ(daySlotOf(visit("c", "Chair 1", 1380, 1500)), (GridSlot{1380, 1440}));
    EXPECT_EQ(dayGridDateAtMinute(kDay, 1440), QDateTime(kDay.addDays(1), QTime(0, 0)));
    EXPECT_EQ(dayGridDateAtMinute(kDay, 615), QDateTime(kDay, QTime(10, 15)));
}

TEST(DayGridPlanRules, OffVisitsAreCancelledOrMissedOnEitherStatus)
{
    const struct {
        const char *visitStatus;
        const char *legacy;
        bool off;
        const char *shown;
    } cases[] = {
        {"scheduled", "Scheduled", false, "scheduled"},
        {"cancelled", "Scheduled", true, "cancelled"},
        {"scheduled", "No-Show", true, "no_show"},
        {"no_show", "Cancelled", true, "no_show"},
    };
    for (const auto &c : cases) {
        Appointment a = visit("a", "Chair 1", 600, 630, c.visitStatus);
        a.status = QString::fromLatin1(c.legacy);
        EXPECT_EQ(isOffVisit(a), c.off) << c.visitStatus << "/" << c.legacy;
        if (c.off) {
            EXPECT_EQ(offStatusOf(a).toStdString(), c.shown);
        }
    }
}

TEST(OperatoryDayGrid, AnEmptyDayShowsTwelveHoursAndNarrowColumns)
{
    for (const char *language : {"en", "fa"}) {
        DayGridFixture f(language);
        f.show({});
        const QStringList labels = f.grid->axis()->labels();
        ASSERT_EQ(labels.size(), 12) << language;
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        EXPECT_EQ(labels.first(), fa ? QStringLiteral("۰۸:۰۰") : QStringLiteral("08:00"));
        EXPECT_EQ(labels.last(), fa ? QStringLiteral("۱۹:۰۰") : QStringLiteral("19:00"));
        ASSERT_EQ(f.grid->plan().columns.size(), 2);
        for (int c = 0; c < 2; ++c)
            EXPECT_DOUBLE_EQ(f.grid->canvas()->columnRect(c).width(), 150);
        EXPECT_TRUE(f.grid->plan().blocks.isEmpty());
        EXPECT_TRUE(f.grid->closedNotice()->isHidden());
        EXPECT_GE(f.grid->axisWidth(), 52);
        // the hour label sits centred on its line
        const QRectF first = f.grid->axis()->labelBox(0);
        EXPECT_NEAR(first.center().y(), f.grid->plan().headerHeight, 0.5);
    }
}

TEST(OperatoryDayGrid, ShortAndBackwardVisitsAreDrawnTwentyMinutesTall)
{
    DayGridFixture f;
    f.show({visit("short", "Chair 1", 600, 605), visit("back", "Chair 2", 660, 650)});
    const QRectF shortBox = f.grid->canvas()->blockRect(f.blockOf(QStringLiteral("short")));
    EXPECT_NEAR(shortBox.height(), 22, 0.01);
    EXPECT_NEAR(shortBox.top(), f.grid->plan().headerHeight + (600 - 480) * 1.1, 0.01);
    const QRectF backBox = f.grid->canvas()->blockRect(f.blockOf(QStringLiteral("back")));
    EXPECT_NEAR(backBox.height(), 22, 0.01);
    EXPECT_NEAR(backBox.top(), f.grid->plan().headerHeight + (660 - 480) * 1.1, 0.01);
}

TEST(OperatoryDayGrid, ThreeOverlappingVisitsTakeThreeLanes)
{
    DayGridFixture f;
    f.show({visit("a", "Chair 1", 600, 660), visit("b", "Chair 1", 615, 675), visit("c", "Chair 1", 630, 690)});
    EXPECT_DOUBLE_EQ(f.grid->canvas()->columnRect(0).width(), 306);
    EXPECT_DOUBLE_EQ(f.grid->canvas()->columnRect(1).width(), 150);
    QList<double> lefts;
    for (const char *id : {"a", "b", "c"}) {
        const QRectF r = f.grid->canvas()->blockRect(f.blockOf(QString::fromLatin1(id)));
        EXPECT_NEAR(r.width(), 98, 0.01) << id;
        lefts << r.left();
    }
    EXPECT_NEAR(lefts.at(1) - lefts.at(0), 100, 0.01);
    EXPECT_NEAR(lefts.at(2) - lefts.at(1), 100, 0.01);
}

TEST(OperatoryDayGrid, AChairNoLongerListedGetsAShadedColumnThatStillWorks)
{
    DayGridFixture f;
    f.show({visit("gone", "Old chair", 600, 630), visit("here", "Chair 1", 600, 630)});
    const DayGridPlan &plan = f.grid->plan();
    ASSERT_EQ(plan.columns.size(), 3);
    EXPECT_EQ(plan.columns.at(2).chair, (DayGridChair{QStringLiteral("Old chair"), false}));
    EXPECT_EQ(plan.columns.at(2).shaded, QList<GridSlot>{plan.window});
    EXPECT_EQ(f.grid->unlistedHeader(QStringLiteral("Old chair")),
              QStringLiteral("Old chair (no longer in the chair list)"));
    f.tap(f.at(2, 720));
    EXPECT_TRUE(f.calls.taps.isEmpty());
    f.tap(f.centreOf(f.blockOf(QStringLiteral("gone"))));
    EXPECT_EQ(f.calls.opened, QStringList{QStringLiteral("gone")});
    const int gone = f.blockOf(QStringLiteral("gone"));
    f.drag(f.grid->canvas()->moveHandleRect(gone).center().toPoint(), 66);
    ASSERT_EQ(f.calls.moves.size(), 1);
    EXPECT_EQ(std::get<1>(f.calls.moves.first()), QDateTime(kDay, QTime(11, 0)));

    DayGridFixture fa("fa");
    fa.show({visit("gone", "Old chair", 600, 630)});
    EXPECT_EQ(fa.grid->unlistedHeader(QStringLiteral("Old chair")),
              QStringLiteral("Old chair (دیگر در فهرست یونیت\u200Cها نیست)"));
}

TEST(OperatoryDayGrid, GhostsUnderLiveVisitsLetTapsBookAndUncoveredOnesOpen)
{
    DayGridFixture f;
    f.show({visit("live", "Chair 1", 600, 660), visit("under", "Chair 1", 600, 630, "cancelled"),
            visit("free", "Chair 2", 720, 780, "no_show")});
    const int under = f.blockOf(QStringLiteral("under"));
    const int freeGhost = f.blockOf(QStringLiteral("free"));
    EXPECT_TRUE(f.grid->plan().blocks.at(under).inert);
    EXPECT_FALSE(f.grid->plan().blocks.at(freeGhost).inert);
    EXPECT_FALSE(f.grid->canvas()->focusOrder().contains(under));
    // the ghost's body lets a tap through to the empty time below
    f.tap(f.at(1, 750));
    ASSERT_EQ(f.calls.taps.size(), 1);
    EXPECT_EQ(f.calls.taps.first().first, QDateTime(kDay, QTime(12, 30)));
    EXPECT_EQ(f.calls.taps.first().second, QStringLiteral("Chair 2"));
    // its tab opens it
    f.tap(f.grid->canvas()->ghostTabRect(freeGhost).center().toPoint());
    EXPECT_EQ(f.calls.opened, QStringList{QStringLiteral("free")});
    EXPECT_EQ(f.grid->canvas()->accessibleNameOf(freeGhost), QStringLiteral("Sara free · No-show"));
}

TEST(OperatoryDayGrid, ATapInEmptyTimeBooksAtTheQuarterHourInThatChair)
{
    DayGridFixture f;
    f.show({});
    f.tap(f.at(1, 607));
    ASSERT_EQ(f.calls.taps.size(), 1);
    EXPECT_EQ(f.calls.taps.first().first, QDateTime(kDay, QTime(10, 0)));
    EXPECT_EQ(f.calls.taps.first().second, QStringLiteral("Chair 2"));
}

TEST(OperatoryDayGrid, DragsReportOnlyRealChanges)
{
    const struct {
        const char *name;
        bool resize;
        int dy;
        bool called;
        QTime start, end;
    } cases[] = {
        {"under a pixel", false, 0, false, {}, {}},
        {"snaps back", false, 5, false, {}, {}},
        {"an hour down", false, 66, true, QTime(11, 0), QTime(11, 30)},
        {"past the window's end", false, 2000, true, QTime(18, 30), QTime(19, 0)},
        {"above the window", false, -2000, true, QTime(8, 0), QTime(8, 30)},
        {"longer by half an hour", true, 33, true, QTime(10, 0), QTime(11, 0)},
        {"shorter than 15 minutes", true, -200, true, QTime(10, 0), QTime(10, 15)},
        {"past the window's end", true, 2000, true, QTime(10, 0), QTime(19, 0)},
    };
    for (const auto &c : cases) {
        DayGridFixture f;
        f.show({visit("a", "Chair 1", 600, 630)});
        const int b = f.blockOf(QStringLiteral("a"));
        const QPoint from = c.resize ? f.grid->canvas()->resizeStripRect(b).center().toPoint()
                                     : f.grid->canvas()->moveHandleRect(b).center().toPoint();
        f.drag(from, c.dy);
        ASSERT_EQ(f.calls.moves.size(), c.called ? 1 : 0) << c.name;
        EXPECT_TRUE(f.calls.opened.isEmpty()) << c.name;
        EXPECT_FALSE(f.grid->canvas()->dragging()) << c.name;
        if (!c.called)
            continue;
        EXPECT_EQ(std::get<1>(f.calls.moves.first()), QDateTime(kDay, c.start)) << c.name;
        EXPECT_EQ(std::get<2>(f.calls.moves.first()), QDateTime(kDay, c.end)) << c.name;
    }
}

TEST(OperatoryDayGrid, ADragLocksBothScrollAreasAndDrawsTheBlockWhereThePointerIs)
{
    DayGridFixture f;
    f.show({visit("a", "Chair 1", 600, 630)});
    const int b = f.blockOf(QStringLiteral("a"));
    const QRectF before = f.grid->canvas()->blockRect(b);
    f.grid->canvas()->startDrag(b, false);
    f.grid->canvas()->updateDrag(40);
    EXPECT_FALSE(f.grid->verticalScroll()->verticalScrollBar()->isEnabled());
    EXPECT_FALSE(f.grid->horizontalScroll()->horizontalScrollBar()->isEnabled());
    EXPECT_NEAR(f.grid->canvas()->blockRect(b).top() - before.top(), 40, 0.01);
    test::renderToPng(&f.host, QStringLiteral("day_grid_drag_en"), QSize(1100, 800));
    f.grid->canvas()->cancelDrag();
    EXPECT_TRUE(f.grid->verticalScroll()->verticalScrollBar()->isEnabled());
    EXPECT_TRUE(f.calls.moves.isEmpty());
}

TEST(OperatoryDayGrid, WithoutWritingCallbacksBlocksOnlyOpen)
{
    DayGridFixture f;
    f.write = false;
    f.show({visit("a", "Chair 1", 600, 630)});
    const int b = f.blockOf(QStringLiteral("a"));
    f.drag(f.grid->canvas()->moveHandleRect(b).center().toPoint(), 66);
    f.tap(f.at(1, 700));
    EXPECT_TRUE(f.calls.moves.isEmpty());
    EXPECT_TRUE(f.calls.taps.isEmpty());
    f.grid->pickStatusFor(b);
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&f.host).top(), nullptr);
    f.tap(f.centreOf(b));
    EXPECT_EQ(f.calls.opened, QStringList{QStringLiteral("a")});
}

TEST(OperatoryDayGrid, TheStatusSheetCallsOnlyForAnotherStatus)
{
    for (const char *pick : {"scheduled", "arrived"}) {
        DayGridFixture f;
        f.show({visit("a", "Chair 1", 600, 630)});
        f.grid->pickStatusFor(f.blockOf(QStringLiteral("a")));
        ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&f.host).top() != nullptr; }));
        auto *sheet = ModalLayer::of(&f.host).top();
        EXPECT_NE(test::findIn<QWidget>(sheet, QStringLiteral("statusChosen")), nullptr);
        if (QLatin1String(pick) == QLatin1String("arrived"))
            test::renderToPng(&f.host, QStringLiteral("day_grid_status_sheet_en"), QSize(1100, 800));
        auto *button = test::findIn<QAbstractButton>(sheet, QStringLiteral("status_") + QString::fromLatin1(pick));
        ASSERT_NE(button, nullptr);
        button->click();
        test::drainEvents();
        if (QLatin1String(pick) == QLatin1String("scheduled")) {
            EXPECT_TRUE(f.calls.statuses.isEmpty());
        } else {
            ASSERT_EQ(f.calls.statuses.size(), 1);
            EXPECT_EQ(f.calls.statuses.first().second, QStringLiteral("arrived"));
        }
    }
}

TEST(OperatoryDayGrid, AClosedDayShowsItsNoticeAboveAGridThatStillWorks)
{
    DayGridFixture f;
    f.show({visit("a", "Chair 1", 600, 630)}, clinic(8, 19, {QStringLiteral("Chair 1"), QStringLiteral("Chair 2")}, false));
    EXPECT_FALSE(f.grid->closedNotice()->isHidden());
    auto *text = test::findIn<QLabel>(f.grid, QStringLiteral("dayGridClosedText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("The clinic is normally closed on this day"));
    f.tap(f.at(1, 700));
    f.tap(f.centreOf(f.blockOf(QStringLiteral("a"))));
    f.drag(f.grid->canvas()->moveHandleRect(f.blockOf(QStringLiteral("a"))).center().toPoint(), 66);
    EXPECT_EQ(f.calls.taps.size(), 1);
    EXPECT_EQ(f.calls.opened.size(), 1);
    EXPECT_EQ(f.calls.moves.size(), 1);
}

TEST(OperatoryDayGrid, TabWalksTheBlocksInChairOrderAndEnterOpens)
{
    DayGridFixture f;
    f.show({visit("c2", "Chair 2", 540, 570), visit("c1late", "Chair 1", 700, 730), visit("c1", "Chair 1", 540, 570)});
    DayGridCanvas *canvas = f.grid->canvas();
    canvas->setFocus(Qt::TabFocusReason);
    test::drainEvents();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        order << f.grid->appointments().at(f.grid->plan().blocks.at(canvas->focusedBlock()).appointment).id;
        if (i < 2)
            QTest::keyClick(canvas, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("c1"), QStringLiteral("c1late"), QStringLiteral("c2")}));
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(f.calls.opened, QStringList{QStringLiteral("c2")});
    QAccessibleInterface *me = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_EQ(me->childCount(), 3);
    EXPECT_EQ(me->child(0)->role(), QAccessible::Button);
    EXPECT_TRUE(me->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("Sara c1 · Scheduled")));
}

TEST(OperatoryDayGrid, Looks)
{
    QMap<QString, Provider> providers;
    Provider doc;
    doc.id = QStringLiteral("d1");
    doc.name = QStringLiteral("Dr. Karimi");
    doc.colorValue = 0xFF7B61FF;
    providers.insert(doc.id, doc);
    for (const char *language : {"en", "fa"}) {
        DayGridFixture f(language, QSize(1100, 900));
        Appointment lead = visit("Rahimi", "Chair 1", 540, 600);
        lead.providerId = QStringLiteral("d1");
        lead.seriesId = QStringLiteral("s1");
        Appointment lane2 = visit("Tehrani", "Chair 1", 555, 615, "confirmed");
        lane2.confirmationStatus = QStringLiteral("confirmed");
        f.show({lead, lane2, visit("Moradi", "Chair 1", 570, 630, "arrived"),
                visit("Ghost", "Chair 2", 600, 660, "cancelled"), visit("Under", "Chair 2", 720, 750, "no_show"),
                visit("Live", "Chair 2", 720, 780, "in_chair"), visit("Gone", "Old chair", 660, 700, "completed")},
               clinic(8, 19, {QStringLiteral("Chair 1"), QStringLiteral("Chair 2")}, false), providers);
        const QString path =
            test::renderToPng(&f.host, QStringLiteral("day_grid_%1").arg(QLatin1String(language)), QSize(1100, 900));
        EXPECT_FALSE(path.isEmpty());
    }
}
