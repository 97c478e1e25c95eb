#include "domain/rx/rx_patient_safety.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "domain/forms/intake_constants.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/rx/rx_safety_internal.h"

#include <algorithm>

namespace orvik {

using namespace rx_internal;

namespace {

enum class Section { any, allergy, meds, instruction };

struct Piece {
    Section section;
    QString text;
};

const QRegularExpression &sentencePattern()
{
    static const QRegularExpression re = ecmaPattern(QStringLiteral(R"(\.\s+|\n)"));
    return re;
}

const QRegularExpression &clauseBreakPattern()
{
    static const QRegularExpression re = ecmaPattern(QStringLiteral(R"(\s[—–-]\s|[—–])"));
    return re;
}

const QRegularExpression &medsHeaderPattern()
{
    static const QRegularExpression re =
        ecmaPattern(QStringLiteral(R"(\b(?:meds?|medications?|medicines?|drugs?|current|rx)\b|دارو)"));
    return re;
}

bool looksLikeHeader(const QString &head)
{
    static const QRegularExpression digit(QStringLiteral("[0-9۰-۹]"));
    const QString t = head.trimmed();
    if (t.isEmpty() || t.size() > 40 || t.contains(digit))
        return false;
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : t) {
        if (isEcmaSpace(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words <= 4;
}

QList<Piece> parts(const QString &text, Section base)
{
    QList<Piece> out;
    for (const QString &sentence : text.split(sentencePattern())) {
        Section running = base;
        for (const QString &rawPart : splitParts(sentence)) {
            QString part = rawPart;
            Section section = running;
            const qsizetype colon = part.indexOf(QLatin1Char(':'));
            if (part.indexOf(QLatin1Char(':'), 1) > 0) {
                const QString head = part.left(colon);
                const QString rest = part.mid(colon + 1).trimmed();
                Section headSection = Section::any;
                if (rxIsInstruction(head))
                    headSection = Section::instruction;
                else if (rxMentionsAllergy(head))
                    headSection = Section::allergy;
                else if (medsHeaderPattern().match(head.toLower()).hasMatch())
                    headSection = Section::meds;
                const bool header = headSection != Section::any || looksLikeHeader(head);
                if (header) {
                    section = headSection == Section::any ? base : headSection;
                    if (rxDrugClasses(head).isEmpty()) {
                        part = rest;
                    } else if (!rest.isEmpty()) {
                        // "Penicillin: none" says the drug is no allergy.
                        const QStringList restParts = tokenizeAllergies(rest);
                        if (!restParts.isEmpty() && std::all_of(restParts.cbegin(), restParts.cend(), isNoAllergy))
                            part.clear();
                    }
                }
            }
            if (!part.isEmpty())
                out.append({section, part});
            running = section;
        }
    }
    return out;
}

void addOnce(QStringList &list, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    const QString lower = t.toLower();
    if (std::none_of(list.cbegin(), list.cend(), [&lower](const QString &e) { return e.toLower() == lower; }))
        list.append(t);
}

bool interactionOnly(const QString &clause)
{
    const QStringList classes = rxDrugClasses(clause);
    return !classes.isEmpty() && std::all_of(classes.cbegin(), classes.cend(), [](const QString &c) {
        return interactionOnlyClasses().contains(c);
    });
}

void sortPiece(Section section, const QString &text, bool fromAlert, QStringList &allergies, QStringList &medications)
{
    if (isNoAllergyText(text))
        return;
    QStringList clauses;
    for (const QString &c : text.split(clauseBreakPattern())) {
        const QString t = c.trimmed();
        if (!t.isEmpty())
            clauses.append(t);
    }
    const bool anyAllergy = std::any_of(clauses.cbegin(), clauses.cend(), rxMentionsAllergy);
    if (section == Section::instruction && !anyAllergy) {
        for (const QString &clause : clauses) {
            if (interactionOnly(clause))
                addOnce(medications, clause);
        }
        return;
    }
    if (section == Section::allergy || anyAllergy) {
        QStringList stayed;
        for (const QString &clause : clauses) {
            const bool allergyWording = rxMentionsAllergy(clause);
            if (!allergyWording && rxIsInstruction(clause))
                continue;
            if (!allergyWording && rxMentionsMedicationUse(clause) && !rxDrugClasses(clause).isEmpty()) {
                addOnce(medications, clause);
                continue;
            }
            if (!allergyWording && interactionOnly(clause))
                addOnce(medications, clause);
            stayed.append(clause);
        }
        if (stayed.size() == clauses.size())
            addOnce(allergies, text);
        else if (!stayed.isEmpty())
            addOnce(allergies, stayed.join(QStringLiteral(" \u2013 ")));
        return;
    }
    for (const QString &clause : clauses) {
        if (rxIsInstruction(clause))
            continue;
        if (section == Section::meds) {
            addOnce(medications, clause);
            continue;
        }
        const QStringList classes = rxDrugClasses(clause);
        if (classes.isEmpty())
            continue;
        if (rxMentionsMedicationUse(clause) || interactionOnly(clause)) {
            addOnce(medications, clause);
            continue;
        }
        // A bare drug name: a possible allergy, and from the notes also a possible current medication.
        addOnce(allergies, clause);
        const bool anyInteractionOnly = std::any_of(
            classes.cbegin(), classes.cend(), [](const QString &c) { return interactionOnlyClasses().contains(c); });
        if (!fromAlert || anyInteractionOnly)
            addOnce(medications, clause);
    }
}

void sortText(const QString &text, Section base, bool fromAlert, QStringList &allergies, QStringList &medications)
{
    for (const Piece &piece : parts(text, base))
        sortPiece(piece.section, piece.text, fromAlert, allergies, medications);
}

void report(const RxReadFailure &onReadFailure, const QString &what, std::exception_ptr error)
{
    if (onReadFailure)
        onReadFailure(what, error, errorStackTrace(error));
}

} // namespace

int rxAgeInYears(const QDate &birthDate, const QDateTime &now)
{
    const QDate today = now.date();
    int years = today.year() - birthDate.year();
    if (today.month() < birthDate.month() || (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --years;
    return std::max(years, 0);
}

RxPatientSafety gatherRxPatientSafety(bool fa, const std::optional<IntakeForm> &intake, const QDateTime &now,
                                      const std::optional<Patient> &patient, const QList<PatientAlert> &alerts,
                                      bool recordsRead)
{
    RxPatientSafety facts;
    facts.recordsRead = recordsRead;
    if (intake) {
        sortText(intake->allergies, Section::allergy, false, facts.allergies, facts.medications);
        sortText(intake->medications, Section::meds, false, facts.allergies, facts.medications);
        for (const QString &code : intake->conditions) {
            if (code == QLatin1String("latex_allergy") || code == QLatin1String("anesthetic_reaction"))
                addOnce(facts.allergies, IntakeConstants::label(code, fa));
            else if (code == QLatin1String("anticoagulants"))
                addOnce(facts.medications, IntakeConstants::label(code, fa));
        }
        facts.conditions = intake->conditions;
    }
    for (const PatientAlert &alert : alerts)
        sortText(alert.label, Section::any, true, facts.allergies, facts.medications);
    const QString notes = patient ? patient->medicalHistoryNotes.value_or(QString()) : QString();
    sortText(notes, Section::any, false, facts.allergies, facts.medications);
    if (patient && patient->dateOfBirth)
        facts.ageYears = rxAgeInYears(patient->dateOfBirth->date(), now);
    facts.pregnant = (intake && intake->isPregnant)
        || std::any_of(alerts.cbegin(), alerts.cend(), [](const PatientAlert &a) { return rxMentionsPregnancy(a.label); })
        || rxMentionsPregnancy(notes);
    return facts;
}

RxSafetyReport evaluateRxSafety(const RxPatientSafety &facts, const QList<Medication> &lines)
{
    QList<Medication> kept;
    QStringList names;
    for (const Medication &line : lines) {
        const QString name = line.name.trimmed();
        if (name.isEmpty())
            continue;
        kept.append(line);
        names.append(name);
    }
    RxSafetyReport report;
    report.allergies = checkRxAllergies(facts.allergies, names);
    report.interactions = checkRxInteractions(facts.medications, names);

    QStringList lowerNames;
    for (const QString &n : names)
        lowerNames.append(n.toLower());
    QStringList allergyParts;
    for (const QString &a : facts.allergies) {
        for (const QString &p : splitParts(a))
            allergyParts.append(p.toLower());
    }
    // A current "medication" that is only the allergy read twice is not a duplicate.
    for (const RxInteractionWarning &w : checkRxDuplicates(facts.medications, names)) {
        const QString other = w.other.trimmed().toLower();
        const bool repeatsAllergy = !lowerNames.contains(other) && allergyParts.contains(other)
            && !checkRxAllergies({w.other.trimmed()}, {w.medication}).isEmpty();
        if (!repeatsAllergy)
            report.duplicates.append(w);
    }
    report.doses = checkRxDoses(kept);
    report.patientFactors = checkRxPatientFactors(facts.ageYears, facts.conditions, kept, facts.pregnant);
    return report;
}

RxReadFailure rxReadFailureLogger()
{
    return [](const QString &what, std::exception_ptr error, const std::optional<QString> &stackTrace) {
        AppLogger::error(QStringLiteral("prescription"),
                         QStringLiteral("reading the ") + what + QStringLiteral(" for the Rx check failed"), error,
                         stackTrace);
    };
}

QCoro::Task<RxPatientSafety> loadRxPatientSafety(QString patientId, bool fa, QDateTime now, PatientRepository &patients,
                                                 IntakeFormRepository &intakes, PatientAlertRepository &alerts,
                                                 RxReadFailure onReadFailure)
{
    bool recordsRead = true;
    std::optional<Patient> patient;
    try {
        auto read = patients.getPatientById(patientId);
        patient = co_await std::move(read);
        if (!patient)
            throw StateError(QStringLiteral("no live patient with id ") + patientId);
    } catch (...) {
        patient.reset();
        recordsRead = false;
        report(onReadFailure, QStringLiteral("patient"), std::current_exception());
    }
    std::optional<IntakeForm> intake;
    try {
        auto read = intakes.getLatestForPatient(patientId);
        intake = co_await std::move(read);
    } catch (...) {
        intake.reset();
        recordsRead = false;
        report(onReadFailure, QStringLiteral("intake"), std::current_exception());
    }
    QList<PatientAlert> patientAlerts;
    try {
        auto read = alerts.getAlertsForPatient(patientId);
        patientAlerts = co_await std::move(read);
    } catch (...) {
        patientAlerts.clear();
        recordsRead = false;
        report(onReadFailure, QStringLiteral("alerts"), std::current_exception());
    }
    co_return gatherRxPatientSafety(fa, intake, now, patient, patientAlerts, recordsRead);
}

} // namespace orvik
