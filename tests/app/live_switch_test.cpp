// Live switches of theme and language in the running application: the shell's home page, the services page and
// the clinic settings page read palette, type and texts again at once, so that every text stands in the ink of
// the theme in force (sampled pixels) and the shell's title is in the new language without a navigation.
#include "app/page_wiring.h"
#include "app/root_view.h"
#include "app/router_world_fixture.h"

#include "core/async/clock.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_cubit.h"
#include "core/locale/locale_cubit.h"
#include "domain/catalogs/procedure_catalog.h"
#include "data/local/config/clinic_config.h"
#include "presentation/features/services/rules/services_fees_rules.h"
#include "presentation/features/services/services_fees_page.h"
#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/admin/admin_shell_page.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/splash_gate.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <cstdio>
#include <map>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One text of a page as it was drawn: the colour most of its box has (its ground) and the pixel that stands out
// most against it (its ink).
struct TextSample {
    QString key;
    QColor ground, ink;
    double contrast = 1;
};

QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *directed = dynamic_cast<const DirectedText *>(w))
        return directed->text();
    if (const auto *scaled = dynamic_cast<const ScaleDownLabel *>(w))
        return scaled->text();
    return {};
}

QList<TextSample> textsOf(QWidget *root)
{
    QWidget *window = root->window();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<TextSample> out;
    std::map<QString, int> seen;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString text = shownText(w).trimmed();
        if (text.isEmpty() || !w->isVisible())
            continue;
        // only what is on screen: a scroll area shows part of its content
        const QRect visible = w->visibleRegion().boundingRect();
        if (visible.width() < 4 || visible.height() < 6)
            continue;
        const QRect box = QRect(w->mapTo(window, visible.topLeft()), visible.size()).intersected(image.rect());
        std::map<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[image.pixel(x, y)];
        if (counts.size() < 2)
            continue; // nothing drawn there (elided away, covered)
        QRgb ground = counts.begin()->first;
        for (const auto &[colour, n] : counts)
            if (n > counts[ground])
                ground = colour;
        TextSample s;
        s.key = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('|') + w->objectName() + QLatin1Char('|')
            + text + QLatin1Char('#') + QString::number(seen[text]++);
        s.ground = QColor(ground);
        for (const auto &[colour, n] : counts) {
            const double ratio = contrastRatio(QColor(colour), s.ground);
            if (ratio > s.contrast) {
                s.contrast = ratio;
                s.ink = QColor(colour);
            }
        }
        out << s;
    }
    return out;
}

// What the application around the pages is: the real root view, its theme animated on the test's clock.
struct LiveApp {
    test::RouterWorld world;
    FakeClock clock;
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::unique_ptr<App> app;

    explicit LiveApp(const QString &language = QStringLiteral("en"))
    {
        world.prefs->setString(QStringLiteral("app_locale"), language);
        store->row = test::storedRow();
        registerShellPages();
        auto settings = store;
        PageRegistry::add(QStringLiteral("ServicesFeesPage"), [settings](const PageArguments &, QWidget *parent) -> QWidget * {
            ServicesFeesActions s;
            s.clinicId = [] { return QStringLiteral("c1"); };
            s.settings = settings;
            s.configuredCatalog = [] { return ProcedureCatalog::builtIn(); };
            s.applyConfig = [](const ClinicSettings &) {};
            s.money = [](bool persian, double amount) { return ClinicConfig::instance().isolatedMoney(persian, amount); };
            s.feeAffixes = [] { return feeFieldAffixes(ClinicConfig::instance()); };
            return new ServicesFeesPage(std::move(s), parent);
        });
        PageRegistry::add(QStringLiteral("AdminShellPage"), [this](const PageArguments &arguments, QWidget *parent) -> QWidget * {
            return new AdminShellPage(
                AdminShellPage::tabOf(arguments.text(QStringLiteral("tab"))),
                [this](AdminTab, QWidget *slot) -> QWidget * {
                    DeviceSettingsServices device;
                    device.currency = [] { return std::pair<QString, bool>(QStringLiteral("$"), false); };
                    device.deviceZone = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };
                    device.data.signedInUserId = [] { return std::optional<QString>(); };
                    device.data.clinicName = [] { return QStringLiteral("Lotus Dental"); };
                    device.data.clinicAdmin = [] { return false; };
                    device.data.canDeleteAccount = [] { return false; };
                    device.data.crashReportsOn = [] { return true; };
                    device.data.setCrashReports = [](bool) -> QCoro::Task<> { co_return; };
                    device.data.push = [](QWidget *, QString) {};
                    device.data.clock = &clock;
                    return new AdminClinicView(
                        test::fakeClinicServices(store, std::make_shared<test::FakeProviders>(), clock, [] { return true; }),
                        std::move(device), slot);
                },
                parent);
        });
        app = std::make_unique<App>(createAppRouter(), nullptr, &clock);
        app->resize(1280, 800);
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        clock.advance(std::chrono::seconds(2)); // past the splash
        test::waitUntil([&] { return !app->splashGate()->covering(); }, 3000);
    }
    ~LiveApp() { ThemeController::setAnimationFactor(0); }

    bool open(const QString &location)
    {
        test::run(app->router().go(location));
        test::drainEvents();
        return app->router().location() == location;
    }
    QWidget *page() const { return app->router().currentPage(); }

    // A change of the theme mode as the settings page makes it, its 200 ms animation run frame by frame.
    void switchTheme(ThemeMode mode)
    {
        ThemeController::setAnimationFactor(1.0);
        test::run(app->themeCubit().setThemeMode(mode));
        for (int i = 0; i < 16; ++i) {
            clock.advance(std::chrono::milliseconds(16));
            test::drainEvents();
        }
        test::drainEvents();
    }
};

// Every text drawn after the switch reads against its ground as well as in the same page built anew in that
// theme, and at least 4.5:1 where the design gives it that.
void expectReadable(const QList<TextSample> &live, const QList<TextSample> &fresh, const char *what)
{
    std::map<QString, TextSample> reference;
    for (const TextSample &s : fresh)
        reference[s.key] = s;
    int compared = 0;
    for (const TextSample &s : live) {
        const auto it = reference.find(s.key);
        if (it == reference.end())
            continue;
        ++compared;
        const double wanted = std::min(4.5, it->second.contrast) - 0.25;
        EXPECT_GE(s.contrast, wanted) << what << ": " << s.key.toStdString() << " ink " << s.ink.name().toStdString()
                                      << " on " << s.ground.name().toStdString() << " (anew: "
                                      << it->second.ink.name().toStdString() << " on "
                                      << it->second.ground.name().toStdString() << ")";
    }
    EXPECT_GT(compared, 3) << what << ": too few texts matched";
}

} // namespace

// The theme switched live on the shell's home page, the services page and the clinic settings page, both ways.
TEST(LiveSwitch, EveryTextReadsAfterAThemeSwitchInBothDirections)
{
    for (const char *location : {"/home", "/admin/services", "/admin/clinic"}) {
        SCOPED_TRACE(location);
        for (const ThemeMode to : {ThemeMode::dark, ThemeMode::light}) {
            LiveApp live;
            const ThemeMode from = to == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
            live.switchTheme(from);
            ASSERT_TRUE(live.open(QString::fromLatin1(location)));
            test::waitUntil([] { return false; }, 200);
            live.switchTheme(to);
            const QList<TextSample> switched = textsOf(live.page());
            const bool home = QByteArray(location) == "/home";
            auto lineColour = [&] {
                auto *line = live.page()->findChild<QWidget *>(QStringLiteral("pageHeaderLine"));
                EXPECT_NE(line, nullptr);
                return line ? line->grab().toImage().pixelColor(line->width() / 2, 0) : QColor();
            };
            const QColor switchedLine = home ? lineColour() : QColor();
            if (home) {
                // the shell's avatar follows too
                auto *avatar = live.page()->findChild<RudodazaInitialsAvatar *>();
                ASSERT_NE(avatar, nullptr);
                EXPECT_GE(contrastRatio(avatar->ink(), avatar->fill()), 4.5);
            }
            test::renderToPng(live.app.get(),
                              QStringLiteral("live_theme%1_%2")
                                  .arg(QString::fromLatin1(location).replace(QLatin1Char('/'), QLatin1Char('_')),
                                       to == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light")),
                              QSize(1280, 800));
            // the same page built anew in the theme it was switched to
            ASSERT_TRUE(live.open(QStringLiteral("/patients")));
            ASSERT_TRUE(live.open(QString::fromLatin1(location)));
            test::waitUntil([] { return false; }, 200);
            const QList<TextSample> fresh = textsOf(live.page());
            expectReadable(switched, fresh, to == ThemeMode::dark ? "light to dark" : "dark to light");
            // the header's 1 px line is the new theme's, not the one it was built in
            if (home) {
                EXPECT_EQ(switchedLine.name().toStdString(), lineColour().name().toStdString());
            }
        }
    }
}

// A language switch on the open page: the shell's title is in the new language at once, the rail and the
// account button stand on the new start and end sides, and the texts read as in a page built anew.
TEST(LiveSwitch, TheShellsTitleIsInTheNewLanguageAtOnce)
{
    LiveApp live(QStringLiteral("fa"));
    ASSERT_TRUE(live.open(QStringLiteral("/home")));
    auto title = [&] {
        auto *label = live.page()->findChild<QLabel *>(QStringLiteral("pageHeaderTitle"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(title(), QStringLiteral("خانه"));
    test::run(live.app->localeCubit().setLocale(QStringLiteral("en")));
    EXPECT_EQ(title(), QStringLiteral("Home")) << "at once, without a navigation";
    test::drainEvents();
    auto *shell = live.page()->findChild<RudodazaScaffold *>();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(shell->rail(), nullptr);
    EXPECT_EQ(shell->rail()->mapTo(live.app.get(), QPoint(0, 0)).x(), 0) << "the rail on the left in English";
    auto *header = live.page()->findChild<QWidget *>(QStringLiteral("pageHeader"));
    ASSERT_NE(header, nullptr);
    auto *account = header->findChild<QWidget *>(QStringLiteral("accountMenuButton"));
    auto *label = header->findChild<QLabel *>(QStringLiteral("pageHeaderTitle"));
    ASSERT_NE(account, nullptr);
    EXPECT_GT(account->mapTo(header, QPoint(0, 0)).x(), label->mapTo(header, QPoint(0, 0)).x())
        << "the account button at the end (right) in English";
    const QList<TextSample> switched = textsOf(live.page());
    ASSERT_TRUE(live.open(QStringLiteral("/patients")));
    ASSERT_TRUE(live.open(QStringLiteral("/home")));
    expectReadable(switched, textsOf(live.page()), "fa to en");

    test::run(live.app->localeCubit().setLocale(QStringLiteral("fa")));
    EXPECT_EQ(title(), QStringLiteral("خانه"));
    test::drainEvents();
    shell = live.page()->findChild<RudodazaScaffold *>();
    EXPECT_EQ(shell->rail()->mapTo(live.app.get(), QPoint(0, 0)).x() + RudodazaNavRail::kWidth, live.app->width());
}
