#include "l10n/dental_labels.h"

#include "core/dental/dental_constants.h"
#include "l10n/app_localizations.h"

namespace orvik {

QString conditionLabel(const AppLocalizations &l10n, const QString &code)
{
    using Member = QString (AppLocalizations::*)() const;
    static const struct {
        const char *code;
        Member label;
    } labels[] = {
        {"CARIES", &AppLocalizations::conditionCaries},      {"COMPOSITE", &AppLocalizations::conditionComposite},
        {"AMALGAM", &AppLocalizations::conditionAmalgam},    {"SEALANT", &AppLocalizations::conditionSealant},
        {"FRACTURE", &AppLocalizations::conditionFracture},  {"CROWN", &AppLocalizations::conditionCrown},
        {"VENEER", &AppLocalizations::conditionVeneer},      {"RCT", &AppLocalizations::conditionRootCanal},
        {"IMPLANT", &AppLocalizations::conditionImplant},    {"BRIDGE", &AppLocalizations::conditionBridge},
        {"MISSING", &AppLocalizations::conditionMissing},    {"EXTRACT", &AppLocalizations::conditionExtract},
        {"BONE_LOSS", &AppLocalizations::conditionBoneLoss}, {"PERIAPICAL", &AppLocalizations::conditionPeriapical},
    };
    for (const auto &row : labels) {
        if (code == QLatin1String(row.code))
            return (l10n.*row.label)();
    }
    return code;
}

QString surfaceLabel(const AppLocalizations &l10n, int fdi, const QString &surface)
{
    const QString code = surface.trimmed().toUpper();
    const bool front = fdi % 10 < 4;
    if (code == DentalConstants::surfaceWhole)
        return l10n.surfaceWholeTooth();
    if (code == DentalConstants::surfaceMesial)
        return l10n.surfaceMesial();
    if (code == DentalConstants::surfaceDistal)
        return l10n.surfaceDistal();
    if (code == DentalConstants::surfaceOcclusal)
        return front ? l10n.surfaceIncisal() : l10n.surfaceOcclusal();
    if (code == DentalConstants::surfaceBuccal)
        return front ? l10n.surfaceFacial() : l10n.surfaceBuccal();
    if (code == DentalConstants::surfaceLingual)
        return l10n.surfaceLingual();
    return surface;
}

} // namespace orvik
