#include "domain/rx/patient_alert_lines.h"

#include "domain/ai/ai_consult.h"
#include "domain/entities/patient_alert_severity.h"
#include "domain/rx/rx_patient_safety.h"
#include "domain/rx/rx_safety.h"

#include <algorithm>

namespace orvik {

namespace {

// A says B: the same clinical entity, and every word of B is one of A's.
bool saidBy(const QString &a, const QString &b)
{
    if (!sameClinicalEntity(a, b))
        return false;
    const QSet<QString> wordsOfA = clinicalEntityWords(a);
    const QSet<QString> wordsOfB = clinicalEntityWords(b);
    return std::all_of(wordsOfB.begin(), wordsOfB.end(), [&](const QString &w) { return wordsOfA.contains(w); });
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(';') || c == QLatin1Char(',') || c == QChar(0x060C) || c == QChar(0x061B);
}

bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

PatientAlertSummary summarize(const QList<PatientAlert> &alerts, const QStringList &safetyLines, bool noAllergyAnswer)
{
    PatientAlertSummary summary;
    QList<PatientAlert> sorted = alerts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PatientAlert &a, const PatientAlert &b) {
        return patientAlertSeverityRank(a.severity) > patientAlertSeverityRank(b.severity);
    });
    for (const PatientAlert &alert : sorted) {
        const QString label = alert.label.trimmed();
        if (!label.isEmpty())
            summary.alertLines.append(label);
    }

    std::optional<QString> separator;
    QStringList kept;
    for (const QString &line : safetyLines) {
        QStringList parts;
        QString current;
        for (const QChar c : line) {
            if (isSeparator(c)) {
                if (!separator)
                    separator = QString(c) + QLatin1Char(' ');
                parts.append(current);
                current.clear();
            } else {
                current.append(c);
            }
        }
        parts.append(current);
        for (const QString &raw : parts) {
            const QString part = raw.trimmed();
            if (part.isEmpty())
                continue;
            const auto says = [&part](const QString &other) { return saidBy(other, part); };
            if (std::any_of(summary.alertLines.begin(), summary.alertLines.end(), says)
                || std::any_of(kept.begin(), kept.end(), says))
                continue;
            const auto replaced =
                std::find_if(kept.begin(), kept.end(), [&part](const QString &other) { return saidBy(part, other); });
            if (replaced != kept.end())
                *replaced = part;
            else
                kept.append(part);
        }
    }
    if (!kept.isEmpty()) {
        const QString joiner = separator.value_or(
            std::any_of(kept.begin(), kept.end(), hasArabicLetter) ? QStringLiteral("؛ ") : QStringLiteral("; "));
        summary.safetyLine = kept.join(joiner);
    }
    summary.noKnownAllergies = noAllergyAnswer && !summary.safetyLine && summary.alertLines.isEmpty();
    return summary;
}

} // namespace

PatientAlertSummary documentAlertSummary(const QList<PatientAlert> &alerts, bool fa,
                                         const std::optional<IntakeForm> &intake, const QDateTime &now,
                                         const std::optional<Patient> &patient)
{
    const QString allergyAnswer = intake ? intake->allergies.trimmed() : QString();
    const RxPatientSafety facts = gatherRxPatientSafety(fa, intake, now, patient);
    const bool noAllergy = !allergyAnswer.isEmpty() && isNoAllergyText(allergyAnswer);
    return summarize(alerts, facts.allergies, noAllergy);
}

} // namespace orvik
