#pragma once

#include "l10n/message_table.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

class QObject;

namespace orvik {

// The message catalogue: one member per user text. The members come from the text tables of
// l10n/areas/ (all_texts.def lists them), where each text stands once with its English and Persian
// forms; AppLocalizationsEn and AppLocalizationsFa are built from the same tables.
class AppLocalizations {
public:
    virtual ~AppLocalizations();

#define ORVIK_TEXT(name, params, en, fa) virtual QString name(ORVIK_L10N_SIGNATURE(params)) const = 0;
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT

    // The canonical language code of this catalogue, "en" or "fa".
    const QString &localeName() const
    {
        return localeName_;
    }

    // English then Persian, language codes only.
    static QList<QLocale> supportedLocales();

    // Makes the catalogue the one of every view inside scope (the scope object and its descendants).
    // Installing again replaces it.
    static void install(QObject *scope, std::shared_ptr<const AppLocalizations> catalogue);
    // The catalogue installed for a view: the nearest one up its parent chain. Throws StateError
    // when none is installed, which is a programming error.
    static std::shared_ptr<const AppLocalizations> of(const QObject *context);

protected:
    explicit AppLocalizations(QString localeName) : localeName_(std::move(localeName))
    {
    }

private:
    QString localeName_;
};

// The catalogue for a locale by its language code ("en" or "fa"; the country plays no part).
// Throws AppException naming the locale for any other language.
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale &locale);

// Whether the catalogue is the Persian one: the one question digits, separators, calendars and directions ask.
inline bool isPersian(const AppLocalizations &texts)
{
    return texts.localeName() == QLatin1String("fa");
}

} // namespace orvik
