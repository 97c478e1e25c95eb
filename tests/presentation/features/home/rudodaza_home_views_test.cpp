#include "core/theme/home_tokens.h"
#include "core/utils/digits.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/home_persona.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_gates.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/time_axis_rule.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <cmath>

using namespace orvik;

namespace {

const QDate kDay(2026, 1, 5); // a Monday

QDateTime at(int h, int m)
{
    return QDateTime(kDay, QTime(h, m));
}

const AppLocalizations &texts(bool persian)
{
    static const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    static const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    return persian ? *fa : *en;
}

HomeFormat formatFor(bool persian)
{
    HomeFormat f;
    f.persian = persian;
    f.money = [persian](double amount) { return localDigits(QString::number(amount, 'f', 0), persian); };
    f.inlineMoney = f.money;
    return f;
}

LaneBlock block(int h, int m, int minutes, LaneBlockStatus status, const char *patient = "")
{
    LaneBlock b;
    b.start = at(h, m);
    b.minutes = minutes;
    b.status = status;
    b.patientId = QString::fromLatin1(patient);
    b.patientName = b.patientId.isEmpty() ? QString() : QStringLiteral("Sara ") + b.patientId;
    return b;
}

NeedsQueueItem need(NeedsKind kind, int count, std::optional<double> amount)
{
    NeedsQueueItem item;
    item.kind = kind;
    item.args.insert(QStringLiteral("count"), count);
    item.amount = amount;
    item.route = QStringLiteral("/somewhere");
    return item;
}

} // namespace

// --- the day ribbon ---

TEST(RudodazaHomeViews, HourTicksAndAxisLabels)
{
    struct Case {
        int start, end;
        QList<int> ticks;
    };
    const Case cases[] = {
        {8 * 60, 18 * 60, {8, 10, 12, 14, 16, 18}},
        {7 * 60, 20 * 60, {7, 9, 11, 13, 15, 17, 19, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(ribbonHourTicks(RibbonWindow{c.start, c.end}), c.ticks);
    }
    // 8–18 in steps of 2 at most ten: 8 … 18 labelled "8:00", "10" … "18:00"
    const RibbonWindow window{8 * 60, 18 * 60};
    QStringList texts;
    for (const AxisLabel &label : timeAxisLabels(window, std::nullopt, 500, false, false))
        texts << label.text;
    EXPECT_EQ(texts.first(), QStringLiteral("8:00"));
    EXPECT_EQ(texts.last(), QStringLiteral("18:00"));
    EXPECT_TRUE(texts.contains(QStringLiteral("10")));
    QStringList persian;
    for (const AxisLabel &label : timeAxisLabels(window, std::nullopt, 500, true, true))
        persian << label.text;
    EXPECT_EQ(persian.first(), QStringLiteral("۸:۰۰"));
    // a tick within 0.03 of now loses its label: 10:00 is 0.2 of the window, now at 0.22
    bool tenShown = false;
    for (const AxisLabel &label : timeAxisLabels(window, 0.22, 500, false, false))
        tenShown = tenShown || label.hour == 10;
    EXPECT_FALSE(tenShown);
}

TEST(RudodazaHomeViews, CompactChairLabelsAndBadges)
{
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"Chair 1", "chair 2"}, {"1", "2"}},
        {{"Op 1", "Surgery 2"}, {"O1", "S2"}},
        {{"Room A", "Room B"}, {"Room A", "Room B"}},
        {{QStringLiteral("صندلی ۱")}, {QStringLiteral("۱")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(ribbonCompactChairLabels(c.in), c.out);
    }
    EXPECT_EQ(ribbonDoubleBookedLabel(2, false), QStringLiteral("+2"));
    EXPECT_EQ(ribbonDoubleBookedLabel(2, true), QStringLiteral("+۲"));
    EXPECT_EQ(ribbonDoubleBookedLabel(0, false), std::nullopt);
}

TEST(RudodazaHomeViews, ThePersianNowLineMirrorsAndEveryStretchReachesTheTap)
{
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        test::PageHost host(persian ? QStringLiteral("fa") : QStringLiteral("en"), QSize(800, 300));
        auto *ribbon = new RudodazaDayRibbon(false, &host);
        QList<LaneBlock> tapped;
        ribbon->setOnBlockTap([&](const LaneBlock &b) { tapped << b; });
        RudodazaDayRibbon::Data data;
        ChairLane lane;
        lane.operatoryId = QStringLiteral("Chair 1");
        lane.blocks = {block(8, 0, 120, LaneBlockStatus::completed, "p1"), block(10, 0, 60, LaneBlockStatus::open),
                       block(11, 0, 60, LaneBlockStatus::closed), block(12, 0, 360, LaneBlockStatus::booked, "p2")};
        data.lanes = {lane};
        data.laneLabels = {lane.operatoryId};
        data.now = at(13, 0);
        data.window = RibbonWindow{8 * 60, 18 * 60};
        ribbon->setData(data);
        ribbon->setGeometry(0, 0, 700, 160);
        host.show();
        test::drainEvents();

        const double f = 0.5; // 13:00 of 8–18
        const double leading = tokens::home::ribbonLabelWidth + tokens::home::ribbonLabelSpacing;
        const double track = ribbon->nowLine()->width() - leading;
        ASSERT_TRUE(ribbon->nowLine()->lineLeft().has_value());
        EXPECT_NEAR(*ribbon->nowLine()->lineLeft(), persian ? (1 - f) * track - 1 : leading + f * track - 1, 0.01);

        const QList<RudodazaAppointmentBlock *> blocks = ribbon->lanes().first()->blocks();
        ASSERT_EQ(blocks.size(), 4);
        EXPECT_EQ(blocks.at(0)->accessibleName(), QStringLiteral("Sara p1"));
        for (RudodazaAppointmentBlock *b : blocks)
            b->click();
        ASSERT_EQ(tapped.size(), 4);
        EXPECT_EQ(tapped.at(1).status, LaneBlockStatus::open);
        EXPECT_EQ(tapped.at(2).status, LaneBlockStatus::closed);
        // the first block starts at the lane's start edge: right in Persian
        const QRect first = blocks.at(0)->geometry();
        const QRect last = blocks.at(3)->geometry();
        EXPECT_EQ(persian, first.left() > last.left());
    }
}

// --- figures ---

TEST(RudodazaHomeViews, FigureGeometry)
{
    // a pill of text 40 × 14 is 72 × 20
    EXPECT_EQ(RudodazaDeltaPill::naturalSizeOf(QSizeF(40, 14)), QSizeF(72, 20));

    // aging 100 / 0 / 50 / 50 at 204: the empty band has no segment, the others are 100, 50 and 50, 2 px apart
    const QList<AgingSegment> segments = resolveAgingSegments(ArAging{100, 0, 50, 50, 200, true});
    QList<double> values;
    for (const AgingSegment &segment : segments)
        values << segment.amount;
    EXPECT_EQ(values, (QList<double>{100, 50, 50}));
    const QList<QRectF> rects = agingBarRects(values, QSizeF(204, 6), Qt::LeftToRight);
    ASSERT_EQ(rects.size(), 3);
    EXPECT_DOUBLE_EQ(rects.at(0).width(), 100);
    EXPECT_DOUBLE_EQ(rects.at(1).width(), 50);
    EXPECT_DOUBLE_EQ(rects.at(2).width(), 50);
    EXPECT_DOUBLE_EQ(rects.at(1).left() - rects.at(0).right(), 2);
    EXPECT_DOUBLE_EQ(rects.at(2).left() - rects.at(1).right(), 2);
    const QList<QRectF> mirrored = agingBarRects(values, QSizeF(204, 6), Qt::RightToLeft);
    EXPECT_DOUBLE_EQ(mirrored.at(0).right(), 204);

    // the gauge: 196 × 104, stroke 13, radius (196 − 13) / 2
    RudodazaGaugeMeter gauge(new QWidget);
    EXPECT_EQ(gauge.size(), QSize(196, 104));
    const auto arc = RudodazaGaugeMeter::arc(196);
    ASSERT_TRUE(arc.has_value());
    EXPECT_DOUBLE_EQ(arc->first, 91.5);
    EXPECT_DOUBLE_EQ(gaugeFraction(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(gaugeFraction(1.7), 1);

    // a progress value that is not a number draws an empty track
    RudodazaProgressBar bar;
    bar.resize(120, 7);
    bar.setValue(std::nan(""));
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 0);
    bar.setValue(0.25);
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 30);
}

// --- lists ---

TEST(RudodazaHomeViews, NextWeeksWorkingDays)
{
    // on a Friday, a clinic open Saturday to Wednesday: Saturday, Sunday, Monday, Tuesday, Wednesday
    const auto saturdayToWednesday = [](int weekday) { return weekday != 4 && weekday != 5; };
    EXPECT_EQ(rudodazaNextWeekWorkingDays(QDate(2026, 1, 9), saturdayToWednesday), (QList<int>{6, 7, 1, 2, 3}));
    EXPECT_EQ(rudodazaNextWeekWorkingDays(QDate(2026, 1, 9), [](int) { return true; }).size(), 7);
}

TEST(RudodazaHomeViews, Initials)
{
    const struct {
        const char *name;
        QString initials;
    } cases[] = {
        {"Ruvo Karimi", "RK"},
        {"Dr. Ruvo Karimi", "RK"},
        {"Dr Karimi", "K"},
        {"Dr.", "D"},
        {"ruvo", "R"},
        {"Mary Ann Lee", "ML"},
        {"Ruvo Karimi, Jr", "RJ"},
        {"Ruvo Karimi, DDS, MSc", "RK"},
        {"Ruvo Karimi DDS", "RD"},
        {"Prof. Mrs. Ann Lee", "AL"},
        {"   ", ""},
        {"دکتر علی رضایی", QStringLiteral("ع\u200Cر")},
        // a letter with its combining mark is one initial; a leading mark of punctuation is no initial
        {"E\xCC\x81lodie (Park)", QStringLiteral("E\u0301P")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rudodazaInitials(QString::fromUtf8(c.name)), c.initials);
    }
}

// A name without initials leaves the tinted circle empty; a caller's placeholder is drawn instead.
TEST(RudodazaHomeViews, AnAvatarWithoutInitialsIsAnEmptyCircle)
{
    const auto inkedPixels = [](RudodazaInitialsAvatar &avatar) {
        const QImage image = avatar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor fill = avatar.fill();
        int inked = 0;
        // the inner square, clear of the circle's antialiased edge
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                if (QColor(image.pixel(x, y)).rgb() != fill.rgb())
                    ++inked;
        return inked;
    };
    RudodazaInitialsAvatar avatar(QStringLiteral("  "));
    EXPECT_EQ(avatar.width(), 34);
    EXPECT_EQ(avatar.initials(), QString());
    EXPECT_EQ(inkedPixels(avatar), 0);
    avatar.setPlaceholder(QStringLiteral("?"));
    EXPECT_GT(inkedPixels(avatar), 0);
    avatar.setPlaceholder(QString());
    avatar.setName(QStringLiteral("Ruvo Karimi"));
    EXPECT_GT(inkedPixels(avatar), 0);
}

// --- presenter ---

TEST(RudodazaHomePresenter, NeedsTitlesInBothLanguages)
{
    const struct {
        bool persian;
        NeedsKind kind;
        int count;
        const char *title;
    } cases[] = {
        {false, NeedsKind::unscheduledTreatment, 1, "1 treatment plan not scheduled"},
        {true, NeedsKind::unscheduledTreatment, 1, "۱ طرح درمان زمان‌بندی‌نشده"},
        {false, NeedsKind::overdueBalance, 3, "3 accounts past due"},
        {true, NeedsKind::overdueBalance, 3, "۳ حساب با پرداخت معوق"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(rudodazaNeedsTitle(texts(c.persian), need(c.kind, c.count, std::nullopt)), QString::fromUtf8(c.title));
    }
}

TEST(RudodazaHomePresenter, QueueRowsRankTheFirstFiveAndTheTotalSumsAll)
{
    RudodazaHomeState state;
    for (int i = 0; i < 7; ++i)
        state.needs << need(NeedsKind::lowStock, i + 1, 100.0 * (i + 1));
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        const auto rows = rudodazaQueueRows(texts(persian), formatFor(persian), state, {});
        ASSERT_EQ(rows.size(), 5);
        EXPECT_EQ(rows.first().rank, persian ? QStringLiteral("۰۱") : QStringLiteral("01"));
        EXPECT_EQ(rows.last().rank, persian ? QStringLiteral("۰۵") : QStringLiteral("05"));
        // 100 + 200 + … + 700
        EXPECT_EQ(rudodazaOnTheTable(texts(persian), formatFor(persian), state),
                  persian ? QStringLiteral("حدود ۲۸۰۰ برای وصول یا نوبت‌دهی") : QStringLiteral("≈ 2800 to collect or book"));
    }
    EXPECT_EQ(rudodazaOnTheTable(texts(false), formatFor(false), RudodazaHomeState{}), std::nullopt);
}

TEST(RudodazaHomePresenter, FiguresAndLabels)
{
    // a fall from 200 to 150 is 25 % down; against 0 there is no pill
    EXPECT_EQ(rudodazaPctChangeOf(150, 200), (std::pair<int, bool>{25, false}));
    EXPECT_EQ(rudodazaPctChangeOf(150, 0), std::nullopt);

    RudodazaHomeState state;
    state.hasAcceptance = false;
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        const auto tiles = rudodazaKpiTiles(texts(persian), formatFor(persian), state);
        ASSERT_EQ(tiles.size(), 5);
        EXPECT_EQ(tiles.at(3).value, QStringLiteral("—"));
        EXPECT_EQ(rudodazaFrontDeskLines(texts(persian), state),
                  QStringList{persian ? QStringLiteral("پذیرش به‌روز است") : QStringLiteral("Front desk is all caught up")});
    }

    // 270 booked and 90 open minutes, all still ahead
    ChairLane lane;
    lane.operatoryId = QStringLiteral("Chair 1");
    lane.blocks = {block(9, 0, 270, LaneBlockStatus::booked, "p1"), block(13, 30, 90, LaneBlockStatus::open)};
    state.lanes = {lane};
    state.ribbonWindow = RibbonWindow{8 * 60, 19 * 60};
    EXPECT_EQ(rudodazaBookedOpenLabel(texts(false), state, at(8, 0)), QStringLiteral("75% booked · 1 h 30 min open"));
    EXPECT_EQ(rudodazaBookedOpenLabel(texts(true), state, at(8, 0)), QStringLiteral("۷۵٪ پر، ۱ ساعت و ۳۰ دقیقه خالی"));
    EXPECT_EQ(rudodazaDayTitle(texts(false), state, false), QStringLiteral("The day · 8:00 → 19:00"));
    EXPECT_EQ(rudodazaDayTitle(texts(true), state, true), QStringLiteral("روز کاری، ۸:۰۰ تا ۱۹:۰۰"));

    // a declined visit cannot come, in the unconfirmed colours
    for (const bool persian : {false, true}) {
        const auto chip = rudodazaUpNextStatus(texts(persian), QStringLiteral("scheduled"), QStringLiteral("declined"));
        EXPECT_EQ(chip.first, RudodazaChipStatus::unconfirmed);
        EXPECT_EQ(chip.second, persian ? QStringLiteral("نمی‌تواند بیاید") : QStringLiteral("Can't come"));
    }

    // an open block or one without a patient opens the schedule, an occupied one the patient
    EXPECT_EQ(rudodazaRibbonRoute(block(9, 0, 30, LaneBlockStatus::open)), QStringLiteral("/schedule"));
    EXPECT_EQ(rudodazaRibbonRoute(block(9, 0, 30, LaneBlockStatus::booked)), QStringLiteral("/schedule"));
    EXPECT_EQ(rudodazaRibbonRoute(block(9, 0, 30, LaneBlockStatus::inChair, "p7")), QStringLiteral("/patients/p7"));
}

// --- gates and personas ---

TEST(RudodazaHomeGates, Personas)
{
    EXPECT_EQ(homePersonaFor(true, false, UserRole::lab), HomePersona::lab);
    EXPECT_EQ(homePersonaFor(false, true, UserRole::receptionist), HomePersona::clinician);
    EXPECT_EQ(homePersonaFor(false, false, UserRole::assistant), HomePersona::frontDesk);
    EXPECT_EQ(homePersonaFor(false, false, UserRole::manager), HomePersona::owner);
}

TEST(RudodazaHomeGates, KpiRoutesInBothLanguages)
{
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        const AppLocalizations &l10n = texts(persian);
        const struct {
            QString label;
            std::optional<QString> route;
        } cases[] = {
            {l10n.rudodazaKpiOutstanding(), QStringLiteral("/insights/outstanding-ar")},
            {l10n.rudodazaKpiAcceptance(), QStringLiteral("/insights/unscheduled-treatment")},
            {l10n.rudodazaKpiProduction(), QStringLiteral("/reporting")},
            {l10n.rudodazaKpiCollected(), QStringLiteral("/reporting")},
            {l10n.rudodazaKpiNewPatients(), QStringLiteral("/reporting")},
            {QStringLiteral("Production"), std::nullopt},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.label.toStdString());
            EXPECT_EQ(rudodazaKpiRoute(l10n, c.label), c.route);
        }
    }
    EXPECT_EQ(texts(false).rudodazaKpiOutstanding(), QStringLiteral("A/R outstanding"));
    EXPECT_EQ(texts(false).rudodazaKpiAcceptance(), QStringLiteral("Case acceptance · MTD"));
}

TEST(RudodazaHomeGates, WhatAMemberMayOpenFromTheHome)
{
    const RouteTest allowsNothing = [](const QString &) { return false; };
    const RouteTest allowsAll = [](const QString &) { return true; };
    EXPECT_EQ(rudodazaAllowedRoute(QStringLiteral("/today"), allowsNothing), std::nullopt);
    EXPECT_EQ(rudodazaAllowedRoute(std::nullopt, allowsAll), std::nullopt);

    RudodazaHomeState state;
    state.ownProductionToday = 0.0;
    EXPECT_EQ(rudodazaOwnProductionRoute(state, allowsAll), QStringLiteral("/reports/mine"));
    state.ownProductionToday.reset();
    EXPECT_EQ(rudodazaOwnProductionRoute(state, allowsAll), std::nullopt);

    state.visitCount = 4;
    state.doneCount = 1;
    EXPECT_DOUBLE_EQ(rudodazaVisitProgress(state), 0.25);
    state.visitCount = 0;
    EXPECT_DOUBLE_EQ(rudodazaVisitProgress(state), 0);

    // without the financial view the status is the first need's title and rows carry no amounts
    state.needs = {need(NeedsKind::overdueBalance, 3, 950)};
    EXPECT_EQ(rudodazaHomeStatus(texts(false), formatFor(false), state, false), QStringLiteral("3 accounts past due"));
    EXPECT_EQ(rudodazaHomeQueueRows(texts(false), formatFor(false), state, {}, false).first().amount, std::nullopt);
    EXPECT_EQ(rudodazaHomeQueueRows(texts(false), formatFor(false), state, {}, true).first().amount,
              QStringLiteral("950"));
    state.needs.clear();
    EXPECT_EQ(rudodazaHomeStatus(texts(false), formatFor(false), state, false), QString());

    MorningBriefItem money;
    money.kind = BriefKind::unscheduledValue;
    MorningBriefItem declined;
    declined.kind = BriefKind::declined;
    state.morningBrief = {money, declined};
    EXPECT_EQ(rudodazaOperationalBrief(state).morningBrief, QList<MorningBriefItem>{declined});

    // a row beyond the items, or of a patient without an id, has no tap
    UpNextItem withId;
    withId.patientId = QStringLiteral("p1");
    UpNextItem noId;
    const QList<RudodazaUpNextRowData> rows(3);
    const auto tappable = rudodazaUpNextTappable(rows, {withId, noId}, [](const QString &) {}, allowsAll);
    EXPECT_TRUE(bool(tappable.at(0).onTap));
    EXPECT_FALSE(bool(tappable.at(1).onTap));
    EXPECT_FALSE(bool(tappable.at(2).onTap));

    // no bell without "alerts"; the home tab does nothing on the home
    EXPECT_FALSE(bool(rudodazaHomeBell([](const QString &) {}, allowsNothing)));
    QStringList opened;
    const auto tab = rudodazaHomeTabTap([&](const QString &route) { opened << route; });
    for (const int slot : {0, 1, 2, 3, 4, 5, 9})
        tab(slot);
    EXPECT_EQ(opened, (QStringList{"/schedule", "/patients", "/ai", "/lab-cases"}));

    EXPECT_EQ(rudodazaHomeMemberName(texts(false), std::nullopt, QStringLiteral("Lotus Dental")),
              QStringLiteral("Lotus Dental"));
    EXPECT_EQ(rudodazaHomeMemberName(texts(false), QStringLiteral("  "), QString()), QStringLiteral("Doctor"));
    EXPECT_EQ(rudodazaHomeMemberName(texts(true), std::nullopt, QString()), QStringLiteral("دکتر"));
}
