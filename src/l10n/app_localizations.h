#pragma once

#include "l10n/area_texts.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/ai_consult_texts.h"
#include "l10n/areas/alert_texts.h"
#include "l10n/areas/auth_pages_texts.h"
#include "l10n/areas/auth_texts.h"
#include "l10n/areas/billing_texts.h"
#include "l10n/areas/branding_texts.h"
#include "l10n/areas/catalogue_texts.h"
#include "l10n/areas/chart_texts.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/clinical_texts.h"
#include "l10n/areas/dental_texts.h"
#include "l10n/areas/device_gate_texts.h"
#include "l10n/areas/home_texts.h"
#include "l10n/areas/imaging_texts.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/onboarding_texts.h"
#include "l10n/areas/patients_texts.h"
#include "l10n/areas/providers_audit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "l10n/areas/services_texts.h"
#include "l10n/areas/ledger_texts.h"
#include "l10n/areas/settings_data_texts.h"
#include "l10n/areas/settings_texts.h"
#include "l10n/areas/shared_texts.h"
#include "l10n/areas/shell_texts.h"
#include "l10n/areas/sign_out_texts.h"
#include "l10n/areas/sync_texts.h"
#include "l10n/areas/team_texts.h"
#include "l10n/areas/treatment_plan_texts.h"
#include "l10n/areas/payment_requests_texts.h"
#include "l10n/areas/update_texts.h"
#include "l10n/areas/today_texts.h"
#include "l10n/areas/worklist_texts.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

class QObject;

namespace orvik {

// The message catalogue: one member per user text. The texts stand in the tables of l10n/areas/, each text once
// with its English and Persian forms. Each area's table is a class of its own (l10n/areas/<area>_texts.h), which
// the catalogue composes; a source that shows one area's texts includes that area's header and asks
// <Area>Texts::of(view). The tables all_texts.def still lists are pure virtual members here, which
// AppLocalizationsEn and AppLocalizationsFa override.
using CatalogueAreas = TextAreas<ActionsTexts, AiConsultTexts, AlertTexts, AuthPagesTexts, AuthTexts, BillingTexts, BrandingTexts, CatalogueTexts, ChromeTexts, ClinicalTexts, DentalTexts, DeviceGateTexts, HomeTexts, ImagingTexts, KitTexts, OnboardingTexts, PatientsTexts, ProvidersAuditTexts, ScheduleTexts, ServicesTexts, SettingsDataTexts, SettingsTexts, SharedTexts, ShellTexts, SignOutTexts, SyncTexts, TeamTexts, UpdateTexts, ChartTexts, TodayTexts, WorklistTexts, TreatmentPlanTexts, PaymentRequestsTexts, LedgerTexts>;

class AppLocalizations : public CatalogueAreas {
public:
    virtual ~AppLocalizations();

#define ORVIK_TEXT(name, params, en, fa) virtual QString name(ORVIK_L10N_SIGNATURE(params)) const = 0;
#include "l10n/areas/all_texts.def"
#undef ORVIK_TEXT

    MessageLanguage language() const
    {
        return localeName_ == QLatin1String("fa") ? MessageLanguage::fa : MessageLanguage::en;
    }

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
    explicit AppLocalizations(QString localeName)
        : CatalogueAreas(localeName == QLatin1String("fa") ? MessageLanguage::fa : MessageLanguage::en),
          localeName_(std::move(localeName))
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
