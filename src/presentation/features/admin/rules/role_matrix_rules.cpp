#include "presentation/features/admin/rules/role_matrix_rules.h"

#include "core/utils/money.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/rules/permission_labels.h"
#include "presentation/shared/chrome/brand_mark.h"

namespace orvik {

QString latinUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

QString roleCellAccessibleLabel(const TeamTexts &texts, const ChromeTexts &chrome, const RolePermissionCell &cell)
{
    QStringList parts{roleLabel(chrome, cell.role), capabilityLabel(texts, cell.capability),
                      permissionAllowedLabel(texts, cell.value())};
    if (cell.customised())
        parts << texts.rolesLegendChanged();
    return joinParts(parts, isPersian(texts));
}

bool roleCellChangeIsNoop(const RolePermissionCell &cell, std::optional<bool> value)
{
    return cell.matrixValue == value;
}

bool roleCellBlocksClinicAccess(const RolePermissionCell &cell, std::optional<bool> value)
{
    return cell.capability == Capability::clinicAccess && cell.value() && !value.value_or(cell.appDefault);
}

} // namespace orvik
