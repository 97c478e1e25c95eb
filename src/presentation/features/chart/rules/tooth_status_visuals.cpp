#include "presentation/features/chart/rules/tooth_status_visuals.h"

#include "core/dental/dental_constants.h"
#include "core/dental/tooth_anatomy.h"
#include "core/utils/color_hex.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/tooth_status.h"
#include "l10n/areas/chart_texts.h"

namespace orvik {

const QStringList &ToothStatusVisuals::statuses()
{
    static const QStringList all{ToothStatus::existing,  ToothStatus::planned,  ToothStatus::inProgress,
                                 ToothStatus::completed, ToothStatus::referred, ToothStatus::watch};
    return all;
}

QColor ToothStatusVisuals::defaultColor(const QString &status)
{
    const QString s = ToothStatus::normalize(status);
    if (s == ToothStatus::planned)
        return QColor::fromRgba(0xFFEF4444);
    if (s == ToothStatus::inProgress)
        return QColor::fromRgba(0xFFF97316);
    if (s == ToothStatus::completed)
        return QColor::fromRgba(0xFF3B82F6);
    if (s == ToothStatus::referred)
        return QColor::fromRgba(0xFF8B5CF6);
    if (s == ToothStatus::watch)
        return QColor::fromRgba(0xFFEAB308);
    return QColor::fromRgba(0xFF38BDF8);
}

std::optional<QColor> ToothStatusVisuals::overrideColorIn(const QMap<QString, QString> &clinicColours,
                                                          const QString &status)
{
    const auto found = clinicColours.constFind(ToothStatus::normalize(status));
    if (found == clinicColours.constEnd())
        return std::nullopt;
    return colorFromHex(*found);
}

QColor ToothStatusVisuals::colorIn(const QMap<QString, QString> &clinicColours, const QString &status)
{
    return overrideColorIn(clinicColours, status).value_or(defaultColor(status));
}

std::optional<QColor> ToothStatusVisuals::overrideColor(const QString &status)
{
    return overrideColorIn(ClinicConfig::instance().toothStatusColors, status);
}

QColor ToothStatusVisuals::color(const QString &status)
{
    return colorIn(ClinicConfig::instance().toothStatusColors, status);
}

QString ToothStatusVisuals::label(const ChartTexts &texts, const QString &status)
{
    const QString s = ToothStatus::normalize(status);
    if (s == ToothStatus::planned)
        return texts.toothStatusPlanned();
    if (s == ToothStatus::inProgress)
        return texts.toothStatusInProgress();
    if (s == ToothStatus::completed)
        return texts.toothStatusCompleted();
    if (s == ToothStatus::referred)
        return texts.toothStatusReferred();
    if (s == ToothStatus::watch)
        return texts.toothStatusWatch();
    return texts.toothStatusExisting();
}

QString toothKindName(const ChartTexts &texts, ToothKind kind)
{
    switch (kind) {
    case ToothKind::centralIncisor: return texts.toothKindCentralIncisor();
    case ToothKind::lateralIncisor: return texts.toothKindLateralIncisor();
    case ToothKind::canine: return texts.toothKindCanine();
    case ToothKind::firstPremolar: return texts.toothKindFirstPremolar();
    case ToothKind::secondPremolar: return texts.toothKindSecondPremolar();
    case ToothKind::firstMolar: return texts.toothKindFirstMolar();
    case ToothKind::secondMolar: return texts.toothKindSecondMolar();
    case ToothKind::thirdMolar: return texts.toothKindThirdMolar();
    }
    return QString();
}

QString toothName(const ChartTexts &texts, int tooth)
{
    if (!DentalConstants::isValidFdi(tooth))
        return QString::number(tooth);
    const int quadrant = tooth / 10;
    QString kind = toothKindName(texts, ToothAnatomy::kind(tooth));
    if (quadrant >= 5)
        kind = texts.toothKindPrimary(kind);
    const bool upper = quadrant == 1 || quadrant == 2 || quadrant == 5 || quadrant == 6;
    const bool right = quadrant == 1 || quadrant == 4 || quadrant == 5 || quadrant == 8;
    return texts.toothFullName(upper ? texts.toothArchUpper() : texts.toothArchLower(),
                               right ? texts.toothSideRight() : texts.toothSideLeft(), kind);
}

} // namespace orvik
