#pragma once

#include "domain/entities/medication.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// Prescription texts are free English or Persian; these read them. None fails on any text.

// The drug classes of a medication text ("penicillin", "nsaid", ...), in the order of the class
// table, each once. A note in parentheses that mentions an allergy is left out.
QStringList rxDrugClasses(const QString &text);
// The comparison key of a medication name: letters and digits only, Persian letters folded.
QString normalizeRxName(const QString &text);
// Whether an allergy answer says there is no allergy ("None", "NKDA", "ندارم", blank).
// "نامشخص" (unknown) is not such an answer.
bool isNoAllergyText(const QString &text);
bool rxMentionsAllergy(const QString &text);
bool rxMentionsMedicationUse(const QString &text);
// A line that tells the prescriber what to do ("premed", "use clindamycin instead").
bool rxIsInstruction(const QString &text);
// Pregnancy mentioned and not denied ("not pregnant" and "باردار نیست" are denied).
bool rxMentionsPregnancy(const QString &text);
// The label of a dose-limited ingredient by its key; the empty text for a key without a limit.
QString rxIngredientLabel(const QString &key, bool fa);

// A recorded allergy that a prescribed drug matches, or cross-reacts with.
struct RxAllergyWarning {
    QString medication; // the prescribed name, trimmed
    QString allergy; // the recorded part, lower-cased
    QString recorded; // the same part as written
    bool crossReactive = false;

    // The recorded form is not compared.
    bool operator==(const RxAllergyWarning &o) const
    {
        return medication == o.medication && allergy == o.allergy && crossReactive == o.crossReactive;
    }
};

// An interaction or a duplicate between a prescribed line and another line or a current medication.
struct RxInteractionWarning {
    QString medication;
    QString other;
    QString reason; // "bleeding", "serotonin", "respiratory", "toxicity", "myopathy"; "sameDrug", "duplicate"

    bool operator==(const RxInteractionWarning &) const = default;
};

struct RxDoseWarning {
    QStringList medications; // the lines concerned; every contributing line for a daily total
    QString kind; // "overDailyMax", "overMaxDays", "perKg", "doseMissing", "unchecked"
    QString ingredient; // a dose-limit key, or "" for "perKg" and "doseMissing"
    std::optional<double> dailyMg;
    std::optional<double> limitMg;
    std::optional<int> days;
    std::optional<int> maxDays;

    // The limits are not compared.
    bool operator==(const RxDoseWarning &o) const
    {
        return kind == o.kind && ingredient == o.ingredient && dailyMg == o.dailyMg && days == o.days
            && medications.join(QChar(0)) == o.medications.join(QChar(0));
    }
};

struct RxPatientFactorWarning {
    QString medication;
    QString kind; // "opioidChild", "nsaidPregnancy", "kidneyNsaid", ...

    bool operator==(const RxPatientFactorWarning &) const = default;
};

size_t qHash(const RxAllergyWarning &w, size_t seed = 0);
size_t qHash(const RxInteractionWarning &w, size_t seed = 0);
size_t qHash(const RxDoseWarning &w, size_t seed = 0);
size_t qHash(const RxPatientFactorWarning &w, size_t seed = 0);

// Recorded allergies (each text may list several) against the prescribed names.
QList<RxAllergyWarning> checkRxAllergies(const QStringList &allergies, const QStringList &medications);
// Interactions among the prescribed names and with the current medication texts.
QList<RxInteractionWarning> checkRxInteractions(const QStringList &current, const QStringList &medications);
// The same drug, or two drugs of one kind, among the prescribed names and with the current texts.
QList<RxInteractionWarning> checkRxDuplicates(const QStringList &current, const QStringList &medications);
// Daily maxima, course limits and doses that cannot be read on a dose-limited line.
QList<RxDoseWarning> checkRxDoses(const QList<Medication> &lines);
// Risks from age, intake condition codes and pregnancy.
QList<RxPatientFactorWarning> checkRxPatientFactors(std::optional<int> ageYears, const QStringList &conditions,
                                                    const QList<Medication> &lines, bool pregnant);
// Whether two recorded allergy texts are one allergy ("penicillin (rash)" and "Penicillin").
bool rxSameAllergyRecord(const QString &a, const QString &b);

} // namespace orvik
