#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A medical condition an intake asks about; an intake's conditions list holds these codes.
struct MedicalCondition {
    QString code;
    QString labelEn;
    QString labelFa;
};

struct IntakeConstants {
    // The 15 conditions in the order the intake lists them.
    static const QList<MedicalCondition> &conditions();
    // Exact code match only ("Diabetes" is not "diabetes").
    static std::optional<MedicalCondition> byCode(const QString &code);
    // The condition's label, or the code itself when it is not one of ours.
    static QString label(const QString &code, bool isFa);
};

} // namespace orvik
