#include "presentation/shared/splash_gate.h"

#include "core/async/clock.h"
#include "presentation/shared/splash_screen.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

int splashPixelsOf(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

} // namespace

TEST(SplashGateState, FadesAfterTheDisplayTimeAndIsDoneAfterTheFade)
{
    SplashGateState state;
    EXPECT_TRUE(state.takesInput());
    EXPECT_TRUE(state.drawsSplash());
    EXPECT_EQ(state.targetOpacity(), 1.0);
    state.fadeEnded(true); // no fade has started
    EXPECT_FALSE(state.done());
    state.displayTimeOver(false); // the gate is gone
    EXPECT_FALSE(state.fading());
    state.displayTimeOver(true);
    EXPECT_TRUE(state.fading());
    EXPECT_FALSE(state.takesInput());
    EXPECT_TRUE(state.drawsSplash());
    EXPECT_EQ(state.targetOpacity(), 0.0);
    state.fadeEnded(true);
    EXPECT_TRUE(state.done());
    EXPECT_FALSE(state.drawsSplash());
}

// A tap in the first 900 ms stops at the splash; one during the fade reaches the page.
TEST(SplashGate, TakesAllInputUntilTheFadeStarts)
{
    FakeClock clock;
    test::PageHost host(QStringLiteral("en"), QSize(400, 300));
    auto *page = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Tap"), page);
    button->setGeometry(100, 100, 200, 80);
    int taps = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++taps; });
    auto *gate = new SplashGate(page, QStringLiteral("Orvik"), SplashGate::kDisplayTime, clock, &host);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gate);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPoint at = button->mapTo(&host, QPoint(100, 40));

    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at);
    clock.advance(899ms);
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(gate->covering());

    clock.advance(1ms);
    EXPECT_TRUE(gate->state().fading());
    EXPECT_TRUE(gate->covering()); // still fading out
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(test::waitUntil([&] { return !gate->covering(); }, 2000));
    EXPECT_TRUE(gate->state().done());
}

TEST(SplashScreen, DrawsTheBrandGroundWithTheMarkAndTitleInTheOnBrandColour)
{
    for (const char *language : {"en", "fa"}) {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            test::PageHost host(QString::fromLatin1(language), QSize(420, 860), brightness);
            host.setLocale(QLocale(QString::fromLatin1(language)));
            auto *splash = new SplashScreen(QStringLiteral("Orvik"), &host);
            splash->setGeometry(host.rect());
            host.show();
            const QImage image = splash->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QString name = QString::fromLatin1(language) + QLatin1Char(' ') +
                           QString::fromLatin1(brightness == Brightness::dark ? "dark" : "light");
            // the theme plays no part
            EXPECT_EQ(image.pixel(2, 2), SplashScreen::kGround) << name.toStdString();
            EXPECT_EQ(image.pixel(417, 857), SplashScreen::kGround);
            EXPECT_GT(splashPixelsOf(image, splash->markRect(), SplashScreen::kInk), 200) << name.toStdString();
            EXPECT_GT(splashPixelsOf(image, splash->titleRect(), SplashScreen::kInk), 20) << name.toStdString();
            EXPECT_EQ(splashPixelsOf(image, image.rect(), SplashScreen::kInk) +
                          splashPixelsOf(image, image.rect(), SplashScreen::kGround) > image.width() * image.height() * 9 / 10,
                      true);
            EXPECT_EQ(splash->titleFont().family(),
                      QString::fromLatin1(language[0] == 'f' ? "Vazirmatn" : "Schibsted Grotesk"))
                << name.toStdString();
            test::renderToPng(&host, QStringLiteral("splash-") + name.replace(' ', '-'), QSize(420, 860));
        }
    }
}
