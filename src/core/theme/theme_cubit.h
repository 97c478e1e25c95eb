#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

enum class ThemeMode { system, light, dark };

// "system", "light", "dark"; any other text (other case included) reads as system.
QString themeModeName(ThemeMode mode);
ThemeMode themeModeFromName(const QString &name);

// This device's display choices.
struct DisplaySettings {
    // A stored scale outside this span (or not a number) reads as 1.0: a damaged preference must not make
    // the whole interface, the card that sets it included, unusable.
    static constexpr double kMinTextScale = 0.5;
    static constexpr double kMaxTextScale = 3.0;

    ThemeMode themeMode = ThemeMode::system;
    double textScale = 1.0;
    // Stored and shown only: every theme draws its surfaces plain whatever it says.
    bool glassEnabled = true;

    struct Changes {
        std::optional<ThemeMode> themeMode;
        std::optional<double> textScale;
        std::optional<bool> glassEnabled;
    };
    DisplaySettings copyWith(const Changes &changes) const;

    static bool usableTextScale(double scale);

    bool operator==(const DisplaySettings &) const = default;
};

// The state holder of the display settings, kept in this device's preferences. Each setter writes first and
// publishes only what was saved; the current value again writes and publishes nothing.
class ThemeCubit {
public:
    static inline const QString kThemeMode = QStringLiteral("app_theme_mode");
    static inline const QString kTextScale = QStringLiteral("app_text_scale");
    static inline const QString kGlassEnabled = QStringLiteral("app_glass_enabled");

    explicit ThemeCubit(std::shared_ptr<PreferencesStore> preferences);

    const DisplaySettings &settings() const { return state_.value(); }
    const Observable<DisplaySettings> &state() const { return state_; }

    // A failed write throws and publishes nothing.
    QCoro::Task<> setThemeMode(ThemeMode mode);
    // A scale that is not a finite number from 0.5 to 3 is refused.
    QCoro::Task<> setTextScale(double scale);
    QCoro::Task<> setGlassEnabled(bool enabled);

    // The stored settings; absent or unreadable values give their defaults.
    static DisplaySettings initial(const PreferencesStore &preferences);

private:
    void publish(const DisplaySettings &next) { state_.set(next); }

    std::shared_ptr<PreferencesStore> preferences_;
    Observable<DisplaySettings> state_;
};

} // namespace orvik
