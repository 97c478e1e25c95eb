#include "domain/use_cases/chart/procedure_mapping.h"

#include "core/dental/dental_constants.h"

#include <QHash>

namespace orvik {

namespace {

const QHash<QString, ConditionProcedure> &procedureTable()
{
    static const QHash<QString, ConditionProcedure> table{
        {QStringLiteral("CARIES"), {QStringLiteral("D2391"), QStringLiteral("Resin composite restoration")}},
        {QStringLiteral("COMPOSITE"), {QStringLiteral("D2391"), QStringLiteral("Resin composite restoration")}},
        {QStringLiteral("FRACTURE"), {QStringLiteral("D2391"), QStringLiteral("Resin composite restoration")}},
        {QStringLiteral("AMALGAM"), {QStringLiteral("D2140"), QStringLiteral("Amalgam restoration")}},
        {QStringLiteral("SEALANT"), {QStringLiteral("D1351"), QStringLiteral("Sealant")}},
        {QStringLiteral("CROWN"), {QStringLiteral("D2740"), QStringLiteral("Crown")}},
        {QStringLiteral("VENEER"), {QStringLiteral("D2962"), QStringLiteral("Veneer")}},
        {QStringLiteral("RCT"), {QStringLiteral("D3310"), QStringLiteral("Root canal therapy")}},
        {QStringLiteral("IMPLANT"), {QStringLiteral("D6010"), QStringLiteral("Implant placement")}},
        {QStringLiteral("BRIDGE"), {QStringLiteral("D6240"), QStringLiteral("Fixed bridge")}},
        {QStringLiteral("EXTRACT"), {QStringLiteral("D7140"), QStringLiteral("Extraction")}},
        {QStringLiteral("PERIAPICAL"), {kNoProcedureCode, QString::fromUtf8("Periapical lesion — treatment to choose")}},
        {QStringLiteral("BONE_LOSS"), {kNoProcedureCode, QString::fromUtf8("Bone loss — treatment to choose")}},
    };
    return table;
}

} // namespace

ConditionProcedure procedureForCondition(const QString &conditionCode)
{
    const auto &table = procedureTable();
    const auto it = table.constFind(conditionCode);
    return it != table.constEnd() ? *it : ConditionProcedure{kNoProcedureCode, conditionCode};
}

bool hasProcedureFor(const QString &conditionCode)
{
    return procedureForCondition(conditionCode).code != kNoProcedureCode;
}

bool isProblemCode(const QString &conditionCode)
{
    return conditionCode == QLatin1String("EXTRACT") || isDiagnosisCode(conditionCode);
}

bool isDiagnosisCode(const QString &conditionCode)
{
    return conditionCode == QLatin1String("CARIES") || conditionCode == QLatin1String("FRACTURE")
        || conditionCode == QLatin1String("PERIAPICAL") || conditionCode == QLatin1String("BONE_LOSS");
}

int conditionRank(const QString &conditionCode)
{
    const QList<ToothConditionDef> &conditions = DentalConstants::conditions();
    for (qsizetype i = 0; i < conditions.size(); ++i)
        if (conditions[i].code == conditionCode)
            return static_cast<int>(i);
    return static_cast<int>(conditions.size());
}

} // namespace orvik
