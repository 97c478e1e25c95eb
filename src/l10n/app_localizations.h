#pragma once

#include "l10n/areas/ai_consult_messages.h"
#include "l10n/areas/auth_messages.h"
#include "l10n/areas/auth_pages_messages.h"
#include "l10n/areas/alert_messages.h"
#include "l10n/areas/billing_messages.h"
#include "l10n/areas/clinical_messages.h"
#include "l10n/areas/device_gate_messages.h"
#include "l10n/areas/home_messages.h"
#include "l10n/areas/imaging_messages.h"
#include "l10n/areas/onboarding_messages.h"
#include "l10n/areas/schedule_messages.h"
#include "l10n/areas/shared_messages.h"
#include "l10n/areas/shell_messages.h"
#include "l10n/areas/sync_messages.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

class QObject;

namespace orvik {

// The message catalogue: one member per user text. Each area of the application declares its texts
// in its own interface under l10n/areas/ with an English and a Persian implementation beside it;
// this class gathers the areas, and AppLocalizationsEn / AppLocalizationsFa gather their halves.
class AppLocalizations : public virtual SharedMessages,
                         public virtual AlertMessages,
                         public virtual SyncMessages,
                         public virtual ScheduleMessages,
                         public virtual ClinicalMessages,
                         public virtual ImagingMessages,
                         public virtual AiConsultMessages,
                         public virtual BillingMessages,
                         public virtual HomeMessages,
                         public virtual ShellMessages,
                         public virtual AuthMessages,
                         public virtual AuthPagesMessages,
                         public virtual DeviceGateMessages,
                         public virtual OnboardingMessages {
public:
    ~AppLocalizations() override;

    // The canonical language code of this catalogue, "en" or "fa".
    const QString &localeName() const { return localeName_; }

    // English then Persian, language codes only.
    static QList<QLocale> supportedLocales();

    // Makes the catalogue the one of every view inside scope (the scope object and its descendants).
    // Installing again replaces it.
    static void install(QObject *scope, std::shared_ptr<const AppLocalizations> catalogue);
    // The catalogue installed for a view: the nearest one up its parent chain. Throws StateError
    // when none is installed, which is a programming error.
    static std::shared_ptr<const AppLocalizations> of(const QObject *context);

protected:
    explicit AppLocalizations(QString localeName) : localeName_(std::move(localeName)) {}

private:
    QString localeName_;
};

// The catalogue for a locale by its language code ("en" or "fa"; the country plays no part).
// Throws AppException naming the locale for any other language.
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale &locale);

} // namespace orvik
