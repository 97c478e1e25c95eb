#include "core/dental/dental_constants.h"

#include <algorithm>

namespace orvik {

namespace {

bool isFaCode(const QString &languageCode) { return languageCode.startsWith(QLatin1String("fa")); }

} // namespace

const QList<int> &DentalConstants::allTeeth()
{
    static const QList<int> teeth{
        18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28, //
        48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38, //
        55, 54, 53, 52, 51, 61, 62, 63, 64, 65,                         //
        85, 84, 83, 82, 81, 71, 72, 73, 74, 75,
    };
    return teeth;
}

bool DentalConstants::isValidFdi(int fdi)
{
    return allTeeth().contains(fdi);
}

const QList<ToothConditionDef> &DentalConstants::conditions()
{
    static const QList<ToothConditionDef> all{
        {QStringLiteral("CARIES"), QStringLiteral("Caries"), QStringLiteral("پوسیدگی"), 0xFFE53935, false},
        {QStringLiteral("COMPOSITE"), QStringLiteral("Composite"), QStringLiteral("کامپوزیت"), 0xFF42A5F5, false},
        {QStringLiteral("AMALGAM"), QStringLiteral("Amalgam"), QStringLiteral("آمالگام"), 0xFF546E7A, false},
        {QStringLiteral("SEALANT"), QStringLiteral("Sealant"), QStringLiteral("فیشورسیلانت"), 0xFF26A69A, false},
        {QStringLiteral("FRACTURE"), QStringLiteral("Fracture"), QStringLiteral("شکستگی"), 0xFFFB8C00, false},
        {QStringLiteral("CROWN"), QStringLiteral("Crown"), QStringLiteral("روکش"), 0xFFFFB300, true},
        {QStringLiteral("VENEER"), QStringLiteral("Veneer"), QStringLiteral("لمینت"), 0xFF8E24AA, true},
        {QStringLiteral("RCT"), QStringLiteral("Root canal"), QStringLiteral("عصب\u200Cکشی"), 0xFFEC407A, true},
        {QStringLiteral("IMPLANT"), QStringLiteral("Implant"), QStringLiteral("ایمپلنت"), 0xFF6D4C41, true},
        {QStringLiteral("BRIDGE"), QStringLiteral("Bridge"), QStringLiteral("بریج"), 0xFF7E57C2, true},
        {QStringLiteral("MISSING"), QStringLiteral("Missing"), QStringLiteral("غایب"), 0xFF9E9E9E, true},
        {QStringLiteral("EXTRACT"), QStringLiteral("To extract"), QStringLiteral("نیاز به کشیدن"), 0xFFD32F2F, true},
        {QStringLiteral("BONE_LOSS"), QStringLiteral("Bone loss"), QStringLiteral("تحلیل استخوان"), 0xFFEF6C00, true},
        {QStringLiteral("PERIAPICAL"), QStringLiteral("Periapical lesion"), QStringLiteral("ضایعه پری\u200Cاپیکال"), 0xFFAD1457, true},
    };
    return all;
}

std::optional<ToothConditionDef> DentalConstants::conditionByCode(const QString &code)
{
    const auto &all = conditions();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ToothConditionDef &d) { return d.code == code; });
    if (it == all.end())
        return std::nullopt;
    return *it;
}

QString DentalConstants::surfaceLabelEn(const QString &code, bool frontTooth)
{
    if (code == surfaceMesial)
        return QStringLiteral("Mesial");
    if (code == surfaceDistal)
        return QStringLiteral("Distal");
    if (code == surfaceOcclusal)
        return frontTooth ? QStringLiteral("Incisal") : QStringLiteral("Occlusal");
    if (code == surfaceBuccal)
        return QStringLiteral("Buccal");
    if (code == surfaceLingual)
        return QStringLiteral("Lingual");
    return QStringLiteral("Whole tooth");
}

QString DentalConstants::surfaceLabelFa(const QString &code, bool frontTooth)
{
    if (code == surfaceMesial)
        return QStringLiteral("مزیال");
    if (code == surfaceDistal)
        return QStringLiteral("دیستال");
    if (code == surfaceOcclusal)
        return frontTooth ? QStringLiteral("اینسایزال") : QStringLiteral("اکلوزال");
    if (code == surfaceBuccal)
        return QStringLiteral("باکال");
    if (code == surfaceLingual)
        return QStringLiteral("لینگوال");
    return QStringLiteral("کل دندان");
}

QString conditionLabel(const QString &languageCode, const QString &code)
{
    const auto def = DentalConstants::conditionByCode(code);
    if (!def)
        return code;
    return isFaCode(languageCode) ? def->labelFa : def->labelEn;
}

QString surfaceLabel(const QString &languageCode, int fdi, const QString &surface)
{
    const bool fa = isFaCode(languageCode);
    const QString code = surface.trimmed().toUpper();
    const bool front = fdi % 10 < 4;
    if (code == DentalConstants::surfaceWhole)
        return fa ? QStringLiteral("کل دندان") : QStringLiteral("Whole tooth");
    static const QStringList known{QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("O"), QStringLiteral("B"),
                                   QStringLiteral("L")};
    if (!known.contains(code))
        return surface;
    if (code == DentalConstants::surfaceBuccal && front)
        return fa ? QStringLiteral("فاسیال") : QStringLiteral("Facial");
    return fa ? DentalConstants::surfaceLabelFa(code, front) : DentalConstants::surfaceLabelEn(code, front);
}

} // namespace orvik
