#include "app/root_view.h"
#include "app/router_world_fixture.h"

#include "core/async/clock.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_cubit.h"
#include "data/sync/sync_engine.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/not_found_page.h"
#include "presentation/shared/splash_gate.h"
#include "presentation/shared/sync_progress_overlay.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::RouterWorld;

namespace {

const QString kReminders = QStringLiteral("/patients/p-1/reminders");

// The root view of a world, shown as the bootstrap gate would show it.
struct ShownApp {
    FakeClock clock; // the splash's minimum runs on it
    std::unique_ptr<App> app;

    ShownApp() : app(std::make_unique<App>(createAppRouter(), nullptr, &clock))
    {
        app->resize(900, 640);
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    AppRouter &router() const { return app->router(); }
    bool settlesAt(const QString &location) const
    {
        return test::waitUntil([&] { return router().location() == location; }, 3000);
    }
    int builtCount(const RouterWorld &world, const QString &location) const
    {
        int n = 0;
        for (const auto &page : world.built)
            n += page.location == location ? 1 : 0;
        return n;
    }
};

bool logged(const QString &text)
{
    return AppLogger::recentLines().join(QLatin1Char('\n')).contains(text);
}

} // namespace

TEST(NotificationTapRouter, ARouteThatLaunchedTheApplicationIsTakenAfterTheFirstFrame)
{
    {
        SCOPED_TRACE("signed in: the patient's reminders open above home");
        RouterWorld world;
        world.record({QStringLiteral("RemindersPage"), QStringLiteral("RudodazaHomePage")});
        NotificationRouting::request(kReminders);
        ShownApp shown;
        ASSERT_TRUE(shown.settlesAt(kReminders));
        EXPECT_EQ(shown.router().stackLocations().front(), QStringLiteral("/home"));
        EXPECT_FALSE(NotificationRouting::pending().value());
        EXPECT_EQ(world.built.back().text(QStringLiteral("id")), QStringLiteral("p-1"));
    }
    {
        SCOPED_TRACE("signed out: the guard decides, and the route is not kept");
        RouterWorld world;
        world.auth->loggedIn = false;
        NotificationRouting::request(kReminders);
        ShownApp shown;
        ASSERT_TRUE(test::waitUntil([] { return !NotificationRouting::pending().value(); }, 4000));
        test::drainEvents();
        EXPECT_EQ(shown.router().stackLocations(), QStringList{"/login"});
        EXPECT_FALSE(NotificationRouting::pending().value());
    }
}

TEST(NotificationTapRouter, OfTwoTapsBeforeTheViewOnlyTheSecondIsPushed)
{
    RouterWorld world;
    world.record({QStringLiteral("RemindersPage"), QStringLiteral("AlertCenterPage")});
    NotificationRouting::request(kReminders);
    NotificationRouting::request(QStringLiteral("/alerts"));
    ShownApp shown;
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/alerts")));
    test::drainEvents();
    EXPECT_EQ(shown.router().location(), QStringLiteral("/alerts"));
    EXPECT_EQ(shown.builtCount(world, kReminders), 0);

    // a tap while the application runs is pushed at once
    NotificationRouting::request(kReminders);
    EXPECT_TRUE(shown.settlesAt(kReminders));
    EXPECT_EQ(shown.router().stackLocations(), (QStringList{"/home", "/alerts", kReminders}));
}

TEST(NotificationTapRouter, AFailingPushIsDeferredOnceNotRetriedInALoop)
{
    RouterWorld world;
    world.record({QStringLiteral("RemindersPage"), QStringLiteral("AlertCenterPage")});
    ShownApp shown;
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
    test::drainEvents(); // the first frame's look at pending has passed

    world.auth->failing = true;
    const int before = world.auth->asked;
    NotificationRouting::request(kReminders);
    test::drainEvents();
    EXPECT_EQ(world.auth->asked, before + 1); // one push, one guard run
    EXPECT_EQ(NotificationRouting::pending().value(), std::optional<QString>(kReminders));
    EXPECT_TRUE(logged(QStringLiteral("tap route deferred: ")));
    EXPECT_EQ(shown.builtCount(world, kReminders), 0);

    // the next tap replaces the waiting route and goes through
    world.auth->failing = false;
    NotificationRouting::request(QStringLiteral("/alerts"));
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/alerts")));
    EXPECT_FALSE(NotificationRouting::pending().value());
}

TEST(App, ALanguageChangeRestylesEverythingAndReinstallsTheReminderTexts)
{
    RouterWorld world;
    world.prefs->setString(QStringLiteral("app_locale"), QStringLiteral("fa"));
    ShownApp shown;
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
    auto *page = dynamic_cast<UnavailablePage *>(shown.router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(page->titleText(), QStringLiteral("هنوز در دسترس نیست"));
    EXPECT_EQ(ReminderCopy::language(), QStringLiteral("fa"));
    // reminder automation's e-mail wording follows the interface while the clinic names no language
    ASSERT_TRUE(ReminderAutomation::installedCopy());
    EXPECT_EQ(ReminderAutomation::installedCopy()->subject, QStringLiteral("یادآوری نوبت"));
    ASSERT_TRUE(ReminderAutomation::workingDayTest);
    EXPECT_EQ(shown.app->windowTitle(), QStringLiteral("Orvik"));
    EXPECT_TRUE(QApplication::font().families().contains(QStringLiteral("Vazirmatn")));

    test::run(shown.app->localeCubit().setLocale(QStringLiteral("en")));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(page->titleText(), QStringLiteral("Not available yet"));
    EXPECT_EQ(ReminderCopy::language(), QStringLiteral("en"));
    EXPECT_EQ(ReminderAutomation::installedCopy()->subject, QStringLiteral("Appointment reminder"));
    EXPECT_EQ(AppLocalizations::of(page)->localeName(), QStringLiteral("en"));
    EXPECT_EQ(shown.app->windowTitle(), QStringLiteral("Orvik"));
}

TEST(App, TheBrandColourAndTheThemeModeRestyleAtOnce)
{
    RouterWorld world;
    ShownApp shown;
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(0xFF12564A));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF6F4EE));

    ClinicSettings row;
    row.onboardingJson = QStringLiteral("{\"wizard\":true}");
    row.brandColor = QStringLiteral("#AA3366");
    ClinicConfig::instance().apply(row);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0xAA, 0x33, 0x66));
    EXPECT_EQ(shown.app->theme().colors.brand, QColor(0xAA, 0x33, 0x66));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#aa3366")));

    test::run(shown.app->themeCubit().setThemeMode(ThemeMode::dark));
    EXPECT_TRUE(shown.app->theme().dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFF101C17));
    test::run(shown.app->themeCubit().setThemeMode(ThemeMode::light));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF6F4EE));
}

TEST(App, SystemModeFollowsTheSystemsChoiceAndAThemeChangeAnimatesOnTheClock)
{
    struct Scheme : SystemColorScheme {
        bool *dark;
        explicit Scheme(bool *d) : dark(d) { }
        bool prefersDark() const override { return *dark; }
    };
    RouterWorld world;
    FakeClock clock;
    bool systemDark = true;
    App app(createAppRouter(), nullptr, &clock, std::make_unique<Scheme>(&systemDark));
    EXPECT_TRUE(app.theme().dark()); // system mode, a dark system

    // the system turns light: read again when it announces a change
    systemDark = false;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(qApp, &themeChange);
    EXPECT_FALSE(app.theme().dark());

    ThemeController::setAnimationFactor(1.0);
    test::run(app.themeCubit().setThemeMode(ThemeMode::dark));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF6F4EE));
    const QString lightSheet = qApp->styleSheet();
    clock.advance(std::chrono::milliseconds(112));
    const QColor between = QApplication::palette().color(QPalette::Window);
    EXPECT_LT(between.lightness(), QColor::fromRgba(0xFFF6F4EE).lightness());
    EXPECT_GT(between.lightness(), QColor::fromRgba(0xFF101C17).lightness());
    EXPECT_EQ(qApp->styleSheet(), lightSheet); // the sheet waits for the end
    clock.advance(std::chrono::milliseconds(96));
    ThemeController::setAnimationFactor(0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFF101C17));
    EXPECT_NE(qApp->styleSheet(), lightSheet);
}

TEST(App, TheTextScaleRebuildsTheFontsOfTheTypeScale)
{
    RouterWorld world;
    ShownApp shown;
    ASSERT_TRUE(shown.app->splashGate()->covering());
    SplashScreen *splash = shown.app->splashGate()->splash();
    const double splashTitle = splash->titleFont().pointSizeF();
    // the body style, 13 px
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 13 * 0.75);

    test::run(shown.app->themeCubit().setTextScale(1.3));
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 13 * 0.75 * 1.3);
    EXPECT_NEAR(splash->titleFont().pointSizeF(), splashTitle * 1.3, 0.01);
    EXPECT_DOUBLE_EQ(shown.app->themeController().textScale(), 1.3);
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
    EXPECT_DOUBLE_EQ(shown.router().currentPage()->font().pointSizeF(), 13 * 0.75 * 1.3);

    // a scale no start could read back is refused and changes nothing
    EXPECT_THROW(test::run(shown.app->themeCubit().setTextScale(9)), AppException);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 13 * 0.75 * 1.3);
}

// The splash waits for nothing but its time: 900 ms on the clock, then the fade.
TEST(App, TheSplashShowsForItsDisplayTimeThenFadesAway)
{
    RouterWorld world;
    ShownApp shown;
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
    EXPECT_TRUE(shown.app->splashGate()->covering());
    shown.clock.advance(std::chrono::milliseconds(899));
    EXPECT_FALSE(shown.app->splashGate()->state().fading());
    shown.clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(shown.app->splashGate()->state().fading());
    EXPECT_TRUE(test::waitUntil([&] { return !shown.app->splashGate()->covering(); }, 2000));
}

TEST(App, SyncProgressShowsWhileACycleRuns)
{
    RouterWorld world;
    ShownApp shown;
    SyncProgressOverlay *overlay = shown.app->syncProgress();
    EXPECT_FALSE(overlay->showingProgress());
    ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
    EXPECT_EQ(overlay->navigatorContext(), shown.router().currentPage());

    SyncSnapshot running;
    running.phase = SyncPhase::syncing;
    running.progress = 0.25;
    SyncEngine::globalStatus().set(running);
    EXPECT_TRUE(overlay->showingProgress());
    SyncEngine::globalStatus().set(SyncSnapshot());
    EXPECT_FALSE(overlay->showingProgress());
}

TEST(App, RendersInBothLanguages)
{
    for (const char *language : {"fa", "en"}) {
        SCOPED_TRACE(language);
        RouterWorld world;
        world.prefs->setString(QStringLiteral("app_locale"), QString::fromLatin1(language));
        ShownApp shown;
        ASSERT_TRUE(shown.settlesAt(QStringLiteral("/home")));
        shown.clock.advance(std::chrono::milliseconds(900));
        ASSERT_TRUE(test::waitUntil([&] { return !shown.app->splashGate()->covering(); }, 2000));
        test::run(shown.router().go(QStringLiteral("/patients/p-1/ledger")));
        const QString path = test::renderToPng(shown.app.get(), QStringLiteral("root_view_") + QLatin1String(language));
        EXPECT_FALSE(path.isEmpty());
        test::run(shown.router().go(QStringLiteral("/no/such/page")));
        const QString notFound = QStringLiteral("root_view_not_found_") + QLatin1String(language);
        EXPECT_FALSE(test::renderToPng(shown.app.get(), notFound).isEmpty());
    }
}
