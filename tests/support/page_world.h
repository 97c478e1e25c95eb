#pragma once

// Header only: the presentation tests include it (the support library itself does not link widgets' layers).

#include "core/theme/rudodaza_theme.h"
#include "l10n/app_localizations.h"

#include <QLocale>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvik::test {

// The window a page is built into when a test renders one page without the application: the
// language's catalogue installed, and that language's light theme (palette, font, direction), as the
// root view would give them. The page's holder and the fakes of what the holder calls are the test's.
class PageHost : public QWidget {
public:
    explicit PageHost(const QString &language, QSize size = QSize(1024, 700))
        : locale_(language), theme_(RudodazaTheme::light(locale_, std::nullopt))
    {
        setPalette(theme_.palette);
        setFont(theme_.font);
        setLayoutDirection(theme_.layoutDirection);
        AppLocalizations::install(this, lookupAppLocalizations(locale_));
        resize(size);
    }

    const QLocale &locale() const { return locale_; }
    const RudodazaThemeData &theme() const { return theme_; }

private:
    QLocale locale_;
    RudodazaThemeData theme_;
};

} // namespace orvik::test
