#include "presentation/shared/kit/fade_in.h"

#include "support/test_env.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Turns the platform's interface animations on or off for one test.
struct Animations {
    bool general = QApplication::isEffectEnabled(Qt::UI_General);
    bool fade = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    explicit Animations(bool on)
    {
        QApplication::setEffectEnabled(Qt::UI_General, on);
        QApplication::setEffectEnabled(Qt::UI_FadeMenu, on);
    }
    ~Animations()
    {
        QApplication::setEffectEnabled(Qt::UI_General, general);
        QApplication::setEffectEnabled(Qt::UI_FadeMenu, fade);
    }
};

double opacityOf(const QWidget &w)
{
    const auto *effect = dynamic_cast<const QGraphicsOpacityEffect *>(w.graphicsEffect());
    return effect ? effect->opacity() : -1;
}

} // namespace

TEST(FadeIn, APartFirstShownWaitsItsDelayThenFadesInAndPaintsPlainlyAgain)
{
    Animations on(true);
    QWidget early;
    QWidget late;
    fadeInOnFirstShow(&early, std::chrono::milliseconds(0), std::chrono::milliseconds(60));
    fadeInOnFirstShow(&late, std::chrono::milliseconds(150), std::chrono::milliseconds(60));
    EXPECT_EQ(early.graphicsEffect(), nullptr) << "nothing before it is shown";
    early.show();
    late.show();
    EXPECT_EQ(opacityOf(early), 0.0);
    EXPECT_EQ(opacityOf(late), 0.0);
    ASSERT_TRUE(test::waitUntil([&] { return early.graphicsEffect() == nullptr; }, 2000));
    EXPECT_EQ(opacityOf(late), 0.0) << "the later part still waits its turn";
    ASSERT_TRUE(test::waitUntil([&] { return late.graphicsEffect() == nullptr; }, 2000));

    // shown again: no second fade
    early.hide();
    early.show();
    EXPECT_EQ(early.graphicsEffect(), nullptr);
}

TEST(FadeIn, NothingFadesWithoutThePlatformsAnimationsNorOverAnEffectOfItsOwn)
{
    {
        Animations off(false);
        EXPECT_FALSE(fadesRun());
        QWidget w;
        fadeInOnFirstShow(&w, std::chrono::milliseconds(0));
        w.show();
        EXPECT_EQ(w.graphicsEffect(), nullptr);
    }
    Animations on(true);
    EXPECT_TRUE(fadesRun());
    QWidget shadowed;
    auto *shadow = new QGraphicsDropShadowEffect(&shadowed);
    shadowed.setGraphicsEffect(shadow);
    fadeInOnFirstShow(&shadowed, std::chrono::milliseconds(0), std::chrono::milliseconds(30));
    shadowed.show();
    test::drainEvents();
    EXPECT_EQ(shadowed.graphicsEffect(), shadow);
}
