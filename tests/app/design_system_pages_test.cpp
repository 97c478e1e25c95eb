#include "app/sign_in_world_fixture.h"

#include "core/theme/theme_cubit.h"
#include "data/local/config/clinic_config.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/splash_gate.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::SignInWorld;

namespace {

// How many pixels of the view are exactly the colour.
int pixelsOf(QWidget *view, const QColor &colour)
{
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour.toRgb() ? 1 : 0;
    return n;
}

QColor pixelAt(QWidget *view, QPoint at)
{
    return view->grab().toImage().pixelColor(at);
}

const QColor kCanvasLight = QColor::fromRgba(0xFFF6F4EE);
const QColor kCanvasDark = QColor::fromRgba(0xFF101C17);
const QColor kInkLight = QColor::fromRgba(0xFF16211E);
const QColor kInkDark = QColor::fromRgba(0xFFF6F4EE);
const QColor kBrandLight = QColor::fromRgba(0xFF12564A);
const QColor kBrandDark = QColor::fromRgba(0xFF8FD0BC);

struct Look {
    const char *language;
    bool dark;
    QColor canvas, ink, brand;
    std::string name() const { return std::string(language) + (dark ? " dark" : " light"); }
};
const Look kLooks[] = {
    {"en", false, kCanvasLight, kInkLight, kBrandLight},
    {"en", true, kCanvasDark, kInkDark, kBrandDark},
    {"fa", false, kCanvasLight, kInkLight, kBrandLight},
    {"fa", true, kCanvasDark, kInkDark, kBrandDark},
};

} // namespace

TEST(DesignSystemPages, TheSignInPageDrawsOnCanvasWithABrandButtonAndAnInkTitle)
{
    for (const Look &look : kLooks) {
        SCOPED_TRACE(look.name());
        SignInWorld w{QString::fromLatin1(look.language)};
        if (look.dark)
            w.world.prefs->setString(ThemeCubit::kThemeMode, QStringLiteral("dark"));
        w.show();
        ASSERT_TRUE(w.loginPage());
        // the splash covers the first 900 ms and its fade in its own colours
        ASSERT_TRUE(test::waitUntil([&] { return !w.app->splashGate()->covering(); }, 3000));
        EXPECT_EQ(pixelAt(w.app.get(), QPoint(3, 3)), look.canvas);
        auto *button = w.child<PrimaryButton>("signInButton");
        EXPECT_EQ(pixelAt(button, QPoint(button->width() / 2, 4)), look.brand);
        auto *title = w.child<QLabel>("pageTitle");
        EXPECT_GT(pixelsOf(title, look.ink), 20);
        test::renderToPng(w.app.get(),
                          QStringLiteral("design-sign-in-") + QString::fromStdString(look.name()).replace(' ', '-'),
                          QSize(1280, 800));
        test::renderToPng(w.app.get(),
                          QStringLiteral("design-sign-in-narrow-") + QString::fromStdString(look.name()).replace(' ', '-'),
                          QSize(420, 860));
    }
}

TEST(DesignSystemPages, TheLanguageAndUnavailablePagesDrawInTheKit)
{
    for (const Look &look : kLooks) {
        SCOPED_TRACE(look.name());
        {
            SignInWorld w{std::nullopt};
            if (look.dark)
                w.world.prefs->setString(ThemeCubit::kThemeMode, QStringLiteral("dark"));
            w.show();
            ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
            ASSERT_TRUE(test::waitUntil([&] { return !w.app->splashGate()->covering(); }, 3000));
            EXPECT_EQ(pixelAt(w.app.get(), QPoint(3, 3)), look.canvas);
            auto *choice = w.child<PrimaryButton>("language_en");
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(pixelAt(choice, QPoint(choice->width() / 2, 4)), look.brand);
            test::renderToPng(w.app.get(),
                              QStringLiteral("design-language-") + QString::fromStdString(look.name()).replace(' ', '-'),
                              QSize(1280, 800));
        }
        {
            test::RouterWorld world;
            world.prefs->setString(QStringLiteral("app_locale"), QString::fromLatin1(look.language));
            if (look.dark)
                world.prefs->setString(ThemeCubit::kThemeMode, QStringLiteral("dark"));
            FakeClock clock;
            App app(createAppRouter(), nullptr, &clock);
            app.resize(900, 640);
            app.show();
            ASSERT_TRUE(test::waitUntil([&] { return app.router().location() == QStringLiteral("/home"); }, 3000));
            clock.advance(std::chrono::seconds(1)); // the splash's minimum
            auto *page = dynamic_cast<UnavailablePage *>(app.router().currentPage());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(pixelAt(page, QPoint(3, 3)), look.canvas);
            EXPECT_GT(pixelsOf(page->findChild<QLabel *>(QStringLiteral("messageTitle")), look.ink), 20);
            test::renderToPng(
                &app, QStringLiteral("design-unavailable-") + QString::fromStdString(look.name()).replace(' ', '-'),
                QSize(1280, 800));
        }
    }
}

TEST(DesignSystemPages, ABrandColourRecoloursAnOpenSignInPageAtOnce)
{
    SignInWorld w{QStringLiteral("fa")};
    w.show();
    ASSERT_TRUE(w.loginPage());
    auto *button = w.child<PrimaryButton>("signInButton");
    auto *brandMark = w.child<QWidget>("brandMark");
    EXPECT_EQ(pixelAt(button, QPoint(button->width() / 2, 4)), kBrandLight);

    ClinicSettings row;
    row.brandColor = QStringLiteral("#AA3366");
    ClinicConfig::instance().apply(row);
    EXPECT_EQ(pixelAt(button, QPoint(button->width() / 2, 4)), QColor(0xAA, 0x33, 0x66));
    EXPECT_GT(pixelsOf(brandMark, QColor(0xAA, 0x33, 0x66)), 20);
    EXPECT_EQ(pixelsOf(brandMark, kBrandLight), 0);
    ClinicConfig::instance().clear();
    EXPECT_EQ(pixelAt(button, QPoint(button->width() / 2, 4)), kBrandLight);
}

// Not a timed test: prints what one frame of the theme animation costs against a full theme rebuild (palette
// and style sheet) for a page of a few hundred standard and painted controls.
TEST(DesignSystemPages, DISABLED_ThemeFrameAgainstFullRebuild)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    for (int i = 0; i < 300; ++i) {
        QWidget *control = nullptr;
        switch (i % 4) {
        case 0: control = new QPushButton(QStringLiteral("Button %1").arg(i)); break;
        case 1: control = new QLabel(QStringLiteral("Label %1").arg(i)); break;
        case 2: control = new QLineEdit(QStringLiteral("Field %1").arg(i)); break;
        default: control = new PrimaryButton; break;
        }
        grid->addWidget(control, i / 12, i % 12);
    }
    const RudodazaThemeData light = RudodazaTheme::light(QLocale(QLocale::English), std::nullopt);
    const RudodazaThemeData dark = RudodazaTheme::dark(QLocale(QLocale::English), std::nullopt);
    page.resize(1600, 1000);
    page.show();
    qApp->setStyleSheet(light.styleSheet());
    const auto paint = [&page] { page.grab(); };
    constexpr int kRounds = 10;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i) {
        QApplication::setPalette(RudodazaThemeData::lerp(light, dark, (i + 1) / double(kRounds)).palette());
        paint();
    }
    const double frame = timer.nsecsElapsed() / double(kRounds);
    timer.restart();
    for (int i = 0; i < kRounds; ++i) {
        const RudodazaThemeData &t = i % 2 ? light : dark;
        QApplication::setPalette(t.palette());
        qApp->setStyleSheet(t.styleSheet());
        paint();
    }
    const double rebuild = timer.nsecsElapsed() / double(kRounds);
    qApp->setStyleSheet(QString());
    std::printf("theme frame %.2f ms, full rebuild %.2f ms, rebuild / frame %.1f\n", frame / 1e6, rebuild / 1e6,
                rebuild / frame);
}
