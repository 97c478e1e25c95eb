#include "presentation/features/patients/rules/patient_tag_colors.h"

#include "core/utils/color_hex.h"
#include "l10n/areas/patients_texts.h"

namespace orvik {

const std::array<PatientTagSwatch, 9> &patientTagPalette()
{
    static const std::array<PatientTagSwatch, 9> palette{{
        {"#EF5350", &PatientsTexts::patientTagRed},
        {"#FF7043", &PatientsTexts::patientTagDeepOrange},
        {"#FFA726", &PatientsTexts::patientTagOrange},
        {"#66BB6A", &PatientsTexts::patientTagGreen},
        {"#26A69A", &PatientsTexts::patientTagTeal},
        {"#42A5F5", &PatientsTexts::patientTagBlue},
        {"#7E57C2", &PatientsTexts::patientTagPurple},
        {"#8D6E63", &PatientsTexts::patientTagBrown},
        {"#78909C", &PatientsTexts::patientTagBlueGray},
    }};
    return palette;
}

QColor patientTagColor(const PatientTag &tag)
{
    if (const std::optional<QColor> stored = colorFromHex(tag.color))
        return *stored;
    quint64 sum = 0;
    for (const QChar c : tag.label)
        sum += c.unicode();
    const auto &palette = patientTagPalette();
    return QColor(QString::fromLatin1(palette[sum % palette.size()].hex));
}

QString patientTagColorName(const PatientsTexts &texts, const QString &hex)
{
    const QString upper = hex.toUpper();
    for (const PatientTagSwatch &swatch : patientTagPalette())
        if (upper == QLatin1String(swatch.hex))
            return (texts.*swatch.name)();
    return hex;
}

} // namespace orvik
