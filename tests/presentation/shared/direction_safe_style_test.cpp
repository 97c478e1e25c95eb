#include "presentation/shared/direction_safe_style.h"
#include "support/test_env.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace orvik;

namespace {

struct Span {
    int left = 1 << 20;
    int right = -1;
    bool empty() const { return right < left; }
};

// Columns of the icon (pure red) and of the text (dark pixels) in the button's picture.
std::pair<Span, Span> iconAndText(QPushButton &button)
{
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Span icon;
    Span text;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                icon.left = std::min(icon.left, x);
                icon.right = std::max(icon.right, x);
            } else if (c.red() < 90 && c.green() < 90 && c.blue() < 90 && x > 3 && x < image.width() - 4) {
                text.left = std::min(text.left, x);
                text.right = std::max(text.right, x);
            }
        }
    return {icon, text};
}

int gapBetween(const Span &a, const Span &b)
{
    return a.right < b.left ? b.left - a.right : a.left - b.right;
}

} // namespace

TEST(DirectionSafeStyle, KeepsAButtonsTextBesideItsIconWhenTheWholeApplicationIsRightToLeft)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QPixmap red(20, 20);
    red.fill(Qt::red);
    DirectionSafeStyle style;

    for (const bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "direction-safe style" : "platform style");
        QPushButton button(QIcon(red), QString::fromUtf8("خروج"));
        if (safe)
            button.setStyle(&style);
        button.resize(480, 40);
        const auto [icon, text] = iconAndText(button);
        ASSERT_FALSE(icon.empty());
        ASSERT_FALSE(text.empty());
        if (safe) {
            EXPECT_LT(gapBetween(icon, text), 16);
            // right to left: the icon leads on the right, the text follows on its left
            EXPECT_LT(text.right, icon.left);
        } else {
            EXPECT_GT(gapBetween(icon, text), 100); // the fault this style is for
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
