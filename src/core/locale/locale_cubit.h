#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

#include <qcorotask.h>

namespace orvik {

// The active language of the application, by language code ("en" or "fa"). The root view rebuilds the
// application when it changes; until the user chooses, the clinic's default language (when this device
// knows it) is shown, else Persian.
class LocaleCubit {
public:
    static inline const QString kAppLocale = QStringLiteral("app_locale");
    static inline const QString kClinicDefaultLocale = QStringLiteral("clinic_default_locale");

    // In this order.
    static const QStringList &supportedLanguageCodes();
    static bool isSupported(const QString &languageCode);

    explicit LocaleCubit(std::shared_ptr<PreferencesStore> preferences);

    const QString &languageCode() const { return state_.value(); }
    QLocale locale() const;
    // The active language code; emits on every change.
    const Observable<QString> &state() const { return state_; }

    // Stores the choice (also when it is the language already shown, so it counts as chosen) and emits when
    // the language changes. A code outside the supported ones, or a failed write, throws and emits nothing.
    QCoro::Task<> setLocale(QString languageCode);

    // Whether the user has stored a supported language on this device.
    static bool hasChosenLanguage(const PreferencesStore &preferences);
    // The chosen language, else the clinic's default, else Persian; unsupported values are skipped.
    static QString initialLanguage(const PreferencesStore &preferences);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    Observable<QString> state_;
};

} // namespace orvik
