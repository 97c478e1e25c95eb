#include "core/dental/dental_constants.h"

#include <algorithm>

namespace orvik {

const QList<int> &DentalConstants::allTeeth()
{
    static const QList<int> teeth{
        18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28, //
        48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38, //
        55, 54, 53, 52, 51, 61, 62, 63, 64, 65, //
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
        {QStringLiteral("CARIES"), 0xFFE53935, false},   {QStringLiteral("COMPOSITE"), 0xFF42A5F5, false},
        {QStringLiteral("AMALGAM"), 0xFF546E7A, false},  {QStringLiteral("SEALANT"), 0xFF26A69A, false},
        {QStringLiteral("FRACTURE"), 0xFFFB8C00, false}, {QStringLiteral("CROWN"), 0xFFFFB300, true},
        {QStringLiteral("VENEER"), 0xFF8E24AA, true},    {QStringLiteral("RCT"), 0xFFEC407A, true},
        {QStringLiteral("IMPLANT"), 0xFF6D4C41, true},   {QStringLiteral("BRIDGE"), 0xFF7E57C2, true},
        {QStringLiteral("MISSING"), 0xFF9E9E9E, true},   {QStringLiteral("EXTRACT"), 0xFFD32F2F, true},
        {QStringLiteral("BONE_LOSS"), 0xFFEF6C00, true}, {QStringLiteral("PERIAPICAL"), 0xFFAD1457, true},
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

} // namespace orvik
