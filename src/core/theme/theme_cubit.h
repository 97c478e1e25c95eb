#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"

#include <QString>

#include <memory>

namespace orvik {

enum class ThemeMode { light, dark, system };

// "light", "dark", "system"; anything else reads as system.
QString themeModeName(ThemeMode mode);
ThemeMode themeModeFromName(const QString &name);

// How this device shows the application.
struct DisplaySettings {
    static constexpr double kMinTextScale = 0.8;
    static constexpr double kMaxTextScale = 1.6;

    ThemeMode themeMode = ThemeMode::system;
    double textScaleFactor = 1.0;
    bool glassSurfaces = false;

    bool operator==(const DisplaySettings &) const = default;

    // Within [kMinTextScale, kMaxTextScale]; a value that is not a number gives 1.
    static double clampTextScale(double factor);
};

// The state holder of the display settings, kept in this device's preferences.
class ThemeCubit {
public:
    static inline const QString kThemeMode = QStringLiteral("display_theme_mode");
    static inline const QString kTextScale = QStringLiteral("display_text_scale");
    static inline const QString kGlass = QStringLiteral("display_glass_surfaces");

    explicit ThemeCubit(std::shared_ptr<PreferencesStore> preferences);

    const DisplaySettings &settings() const { return state_.value(); }
    // Emits on every change.
    const Observable<DisplaySettings> &state() const { return state_; }

    // Each stores its value and emits when the settings change; a value that could not be saved is still
    // applied for this run.
    void setThemeMode(ThemeMode mode);
    void setTextScaleFactor(double factor);
    void setGlassSurfaces(bool on);

    // The stored settings; absent or unreadable values give their defaults.
    static DisplaySettings read(const PreferencesStore &preferences);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    Observable<DisplaySettings> state_;
};

} // namespace orvik
