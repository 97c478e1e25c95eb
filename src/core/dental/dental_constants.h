#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvik {

// A condition that can be charted on a tooth.
struct ToothConditionDef {
    QString code; // its label is the catalogue's (conditionLabel)
    std::uint32_t color; // ARGB
    bool isWholeTooth; // charted on the surface "WHOLE"
};

struct DentalConstants {
    // The 52 valid FDI numbers: permanent upper, permanent lower, primary upper, primary lower.
    static const QList<int> &allTeeth();
    static bool isValidFdi(int fdi);

    // Surface codes; "O" is incisal and "B" facial on front teeth. Their labels are the catalogue's
    // (surfaceLabel).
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
};

} // namespace orvik
