#include "presentation/features/settings/rules/brand_rules.h"

#include "core/imaging/image_codec.h"
#include "core/imaging/image_mime.h"
#include "core/utils/color_hex.h"
#include "l10n/app_localizations.h"


#include <cmath>

namespace orvik {

namespace {

using PresetName = QString (AppLocalizations::*)() const;

struct PresetRow {
    QRgb argb;
    PresetName name;
};

const QList<PresetRow> &presetRows()
{
    static const QList<PresetRow> rows{
        {0xFF38BDF8, &AppLocalizations::colourSkyBlue}, {0xFF0EA5E9, &AppLocalizations::colourDeepSkyBlue},
        {0xFF3B82F6, &AppLocalizations::colourBlue},    {0xFF6366F1, &AppLocalizations::colourIndigo},
        {0xFF8B5CF6, &AppLocalizations::colourPurple},  {0xFFEC4899, &AppLocalizations::colourPink},
        {0xFFEF4444, &AppLocalizations::colourRed},     {0xFFF97316, &AppLocalizations::colourOrange},
        {0xFFF59E0B, &AppLocalizations::colourAmber},   {0xFFEAB308, &AppLocalizations::colourYellow},
        {0xFF22C55E, &AppLocalizations::colourGreen},   {0xFF10B981, &AppLocalizations::colourEmerald},
        {0xFF14B8A6, &AppLocalizations::colourTeal},    {0xFF64748B, &AppLocalizations::colourSlate},
        {0xFF6B7280, &AppLocalizations::colourGray},    {0xFF111827, &AppLocalizations::colourBlack},
    };
    return rows;
}

} // namespace

QList<PresetColour> presetColours(const AppLocalizations &l10n)
{
    QList<PresetColour> out;
    for (const PresetRow &row : presetRows())
        out.append({QColor::fromRgba(row.argb), (l10n.*row.name)()});
    return out;
}

int currentPresetIndex(const std::optional<QColor> &colour)
{
    if (!colour)
        return -1;
    const QString text = colorToHex(*colour);
    const QList<PresetRow> &rows = presetRows();
    for (int i = 0; i < rows.size(); ++i)
        if (colorToHex(QColor::fromRgba(rows.at(i).argb)) == text)
            return i;
    return -1;
}

QList<double> textScaleSteps()
{
    return {0.9, 1.0, 1.15, 1.3};
}

double closestScale(double scale)
{
    const QList<double> steps = textScaleSteps();
    double best = steps.front();
    for (double step : steps)
        if (std::abs(step - scale) < std::abs(best - scale))
            best = step;
    return best;
}

std::optional<QString> logoExtensionFor(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    BoundedImageReader bounded(bytes);
    if (!bounded.withinBounds() || !bounded.reader().canRead())
        return std::nullopt;
    const QString mime = imageMimeFor(bytes);
    if (mime == QLatin1String("image/jpeg"))
        return QStringLiteral("jpg");
    return mime.mid(mime.indexOf(QLatin1Char('/')) + 1);
}

const QStringList &visitStatusCodes()
{
    static const QStringList codes{QStringLiteral("scheduled"), QStringLiteral("confirmed"), QStringLiteral("arrived"),
                                   QStringLiteral("in_chair"),  QStringLiteral("completed"), QStringLiteral("checked_out"),
                                   QStringLiteral("no_show"),   QStringLiteral("cancelled")};
    return codes;
}

const QStringList &confirmationStatusCodes()
{
    static const QStringList codes{QStringLiteral("unconfirmed"), QStringLiteral("sent"), QStringLiteral("confirmed"),
                                   QStringLiteral("declined"), QStringLiteral("left_message")};
    return codes;
}

} // namespace orvik
