#include "l10n/app_localizations.h"

#include "core/errors/app_exception.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fa.h"

#include <QObject>

namespace orvik {

namespace {

const QString holderName = QStringLiteral("orvik.AppLocalizations");

// Child object that keeps a scope's catalogue alive as long as the scope.
class CatalogueHolder : public QObject {
public:
    CatalogueHolder(QObject *parent, std::shared_ptr<const AppLocalizations> catalogue)
        : QObject(parent), catalogue_(std::move(catalogue))
    {
        setObjectName(holderName);
    }
    const std::shared_ptr<const AppLocalizations> &catalogue() const { return catalogue_; }

private:
    std::shared_ptr<const AppLocalizations> catalogue_;
};

CatalogueHolder *holderOf(const QObject *scope)
{
    for (QObject *child : scope->children()) {
        if (child->objectName() == holderName) {
            if (auto *holder = dynamic_cast<CatalogueHolder *>(child))
                return holder;
        }
    }
    return nullptr;
}

} // namespace

AppLocalizations::~AppLocalizations() = default;

QList<QLocale> AppLocalizations::supportedLocales()
{
    return {QLocale(QLocale::English), QLocale(QLocale::Persian)};
}

void AppLocalizations::install(QObject *scope, std::shared_ptr<const AppLocalizations> catalogue)
{
    if (!scope || !catalogue)
        throw StateError(QStringLiteral("AppLocalizations.install needs a scope and a catalogue"));
    if (CatalogueHolder *old = holderOf(scope))
        delete old;
    new CatalogueHolder(scope, std::move(catalogue));
}

std::shared_ptr<const AppLocalizations> AppLocalizations::of(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent()) {
        if (CatalogueHolder *holder = holderOf(o))
            return holder->catalogue();
    }
    throw StateError(QStringLiteral("No AppLocalizations installed for this view"));
}

#define ORVIK_L10N_AREA_OF(Area)                                                                                       \
    std::shared_ptr<const Area> Area::of(const QObject *context)                                                       \
    {                                                                                                                  \
        return AppLocalizations::of(context);                                                                          \
    }
ORVIK_L10N_AREA_OF(ActionsTexts)
ORVIK_L10N_AREA_OF(AiConsultTexts)
ORVIK_L10N_AREA_OF(AlertTexts)
ORVIK_L10N_AREA_OF(AuthPagesTexts)
ORVIK_L10N_AREA_OF(AuthTexts)
ORVIK_L10N_AREA_OF(BillingTexts)
ORVIK_L10N_AREA_OF(BrandingTexts)
ORVIK_L10N_AREA_OF(CatalogueTexts)
ORVIK_L10N_AREA_OF(ChromeTexts)
ORVIK_L10N_AREA_OF(ClinicalTexts)
ORVIK_L10N_AREA_OF(DentalTexts)
ORVIK_L10N_AREA_OF(DeviceGateTexts)
ORVIK_L10N_AREA_OF(HomeTexts)
ORVIK_L10N_AREA_OF(ImagingTexts)
ORVIK_L10N_AREA_OF(KitTexts)
ORVIK_L10N_AREA_OF(OnboardingTexts)
ORVIK_L10N_AREA_OF(PatientsTexts)
ORVIK_L10N_AREA_OF(ProvidersAuditTexts)
ORVIK_L10N_AREA_OF(ScheduleTexts)
ORVIK_L10N_AREA_OF(ServicesTexts)
ORVIK_L10N_AREA_OF(LedgerTexts)
ORVIK_L10N_AREA_OF(TeamTexts)
ORVIK_L10N_AREA_OF(SettingsDataTexts)
ORVIK_L10N_AREA_OF(SettingsTexts)
ORVIK_L10N_AREA_OF(SharedTexts)
ORVIK_L10N_AREA_OF(ShellTexts)
ORVIK_L10N_AREA_OF(SignOutTexts)
ORVIK_L10N_AREA_OF(SyncTexts)
ORVIK_L10N_AREA_OF(UpdateTexts)
ORVIK_L10N_AREA_OF(ChartTexts)
ORVIK_L10N_AREA_OF(TodayTexts)
ORVIK_L10N_AREA_OF(WorklistTexts)
ORVIK_L10N_AREA_OF(TreatmentPlanTexts)
ORVIK_L10N_AREA_OF(PaymentRequestsTexts)
#undef ORVIK_L10N_AREA_OF

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale &locale)
{
    static const auto en = std::make_shared<const AppLocalizationsEn>();
    static const auto fa = std::make_shared<const AppLocalizationsFa>();
    switch (locale.language()) {
    case QLocale::English: return en;
    case QLocale::Persian: return fa;
    default:
        throw AppException(QStringLiteral("AppLocalizations has no catalogue for the locale \"%1\"; "
                                          "supported are \"en\" and \"fa\".")
                               .arg(locale.bcp47Name()));
    }
}

} // namespace orvik
