#include "presentation/shared/direction_safe_style.h"
#include "core/theme/rudodaza_theme.h"
#include "support/test_env.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace orvik;

namespace {

struct Span {
    int left = 1 << 20;
    int right = -1;
    bool empty() const { return right < left; }
};

// Columns of the icon (pure red) and of the text (pixels near the text colour; dark unless given) in the
// button's picture, inside its outline.
std::pair<Span, Span> iconAndText(QPushButton &button, std::optional<QColor> textColour = std::nullopt)
{
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Span icon;
    Span text;
    const auto isText = [&textColour](const QColor &c) {
        if (!textColour)
            return c.red() < 90 && c.green() < 90 && c.blue() < 90;
        return std::abs(c.red() - textColour->red()) + std::abs(c.green() - textColour->green())
            + std::abs(c.blue() - textColour->blue())
            < 90;
    };
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                icon.left = std::min(icon.left, x);
                icon.right = std::max(icon.right, x);
            } else if (isText(c) && x > 3 && x < image.width() - 4) {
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

    // the same under the application's style sheet, which draws styled buttons itself
    const RudodazaThemeData theme = RudodazaTheme::light(QLocale(QLocale::Persian), std::nullopt);
    qApp->setStyleSheet(theme.styleSheet());
    for (const char *kind : {"", "filled", "text"}) {
        SCOPED_TRACE(kind);
        QPushButton button(QIcon(red), QString::fromUtf8("خروج"));
        button.setStyle(&style);
        button.setProperty("kind", QString::fromLatin1(kind));
        button.resize(480, 40);
        button.ensurePolished();
        const QColor ink = std::string(kind) == "filled" ? theme.colors.onBrand : theme.colors.brand;
        const auto [icon, text] = iconAndText(button, ink);
        ASSERT_FALSE(icon.empty());
        ASSERT_FALSE(text.empty());
        EXPECT_LT(gapBetween(icon, text), 16);
        EXPECT_LT(text.right, icon.left);
    }
    qApp->setStyleSheet(QString());
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
