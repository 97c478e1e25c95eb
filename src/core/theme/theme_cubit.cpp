#include "core/theme/theme_cubit.h"

#include "core/logging/app_logger.h"

#include <algorithm>
#include <cmath>

namespace orvik {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return ThemeMode::light;
    if (name == QLatin1String("dark"))
        return ThemeMode::dark;
    return ThemeMode::system;
}

double DisplaySettings::clampTextScale(double factor)
{
    if (!std::isfinite(factor))
        return 1.0;
    return std::clamp(factor, kMinTextScale, kMaxTextScale);
}

DisplaySettings ThemeCubit::read(const PreferencesStore &preferences)
{
    DisplaySettings s;
    if (const auto mode = preferences.getString(kThemeMode))
        s.themeMode = themeModeFromName(*mode);
    if (const auto scale = preferences.getDouble(kTextScale))
        s.textScaleFactor = DisplaySettings::clampTextScale(*scale);
    if (const auto glass = preferences.getBool(kGlass))
        s.glassSurfaces = *glass;
    return s;
}

ThemeCubit::ThemeCubit(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)), state_(preferences_ ? read(*preferences_) : DisplaySettings{})
{
}

void ThemeCubit::setThemeMode(ThemeMode mode)
{
    if (preferences_ && !preferences_->setString(kThemeMode, themeModeName(mode)))
        AppLogger::info(QStringLiteral("Theme"), QStringLiteral("theme mode not saved"));
    DisplaySettings next = settings();
    next.themeMode = mode;
    state_.set(next);
}

void ThemeCubit::setTextScaleFactor(double factor)
{
    const double clamped = DisplaySettings::clampTextScale(factor);
    if (preferences_ && !preferences_->setDouble(kTextScale, clamped))
        AppLogger::info(QStringLiteral("Theme"), QStringLiteral("text scale not saved"));
    DisplaySettings next = settings();
    next.textScaleFactor = clamped;
    state_.set(next);
}

void ThemeCubit::setGlassSurfaces(bool on)
{
    if (preferences_ && !preferences_->setBool(kGlass, on))
        AppLogger::info(QStringLiteral("Theme"), QStringLiteral("glass setting not saved"));
    DisplaySettings next = settings();
    next.glassSurfaces = on;
    state_.set(next);
}

} // namespace orvik
