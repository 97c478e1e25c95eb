#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvik {

// A condition that can be charted on a tooth.
struct ToothConditionDef {
    QString code;
    QString labelEn;
    QString labelFa;
    std::uint32_t color; // ARGB
    bool isWholeTooth;   // charted on the surface "WHOLE"
};

struct DentalConstants {
    // The 52 valid FDI numbers: permanent upper, permanent lower, primary upper, primary lower.
    static const QList<int> &allTeeth();
    static bool isValidFdi(int fdi);

    // Surface codes; "O" is incisal and "B" facial on front teeth.
    static inline const QString surfaceMesial = QStringLiteral("M");
    static inline const QString surfaceDistal = QStringLiteral("D");
    static inline const QString surfaceOcclusal = QStringLiteral("O");
    static inline const QString surfaceBuccal = QStringLiteral("B");
    static inline const QString surfaceLingual = QStringLiteral("L");
    static inline const QString surfaceWhole = QStringLiteral("WHOLE");

    // The 14 chartable conditions in chart order.
    static const QList<ToothConditionDef> &conditions();
    // Exact, case-sensitive match of the code.
    static std::optional<ToothConditionDef> conditionByCode(const QString &code);

    // The table labels of a surface code; any code but M, D, O, B, L is the whole tooth.
    static QString surfaceLabelEn(const QString &code, bool frontTooth = false);
    static QString surfaceLabelFa(const QString &code, bool frontTooth = false);
};

// The condition's label in the language (Persian when the code begins with "fa"); the code
// itself when it is not a known condition.
QString conditionLabel(const QString &languageCode, const QString &code);

// The label of a surface of a tooth in the language: the code is trimmed and upper-cased;
// "B" on a front tooth (position below 4) is facial, "O" incisal; an unknown code comes back
// exactly as passed.
QString surfaceLabel(const QString &languageCode, int fdi, const QString &surface);

} // namespace orvik
