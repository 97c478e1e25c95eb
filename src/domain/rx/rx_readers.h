#pragma once

#include "domain/entities/medication.h"
#include "domain/rx/rx_exact.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// Readers of the free texts of a prescription line: strength, amount per dose, doses a day and course
// length, in English or Persian, with Latin, Persian or Arabic-Indic digits.

enum class RxStrengthKind { mass, concentration, perKg, other };

struct RxStrength {
    RxStrengthKind kind = RxStrengthKind::other;
    QList<RxExact> amountsMg; // empty when the unit is not a mass
    std::optional<RxExact> perMl; // concentration only
};

// Exactly one of the two is set.
struct RxDoseAmount {
    std::optional<RxExact> count; // tablets, capsules, ... per dose
    std::optional<RxExact> ml; // millilitres per dose
};

std::optional<RxStrength> parseRxStrength(const QString &text);
bool looksLikeStrength(const QString &text);
// A dose written as a mass does not count: "500 mg" is no dose amount.
std::optional<RxDoseAmount> parseRxDose(const QString &text);
std::optional<int> rxDosesPerDay(const QString &frequency);
std::optional<int> rxCourseDays(const QString &duration);
// Count × doses a day × days, rounded up; empty when any of the three cannot be read.
QString rxSuggestedQuantity(const QString &dose, const QString &frequency, const QString &duration, bool fa);
// Persian units and digits in Persian; the text unchanged in English.
QString localizeStrength(const QString &text, bool fa);

// The trimmed dosage when it reads as a strength, else empty.
QString rxStrengthOf(const Medication &line);
// The trimmed dose; else the trimmed dosage when it does not read as a strength; else empty.
QString rxDoseOf(const Medication &line);

// The whole text is one mass ("1 g", "500 mg"): that many milligrams.
std::optional<RxExact> rxMassDoseMg(const QString &text);

} // namespace orvik
