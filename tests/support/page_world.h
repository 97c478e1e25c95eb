#pragma once

// Header only: the presentation tests include it (the support library itself does not link widgets' layers).

#include "core/theme/rudodaza_theme.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvik::test {

// The window a page is built into when a test renders one page without the application: the
// language's catalogue installed, and that language's theme (palette, type scale, direction and the
// component style sheet), as the root view would give them. The page's holder and the fakes of what the
// holder calls are the test's.
class PageHost : public QWidget, public ThemeScope {
public:
    explicit PageHost(const QString &language, QSize size = QSize(1024, 700), Brightness brightness = Brightness::light,
                      const std::optional<QColor> &brand = std::nullopt)
        : locale_(language)
    {
        // as the root view has it: fonts and palettes pass down under a style sheet
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
        AppLocalizations::install(this, lookupAppLocalizations(locale_));
        setTheme(brightness, brand);
        resize(size);
    }
    ~PageHost() override { QApplication::setPalette(platformPalette_); }

    // Restyles the host as the root view does on a change of brightness or brand colour.
    void setTheme(Brightness brightness, const std::optional<QColor> &brand = std::nullopt)
    {
        theme_ = brightness == Brightness::dark ? RudodazaTheme::dark(locale_, brand) : RudodazaTheme::light(locale_, brand);
        // application-wide as well: views under a style sheet take their palette from the application's
        QApplication::setPalette(theme_.palette());
        setPalette(theme_.palette());
        setFont(theme_.baseFont());
        setLayoutDirection(theme_.layoutDirection);
        setStyleSheet(theme_.styleSheet());
    }

    const QLocale &locale() const { return locale_; }
    const RudodazaThemeData &theme() const { return theme_; }
    const RudodazaThemeData &scopedTheme() const override { return theme_; }

private:
    QPalette platformPalette_ = QApplication::palette();
    QLocale locale_;
    RudodazaThemeData theme_;
};

} // namespace orvik::test
