#include "core/locale/locale_cubit.h"

#include "core/errors/app_exception.h"

namespace orvik {

namespace {

bool holdsSupported(const PreferencesStore &preferences, const QString &key)
{
    const auto value = preferences.getString(key);
    return value && LocaleCubit::isSupported(*value);
}

} // namespace

const QStringList &LocaleCubit::supportedLanguageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("fa")};
    return codes;
}

bool LocaleCubit::isSupported(const QString &languageCode)
{
    return supportedLanguageCodes().contains(languageCode);
}

LocaleCubit::LocaleCubit(std::shared_ptr<PreferencesStore> preferences)
    : preferences_(std::move(preferences)), state_(initialLanguage(*preferences_))
{
}

QLocale LocaleCubit::locale() const
{
    return QLocale(languageCode());
}

QCoro::Task<> LocaleCubit::setLocale(QString languageCode)
{
    if (!isSupported(languageCode))
        throw AppException(QStringLiteral("Unsupported language: ") + languageCode);
    if (!preferences_->setString(kAppLocale, languageCode))
        throw AppException(QStringLiteral("Could not save the preference ") + kAppLocale);
    state_.set(languageCode); // the same language again emits nothing
    co_return;
}

bool LocaleCubit::hasChosenLanguage(const PreferencesStore &preferences)
{
    return holdsSupported(preferences, kAppLocale);
}

QString LocaleCubit::initialLanguage(const PreferencesStore &preferences)
{
    if (holdsSupported(preferences, kAppLocale))
        return *preferences.getString(kAppLocale);
    if (holdsSupported(preferences, kClinicDefaultLocale))
        return *preferences.getString(kClinicDefaultLocale);
    return QStringLiteral("fa");
}

} // namespace orvik
