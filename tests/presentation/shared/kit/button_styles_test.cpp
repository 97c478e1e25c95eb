#include "core/theme/rudodaza_theme.h"
#include "support/test_env.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace orvik;

namespace {

// Pixels of the button's picture within a small distance of a colour.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green())
                    + std::abs(p.blue() - colour.blue())
                < 40)
                ++count;
        }
    return count;
}

} // namespace

// Under the application's style sheet every kind of button greys its label when disabled; the text kind's own
// colour rule once outranked the disabled one.
TEST(ButtonStyles, ADisabledButtonOfEveryKindDrawsItsLabelFaint)
{
    const RudodazaThemeData theme = RudodazaTheme::light(QLocale(QLocale::English), std::nullopt);
    qApp->setStyleSheet(theme.styleSheet());
    for (const char *kind : {"", "text", "flat"}) {
        SCOPED_TRACE(kind);
        QPushButton button(QStringLiteral("Upload the logo"));
        if (std::string(kind) == "flat")
            button.setFlat(true);
        else
            button.setProperty("kind", QString::fromLatin1(kind));
        button.resize(240, 40);
        button.ensurePolished();
        const QImage enabled = button.grab().toImage();
        button.setEnabled(false);
        const QImage disabled = button.grab().toImage();
        EXPECT_GT(pixelsNear(enabled, theme.colors.brand), 20);
        EXPECT_EQ(pixelsNear(disabled, theme.colors.brand), 0);
        EXPECT_GT(pixelsNear(disabled, theme.colors.inkFaint), 20);
    }
    qApp->setStyleSheet(QString());
}
