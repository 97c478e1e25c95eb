#include "core/utils/digits.h"
#include "domain/entities/visit_status.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/home_fakes.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_page.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/controls.h"
#include "domain/access/access_fixture.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace orvik;
using namespace orvik::homefakes;
using namespace std::chrono_literals;

namespace {

const QDateTime kNow = localAt(kMonday, 10, 40);

struct Name {
    const char *en;
    const char *fa;
};

const Name kNames[] = {
    {"Sara Ahmadi", "سارا احمدی"},   {"Reza Karimi", "رضا کریمی"},   {"Mina Rahimi", "مینا رحیمی"},
    {"Omid Jafari", "امید جعفری"},   {"Laleh Moradi", "لاله مرادی"}, {"Kian Sadeghi", "کیان صادقی"},
    {"Nika Bahrami", "نیکا بهرامی"}, {"Arash Navid", "آرش نوید"},    {"Parisa Azizi", "پریسا عزیزی"},
};

Appointment visit(int index, bool fa, const char *chair, int h, int m, int minutes, const QString &status,
                  const QString &confirmation = QStringLiteral("confirmed"))
{
    Appointment a = appointment(QByteArray::number(index).constData(), chair, localAt(kMonday, h, m), minutes);
    const Name &name = kNames[index % std::size(kNames)];
    const QStringList parts = QString::fromUtf8(fa ? name.fa : name.en).split(QLatin1Char(' '));
    a.patient->firstName = parts.at(0);
    a.patient->lastName = parts.at(1);
    a.visitStatus = status;
    a.confirmationStatus = confirmation;
    a.providerId = QStringLiteral("dr-%1").arg(index % 2);
    return a;
}

TodayBoard boardOf(const QList<Appointment> &list)
{
    TodayBoard board;
    board.date = localAt(kMonday, 0, 0);
    for (const Appointment &a : list) {
        TodayAppointment t;
        t.id = a.id;
        t.patientId = a.patientId;
        t.patientName = a.patient->firstName + QLatin1Char(' ') + a.patient->lastName;
        t.operatoryId = a.operatoryId;
        t.startTime = a.startTime;
        t.visitStatus = a.visitStatus;
        t.confirmationStatus = a.confirmationStatus;
        t.providerName = QStringLiteral("Dr. Karimi");
        if (a.visitStatus == VisitStatus::arrived || a.visitStatus == VisitStatus::inChair)
            t.arrivedAt = a.startTime.addSecs(-300);
        board.appointments.append(t);
    }
    return board;
}

// An owner's busy Monday at 10:40: three chairs and one not listed (closed), an overlap in chair 2, the
// lunch break, money to collect and treatment to book, and next week's bookings.
void busyDay(FakeHome &home, bool fa)
{
    home.clock.setNow(kNow.toUTC());
    home.clinic.operatories = {QStringLiteral("Chair 1"), QStringLiteral("Chair 2"), QStringLiteral("Chair 3")};
    home.clinic.dayStartHour = 8;
    home.clinic.dayEndHour = 19;
    home.clinic.dayBreak = DayMinutes{13 * 60, 14 * 60};
    home.clinic.dailyGoal = 4000;
    const QString done = VisitStatus::completed, seated = VisitStatus::inChair, booked = VisitStatus::scheduled;
    home.today = {
        visit(0, fa, "Chair 1", 8, 0, 60, done),     visit(1, fa, "Chair 1", 9, 0, 90, done),
        visit(2, fa, "Chair 1", 10, 30, 60, seated), visit(3, fa, "Chair 1", 11, 45, 45, booked),
        visit(4, fa, "Chair 1", 14, 0, 60, booked, QStringLiteral("unconfirmed")),
        visit(5, fa, "Chair 2", 8, 30, 60, done),    visit(6, fa, "Chair 2", 10, 0, 60, seated),
        visit(7, fa, "Chair 2", 10, 30, 60, booked), visit(8, fa, "Chair 2", 15, 0, 90, booked),
        visit(9, fa, "Chair 3", 9, 0, 60, done),     visit(10, fa, "Chair 3", 11, 0, 45, booked),
        visit(11, fa, "Chair 3", 16, 30, 60, booked, QStringLiteral("declined")),
        visit(12, fa, "Op 4", 11, 0, 60, booked),
    };
    home.board = boardOf(home.today);
    home.board.unconfirmedSoon = 3;
    home.board.declinedSoon = 1;
    home.board.labCasesDue = 2;
    home.board.lowStockItems = 1;
    home.board.waitingRequests = 2;
    home.board.remindersDueToday = 4;
    home.analytics.productionToday = 2150;
    home.analytics.productionMtd = 18400;
    home.analytics.productionPriorMtd = 16000;
    home.analytics.collectionsMtd = 15200;
    home.analytics.collectionsPriorMtd = 15800;
    home.analytics.outstanding = 9800;
    home.analytics.aging = ArAging{5000, 2500, 1300, 1000, 9800, true};
    home.analytics.acceptanceRate = 0.62;
    home.analytics.acceptance.accepted = 6200;
    home.analytics.acceptance.declined = 1800;
    home.analytics.acceptance.undecided = 2000;
    home.analytics.newPatientsMtd = 14;
    for (int i = 0; i < 6; ++i)
        home.analytics.months.append({2025, 8 + i, 14000.0 + 900 * i, 12500.0 + 700 * i, false, {}});
    home.unscheduled = {{QStringLiteral("p-1"), QStringLiteral("Sara"), 1500, 1200, 1},
                        {QStringLiteral("p-2"), QStringLiteral("Reza"), 900, 800, 1}};
    home.pastDue = {{QStringLiteral("p-3"), QStringLiteral("Mina"), 420},
                    {QStringLiteral("p-4"), QStringLiteral("Omid"), 310},
                    {QStringLiteral("p-5"), QStringLiteral("Laleh"), 220}};
    home.nextWeek.clear();
    for (int day = 1; day <= 7; ++day)
        for (int slot = 0; slot < (day * 3) % 7 + 2; ++slot)
            home.nextWeek.append(appointment(QByteArray("w") + QByteArray::number(day * 10 + slot), "Chair 1",
                                             localAt(kMonday.addDays(day), 9 + slot, 0), 60));
    home.provider = QStringLiteral("dr-0");
}

// A quiet Monday: nothing booked, nothing owed, next week not read in time.
void quietDay(FakeHome &home)
{
    home.clock.setNow(kNow.toUTC());
    home.clinic.operatories = {QStringLiteral("Chair 1"), QStringLiteral("Chair 2")};
    home.clinic.dayBreak = std::nullopt;
    home.today.clear();
    home.board = boardOf({});
    home.nextWeekSilent = true;
}

struct HomeWorld {
    FakeHome home;
    HomePersona persona = HomePersona::owner;
    UserRole role = UserRole::owner;
    int reads = 0;
    QStringList opened;

    RudodazaHomePageServices services()
    {
        RudodazaHomePageServices s;
        s.reads = [this] {
            ++reads;
            return home.actions();
        };
        s.format = [](bool persian) {
            HomeFormat f;
            f.persian = persian;
            f.money = [persian](double amount) {
                const QString n = QLocale(QLocale::English).toString(qint64(std::llround(amount)));
                return persian ? localDigits(n, true).replace(QLatin1Char(','), QChar(0x066C)) + QStringLiteral(" تومان")
                               : QStringLiteral("$") + n;
            };
            f.inlineMoney = f.money;
            return f;
        };
        s.worksOn = [this](int weekday) { return home.clinic.worksOn(weekday); };
        s.persona = [this] { return persona; };
        s.clinicName = [] { return QStringLiteral("Lotus Dental"); };
        s.roleLabel = [this](const AppLocalizations &l10n) { return roleLabel(l10n, role); };
        s.displayName = [] { return std::optional<QString>(QStringLiteral("Ruvo Karimi")); };
        s.navigate = [this](const QString &route) { opened << route; };
        s.allows = [this](const QString &route) { return home.allows(route); };
        s.canSee = [this](const QString &id) { return id != QLatin1String("reporting") || home.reporting; };
        return s;
    }
};

struct Shown {
    std::unique_ptr<test::PageHost> host;
    RudodazaHomePage *page = nullptr;
};

// The home in a host of the window's size, shown.
Shown showPage(RudodazaHomePageServices services, QSize size, const QString &language = QStringLiteral("en"),
               Brightness brightness = Brightness::light)
{
    Shown shown;
    shown.host = std::make_unique<test::PageHost>(language, size, brightness);
    shown.page = new RudodazaHomePage(std::move(services), shown.host.get());
    auto *layout = new QVBoxLayout(shown.host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown.page);
    shown.host->show();
    test::drainEvents();
    return shown;
}

Shown showHome(HomeWorld &world, int width, const QString &language = QStringLiteral("en"))
{
    return showPage(world.services(), QSize(width, 800), language);
}

RudodazaHomeDesktop *settledDesktop(RudodazaHomePage &page)
{
    if (!test::waitUntil([&] { return page.desktop() && page.shownView() == page.desktop(); }))
        return nullptr;
    return page.desktop();
}

RudodazaHomeMobile *settledMobile(RudodazaHomePage &page)
{
    if (!test::waitUntil([&] { return page.mobile() && page.shownView() == page.mobile(); }))
        return nullptr;
    test::drainEvents();
    return page.mobile();
}

} // namespace

TEST(RudodazaHomePage, LooksTable)
{
    struct Case {
        const char *name;
        const char *language;
        Brightness brightness;
        int width;
        bool receptionist;
        bool quiet;
    };
    const Case cases[] = {
        {"owner_1280", "en", Brightness::light, 1280, false, false},
        {"owner_1280_fa", "fa", Brightness::light, 1280, false, false},
        {"owner_1280_dark", "en", Brightness::dark, 1280, false, false},
        {"owner_1280_fa_dark", "fa", Brightness::dark, 1280, false, false},
        {"owner_1760", "en", Brightness::light, 1760, false, false},
        {"owner_1760_fa", "fa", Brightness::light, 1760, false, false},
        {"reception_1280", "en", Brightness::light, 1280, true, false},
        {"reception_1280_fa", "fa", Brightness::light, 1280, true, false},
        {"reception_1280_fa_dark", "fa", Brightness::dark, 1280, true, false},
        {"quiet_1280", "en", Brightness::light, 1280, false, true},
        {"quiet_1280_fa", "fa", Brightness::dark, 1280, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool fa = QLatin1String(c.language) == QLatin1String("fa");
        HomeWorld world;
        if (c.quiet)
            quietDay(world.home);
        else
            busyDay(world.home, fa);
        if (c.receptionist) {
            world.home.reporting = false;
            world.persona = HomePersona::frontDesk;
            world.role = UserRole::receptionist;
        }
        Shown shown = showPage(world.services(), QSize(c.width, 800), QString::fromLatin1(c.language), c.brightness);
        RudodazaHomePage *page = shown.page;
        if (c.quiet) {
            // next week stays silent until its bound
            test::drainEvents();
            world.home.clock.advance(4s);
        }
        RudodazaHomeDesktop *desktop = settledDesktop(*page);
        ASSERT_NE(desktop, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return !page->cubit()->state().loading; }));
        test::drainEvents();
        EXPECT_EQ(desktop->kpiStrip()->isVisibleTo(desktop), !c.receptionist && !c.quiet ? true : !c.receptionist);
        EXPECT_EQ(desktop->nextWeek()->isVisibleTo(desktop), !c.quiet);
        const QString path = test::renderToPng(shown.host.get(), QStringLiteral("home_") + QString::fromLatin1(c.name),
                                               QSize(c.width, 800));
        EXPECT_FALSE(path.isEmpty());
    }
}

TEST(RudodazaHomePage, TheDesktopFromAThousandPixelsTheMobileBelowOverOneHolder)
{
    const struct {
        int width;
        HomePersona persona;
        bool desktop;
    } cases[] = {
        {1000, HomePersona::owner, true},
        {999, HomePersona::owner, false},
        {1280, HomePersona::clinician, true},
        {390, HomePersona::frontDesk, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        HomeWorld world;
        busyDay(world.home, false);
        world.persona = c.persona;
        Shown shown = showHome(world, c.width);
        if (c.desktop)
            EXPECT_NE(settledDesktop(*shown.page), nullptr);
        else
            EXPECT_NE(settledMobile(*shown.page), nullptr);
    }
    // crossing the bound both ways keeps the one holder, which read once
    HomeWorld world;
    busyDay(world.home, false);
    Shown shown = showHome(world, 999);
    ASSERT_NE(settledMobile(*shown.page), nullptr);
    RudodazaHomeCubit *holder = shown.page->cubit();
    shown.host->resize(1200, 800);
    EXPECT_NE(settledDesktop(*shown.page), nullptr);
    shown.host->resize(900, 800);
    EXPECT_NE(settledMobile(*shown.page), nullptr);
    EXPECT_EQ(shown.page->cubit(), holder);
    EXPECT_EQ(world.reads, 1);
}

TEST(RudodazaHomePage, AFailedLoadShowsRetryWhichLoadsAgain)
{
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        HomeWorld world;
        busyDay(world.home, persian);
        world.home.configThrows = true;
        Shown shown = showHome(world, 1280, persian ? QStringLiteral("fa") : QStringLiteral("en"));
        ASSERT_TRUE(test::waitUntil([&] { return shown.page->shownView() == shown.page->errorView(); }));
        auto *retry = shown.page->errorView()->findChild<RudodazaPillButton *>(QStringLiteral("homeRetry"));
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), persian ? QStringLiteral("تلاش دوباره") : QStringLiteral("Retry"));
        EXPECT_NE(shown.page->errorView()->findChild<QWidget *>(QStringLiteral("homeErrorIcon")), nullptr);
        test::renderToPng(shown.host.get(), persian ? QStringLiteral("home_error_fa") : QStringLiteral("home_error"),
                          QSize(1280, 800));
        const int boardReads = world.home.boardReads;
        world.home.configThrows = false;
        retry->click();
        EXPECT_NE(settledDesktop(*shown.page), nullptr);
        EXPECT_GT(world.home.boardReads, boardReads);
    }
}

TEST(RudodazaHomePage, LoadingShowsTheBusyMark)
{
    HomeWorld world;
    busyDay(world.home, false);
    // the first read waits on the clock, so the page stays loading
    auto services = world.services();
    services.reads = [&world] {
        RudodazaHomeActions a = world.home.actions();
        a.todayBoard = [&world](QDateTime) -> QCoro::Task<TodayBoard> {
            co_await world.home.clock.sleep(std::chrono::hours(1));
            co_return TodayBoard(world.home.board);
        };
        return a;
    };
    Shown shown = showPage(std::move(services), QSize(1280, 800));
    EXPECT_EQ(shown.page->shownView(), shown.page->loadingView());
    test::renderToPng(shown.host.get(), QStringLiteral("home_loading"), QSize(1280, 800));
    shown.page->cubit()->close();
}

TEST(RudodazaHomePage, WhatEachMemberSeesFollowsTheirRights)
{
    struct Case {
        const char *name;
        bool reporting;
        double goal;
        bool alerts;
        QStringList refused;
    };
    const Case cases[] = {
        {"owner", true, 4000, true, {}},
        {"owner without a goal", true, 0, true, {}},
        {"reception", false, 4000, false, {"/today", "/ai", "/schedule", "/patients/new"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld world;
        busyDay(world.home, false);
        world.home.reporting = c.reporting;
        world.home.clinic.dailyGoal = qint64(c.goal);
        world.home.allows = [refused = c.refused](const QString &route) {
            for (const QString &r : refused)
                if (route == r || route.startsWith(r + QLatin1Char('/')))
                    return false;
            return true;
        };
        bool alerts = c.alerts;
        auto services = world.services();
        services.canSee = [&, alerts](const QString &id) {
            if (id == QLatin1String("alerts"))
                return alerts;
            return id != QLatin1String("reporting") || world.home.reporting;
        };
        Shown shown = showPage(std::move(services), QSize(1280, 800));
        RudodazaHomeDesktop *desktop = settledDesktop(*shown.page);
        ASSERT_NE(desktop, nullptr);
        test::drainEvents();

        EXPECT_EQ(desktop->kpiStrip()->isVisibleTo(desktop), c.reporting);
        // the card shows its title in capitals
        const QString title = desktop->gaugeCard()->title().toLower();
        const QString caption = desktop->gaugeCaption()->text();
        if (!c.reporting) {
            EXPECT_EQ(title, QStringLiteral("today"));
            EXPECT_EQ(caption, QStringLiteral("Appointments"));
            EXPECT_EQ(desktop->gaugeFigure()->text(), QStringLiteral("13"));
            EXPECT_EQ(desktop->greeting()->statusText(), QStringLiteral("2 treatment plans not scheduled"));
            for (const RudodazaQueueRow *row : desktop->needs()->rows())
                EXPECT_FALSE(row->amount()->isVisibleTo(row));
            for (const QString &line : desktop->brief()->bullets())
                EXPECT_FALSE(line.contains(QLatin1Char('$'))) << line.toStdString();
        } else if (c.goal == 0) {
            EXPECT_EQ(title, QStringLiteral("produced today"));
            EXPECT_EQ(caption, QStringLiteral("no goal set"));
            EXPECT_FALSE(desktop->pacePill()->isVisibleTo(desktop));
        } else {
            EXPECT_EQ(title, QStringLiteral("today vs goal"));
            EXPECT_TRUE(desktop->pacePill()->isVisibleTo(desktop));
        }
        const bool all = c.refused.isEmpty();
        EXPECT_EQ(desktop->bookButton()->isVisibleTo(desktop), all);
        EXPECT_EQ(desktop->newPatientButton()->isVisibleTo(desktop), all);
        EXPECT_EQ(desktop->todayBoardLink()->isVisibleTo(desktop), all);
        EXPECT_EQ(desktop->brief()->action()->isVisibleTo(desktop->brief()), all);
        auto *navRail = dynamic_cast<RudodazaNavRail *>(desktop->rail());
        ASSERT_NE(navRail, nullptr);
        EXPECT_EQ(navRail->bell() != nullptr && navRail->bell()->isVisibleTo(navRail), c.alerts);
    }
}

TEST(RudodazaHomePage, AnOccupiedBlockOpensThePatientAndAnOpenOneTheSchedule)
{
    HomeWorld world;
    busyDay(world.home, false);
    Shown shown = showHome(world, 1280);
    RudodazaHomeDesktop *desktop = settledDesktop(*shown.page);
    ASSERT_NE(desktop, nullptr);
    const QList<RudodazaAppointmentBlock *> blocks = desktop->ribbon()->lanes().first()->blocks();
    ASSERT_FALSE(blocks.isEmpty());
    blocks.first()->click();
    EXPECT_EQ(world.opened, QStringList{QStringLiteral("/patients/p-0")});
    for (RudodazaAppointmentBlock *block : blocks)
        if (block->block().status == LaneBlockStatus::open) {
            block->click();
            break;
        }
    EXPECT_EQ(world.opened.last(), QStringLiteral("/schedule"));
}

// --- the mobile layout ---

TEST(RudodazaHomeMobile, LooksAt390)
{
    const struct {
        const char *name;
        const char *language;
        bool financial;
    } cases[] = {
        {"owner", "en", true},
        {"owner_fa", "fa", true},
        {"reception", "en", false},
        {"reception_fa", "fa", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool fa = QLatin1String(c.language) == QLatin1String("fa");
        HomeWorld world;
        busyDay(world.home, fa);
        world.home.reporting = c.financial;
        if (!c.financial)
            world.home.production = {{QStringLiteral("dr-0"), QStringLiteral("Dr. Karimi"), 850, 1, false}};
        Broadcaster<int> unread;
        auto services = world.services();
        services.unreadAlerts = [&unread] { return unread.stream(); };
        Shown shown = showPage(std::move(services), QSize(390, 844), QString::fromLatin1(c.language));
        RudodazaHomeMobile *mobile = settledMobile(*shown.page);
        ASSERT_NE(mobile, nullptr);
        unread.add(3);
        test::drainEvents();
        ASSERT_NE(mobile->topBar()->bellButton(), nullptr);
        EXPECT_EQ(mobile->topBar()->bellButton()->count(), 3);
        EXPECT_NE(mobile->tabBar()->bookTab(), nullptr);
        const QString path = test::renderToPng(shown.host.get(), QStringLiteral("home_mobile_") + QString::fromLatin1(c.name),
                                               QSize(390, 844));
        EXPECT_FALSE(path.isEmpty());
    }
}

TEST(RudodazaHomeMobile, TheBellFollowsTheAlertViewAndNeedsTheRightToSeeAlerts)
{
    for (const bool alerts : {true, false}) {
        SCOPED_TRACE(alerts);
        HomeWorld world;
        busyDay(world.home, false);
        Broadcaster<int> unread;
        auto services = world.services();
        services.unreadAlerts = [&unread] { return unread.stream(); };
        services.canSee = [alerts](const QString &id) { return id != QLatin1String("alerts") || alerts; };
        Shown shown = showPage(std::move(services), QSize(390, 844));
        RudodazaHomeMobile *mobile = settledMobile(*shown.page);
        ASSERT_NE(mobile, nullptr);
        if (!alerts) {
            unread.add(2);
            EXPECT_EQ(mobile->topBar()->bellButton(), nullptr);
            continue;
        }
        ASSERT_NE(mobile->topBar()->bellButton(), nullptr);
        EXPECT_EQ(mobile->topBar()->bellButton()->count(), 0);
        unread.add(2);
        EXPECT_EQ(mobile->topBar()->bellButton()->count(), 2);
        unread.add(7);
        EXPECT_EQ(mobile->topBar()->bellButton()->count(), 7);
        mobile->topBar()->bell()->accessiblePress();
        EXPECT_EQ(world.opened.last(), QStringLiteral("/alerts"));
    }
}

TEST(RudodazaHomeMobile, TheTabBarSelectsHomeAndOpensTheOtherSlots)
{
    HomeWorld world;
    busyDay(world.home, false);
    Shown shown = showPage(world.services(), QSize(390, 844));
    RudodazaHomeMobile *mobile = settledMobile(*shown.page);
    ASSERT_NE(mobile, nullptr);
    RudodazaTabBar *tabs = mobile->tabBar();
    ASSERT_NE(tabs->tab(0), nullptr);
    tabs->tab(0)->click();
    EXPECT_TRUE(world.opened.isEmpty());
    const struct {
        int slot;
        const char *route;
    } tabSlots[] = {{1, "/schedule"}, {3, "/patients"}, {4, "/ai"}, {5, "/lab-cases"}};
    int shownTabs = 0;
    for (const auto &s : tabSlots) {
        SCOPED_TRACE(s.slot);
        if (!tabs->tab(s.slot))
            continue; // the bar shows four tabs at most
        ++shownTabs;
        tabs->tab(s.slot)->click();
        EXPECT_EQ(world.opened.last(), QString::fromLatin1(s.route));
    }
    EXPECT_GE(shownTabs, 3);
    EXPECT_EQ(world.opened.size(), shownTabs);
    // the tab handler itself knows every slot
    const auto tap = rudodazaHomeTabTap([&world](const QString &route) { world.opened << route; });
    tap(5);
    EXPECT_EQ(world.opened.last(), QStringLiteral("/lab-cases"));
}

TEST(RudodazaHomeMobile, BookRunsTheBookingGate)
{
    test::SignedInFixture signedIn;
    HomeWorld world;
    busyDay(world.home, false);
    Shown shown = showPage(world.services(), QSize(390, 844));
    RudodazaHomeMobile *mobile = settledMobile(*shown.page);
    ASSERT_NE(mobile, nullptr);
    // a member who may not book gets the gate's refusal and nothing opens
    *signedIn.member = test::memberOf(UserRole::lab);
    ASSERT_TRUE(BookGate::refusal().has_value());
    mobile->tabBar()->bookTab()->click();
    EXPECT_TRUE(world.opened.isEmpty());
    AppNotice *notice = AppNotice::current(shown.host.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->message().isEmpty());
    *signedIn.member = test::memberOf(UserRole::owner, true);
    ASSERT_FALSE(BookGate::refusal().has_value());
    mobile->tabBar()->bookTab()->click();
    EXPECT_EQ(world.opened, QStringList{QStringLiteral("/schedule/new")});
}

TEST(RudodazaHomeMobile, WithoutReportingTheTodayCardCountsVisitsAndLinksOwnProduction)
{
    struct Case {
        const char *name;
        bool reporting;
        bool ownKnown;
        bool mineAllowed;
        bool link;
    };
    const Case cases[] = {
        {"financial", true, true, true, false},
        {"operational, own production", false, true, true, true},
        {"operational, own production refused", false, true, false, false},
        {"operational, own production unknown", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HomeWorld world;
        busyDay(world.home, false);
        world.home.reporting = c.reporting;
        if (!c.ownKnown)
            world.home.provider.reset();
        world.home.production = {{QStringLiteral("dr-0"), QStringLiteral("Dr. Karimi"), 850, 1, false}};
        const bool mine = c.mineAllowed;
        world.home.allows = [mine](const QString &route) { return mine || route != QLatin1String("/reports/mine"); };
        Shown shown = showPage(world.services(), QSize(390, 844));
        RudodazaHomeMobile *mobile = settledMobile(*shown.page);
        ASSERT_NE(mobile, nullptr);
        EXPECT_EQ(mobile->kpiRail()->isVisibleTo(mobile), c.reporting);
        EXPECT_FALSE(mobile->pacePill()->isVisibleTo(mobile) && !c.reporting);
        EXPECT_EQ(mobile->ownProductionLink()->isVisibleTo(mobile), c.link);
        if (c.reporting) {
            EXPECT_EQ(mobile->todayCard()->title().toLower(), QStringLiteral("today vs goal"));
            EXPECT_TRUE(mobile->pacePill()->isVisibleTo(mobile));
            EXPECT_EQ(mobile->todayFigure()->text(), QStringLiteral("$2,150"));
            EXPECT_DOUBLE_EQ(mobile->progress()->fillWidth(), mobile->progress()->width() * 2150.0 / 4000.0);
            continue;
        }
        EXPECT_EQ(mobile->todayCard()->title().toLower(), QStringLiteral("today"));
        EXPECT_EQ(mobile->todayFigure()->text(), QStringLiteral("13"));
        EXPECT_EQ(mobile->todayCaption()->text(), QStringLiteral("Appointments"));
        // 4 of 13 visits are done
        EXPECT_DOUBLE_EQ(mobile->progress()->fillWidth(), mobile->progress()->width() * 4.0 / 13.0);
        for (const RudodazaQueueRow *row : mobile->needs()->rows())
            EXPECT_FALSE(row->amount()->isVisibleTo(row));
        if (c.link) {
            EXPECT_EQ(mobile->ownProductionLink()->linkText(), QStringLiteral("Your production today: $850"));
            mobile->ownProductionLink()->click();
            EXPECT_EQ(world.opened.last(), QStringLiteral("/reports/mine"));
        }
    }
}

TEST(RudodazaHomeMobile, TheKpiRailTheMissingDesktopPartsAndTheCompactRibbon)
{
    HomeWorld world;
    busyDay(world.home, false);
    Shown shown = showPage(world.services(), QSize(390, 844));
    RudodazaHomeMobile *mobile = settledMobile(*shown.page);
    ASSERT_NE(mobile, nullptr);
    // five tiles 152 wide and 9 apart, in boxes on one sideways row
    const QList<RudodazaKpiLink *> links = mobile->kpiLinks();
    ASSERT_EQ(links.size(), 5);
    for (int i = 0; i < links.size(); ++i) {
        QWidget *box = links.at(i)->parentWidget();
        EXPECT_EQ(box->width(), 152);
        if (i > 0) {
            EXPECT_EQ(box->geometry().left() - links.at(i - 1)->parentWidget()->geometry().right() - 1, 9);
        }
    }
    EXPECT_GT(links.last()->parentWidget()->geometry().right(), 390);
    // the desktop's front desk, next week, search field and new-patient button are not here
    for (QWidget *child : mobile->findChildren<QWidget *>()) {
        EXPECT_EQ(dynamic_cast<RudodazaFrontDeskList *>(child), nullptr);
        EXPECT_EQ(dynamic_cast<RudodazaWeekStrip *>(child), nullptr);
        EXPECT_EQ(dynamic_cast<RudodazaSearchField *>(child), nullptr);
    }
    EXPECT_EQ(mobile->findChild<QWidget *>(QStringLiteral("homeNewPatient")), nullptr);
    // compact lanes 24 high; a label cut to fit carries the whole one as its tooltip
    const QList<RudodazaChairLane *> lanes = mobile->ribbon()->lanes();
    ASSERT_GE(lanes.size(), 3);
    for (RudodazaChairLane *lane : lanes) {
        EXPECT_EQ(lane->height(), 24);
        if (!lane->toolTip().isEmpty()) {
            EXPECT_NE(lane->label(), lane->toolTip());
        }
    }
    EXPECT_NE(lanes.first()->label(), QStringLiteral("Chair 1"));
    EXPECT_EQ(lanes.first()->toolTip(), QStringLiteral("Chair 1"));
}
