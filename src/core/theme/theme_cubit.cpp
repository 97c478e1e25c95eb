#include "core/theme/theme_cubit.h"

#include "core/errors/app_exception.h"

#include <cmath>

namespace orvik {

namespace {

void requireSaved(bool saved, const QString &key)
{
    if (!saved)
        throw AppException(QStringLiteral("Could not save the preference ") + key);
}

} // namespace

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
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

DisplaySettings DisplaySettings::copyWith(const Changes &changes) const
{
    DisplaySettings s = *this;
    if (changes.themeMode)
        s.themeMode = *changes.themeMode;
    if (changes.textScale)
        s.textScale = *changes.textScale;
    if (changes.glassEnabled)
        s.glassEnabled = *changes.glassEnabled;
    return s;
}

bool DisplaySettings::usableTextScale(double scale)
{
    return std::isfinite(scale) && scale >= kMinTextScale && scale <= kMaxTextScale;
}

DisplaySettings ThemeCubit::initial(const PreferencesStore &preferences)
{
    DisplaySettings s;
    if (const auto mode = preferences.getString(kThemeMode))
        s.themeMode = themeModeFromName(*mode);
    if (const auto scale = preferences.getDouble(kTextScale); scale && DisplaySettings::usableTextScale(*scale))
        s.textScale = *scale;
    if (const auto glass = preferences.getBool(kGlassEnabled))
        s.glassEnabled = *glass;
    return s;
}

ThemeCubit::ThemeCubit(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)), state_(preferences_ ? initial(*preferences_) : DisplaySettings{})
{
}

QCoro::Task<> ThemeCubit::setThemeMode(ThemeMode mode)
{
    if (mode == settings().themeMode)
        co_return;
    if (preferences_)
        requireSaved(preferences_->setString(kThemeMode, themeModeName(mode)), kThemeMode);
    DisplaySettings::Changes changes;
    changes.themeMode = mode;
    publish(settings().copyWith(changes));
}

QCoro::Task<> ThemeCubit::setTextScale(double scale)
{
    if (!DisplaySettings::usableTextScale(scale))
        throw AppException(QStringLiteral("A text scale from 0.5 to 3 is needed, not ") + QString::number(scale));
    if (scale == settings().textScale)
        co_return;
    if (preferences_)
        requireSaved(preferences_->setDouble(kTextScale, scale), kTextScale);
    DisplaySettings::Changes changes;
    changes.textScale = scale;
    publish(settings().copyWith(changes));
}

QCoro::Task<> ThemeCubit::setGlassEnabled(bool enabled)
{
    if (enabled == settings().glassEnabled)
        co_return;
    if (preferences_)
        requireSaved(preferences_->setBool(kGlassEnabled, enabled), kGlassEnabled);
    DisplaySettings::Changes changes;
    changes.glassEnabled = enabled;
    publish(settings().copyWith(changes));
}

} // namespace orvik
