#pragma once

#include <QString>

namespace orvik {

// The procedure with which a chart condition is planned and billed.
struct ConditionProcedure {
    QString code;
    QString description;
    bool operator==(const ConditionProcedure &) const = default;
};

// The procedure code of a condition that has no procedure of its own.
inline const QString kNoProcedureCode = QStringLiteral("D9999");

// Exact, case-sensitive; a code outside the table gives "D9999" described by the code itself.
ConditionProcedure procedureForCondition(const QString &conditionCode);
bool hasProcedureFor(const QString &conditionCode);

// Problems found on the chart: caries, fracture, a tooth to extract, periapical lesion, bone loss.
bool isProblemCode(const QString &conditionCode);
// The problems that are diagnoses (every problem but a tooth to extract).
bool isDiagnosisCode(const QString &conditionCode);

// Position in the chart's condition table; 14 for a code outside it.
int conditionRank(const QString &conditionCode);

} // namespace orvik
