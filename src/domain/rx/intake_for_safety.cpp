#include "domain/rx/intake_for_safety.h"

#include "domain/rx/rx_safety.h"
#include "domain/rx/rx_safety_internal.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvik {

namespace {

QStringList partsOf(const QString &answer)
{
    QStringList out;
    for (const QString &part : rx_internal::splitParts(answer))
        out.append(part.toLower());
    return out;
}

QString uniteAnswers(const QStringList &answers)
{
    QStringList kept;
    for (const QString &raw : answers) {
        const QString answer = raw.trimmed();
        if (answer.isEmpty())
            continue;
        if (isNoAllergyText(answer)) {
            if (kept.isEmpty())
                kept.append(answer);
            continue;
        }
        const QStringList parts = partsOf(answer);
        QStringList keptParts;
        for (const QString &k : kept)
            keptParts.append(partsOf(k));
        if (std::all_of(parts.cbegin(), parts.cend(), [&keptParts](const QString &p) { return keptParts.contains(p); }))
            continue;
        kept.removeIf([&parts](const QString &k) {
            if (isNoAllergyText(k))
                return true;
            const QStringList own = partsOf(k);
            return std::all_of(own.cbegin(), own.cend(), [&parts](const QString &p) { return parts.contains(p); });
        });
        kept.append(answer);
    }
    static const QRegularExpression persianLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    const QString joined = kept.join(QStringLiteral("; "));
    return joined.contains(persianLetter) ? kept.join(QStringLiteral("؛ ")) : joined;
}

bool isCompleted(const IntakeForm &form)
{
    return form.isCompleted();
}

} // namespace

std::optional<IntakeForm> intakeForSafety(const QList<IntakeForm> &intakes)
{
    if (intakes.isEmpty())
        return std::nullopt;
    QList<IntakeForm> newest = intakes;
    std::stable_sort(newest.begin(), newest.end(),
                     [](const IntakeForm &a, const IntakeForm &b) { return a.createdAt > b.createdAt; });
    const auto completed = std::find_if(newest.cbegin(), newest.cend(), isCompleted);
    const bool hasCompleted = completed != newest.cend();
    const IntakeForm base = hasCompleted ? *completed : newest.first();

    QList<IntakeForm> counting;
    if (hasCompleted) {
        counting.append(base);
        // The newer intakes, oldest of them first.
        for (auto it = std::make_reverse_iterator(completed); it != newest.crend(); ++it)
            counting.append(*it);
    } else {
        counting = newest;
    }

    const auto answersOf = [&](QString IntakeForm::*field) {
        QStringList answers;
        if (!hasCompleted) {
            for (const IntakeForm &f : counting)
                answers.append(f.*field);
            return answers;
        }
        QString first = base.*field;
        for (const IntakeForm &f : newest) {
            if (isCompleted(f) && !(f.*field).trimmed().isEmpty()) {
                first = f.*field;
                break;
            }
        }
        answers.append(first);
        for (qsizetype i = 1; i < counting.size(); ++i)
            answers.append(counting.at(i).*field);
        return answers;
    };
    const QStringList allergies = answersOf(&IntakeForm::allergies);
    const QStringList medications = answersOf(&IntakeForm::medications);

    if (counting.size() == 1 && allergies.first() == base.allergies && medications.first() == base.medications)
        return base;

    IntakeForm merged = base;
    merged.allergies = uniteAnswers(allergies);
    merged.medications = uniteAnswers(medications);
    merged.conditions.clear();
    for (const IntakeForm &f : counting) {
        for (const QString &code : f.conditions) {
            if (!merged.conditions.contains(code))
                merged.conditions.append(code);
        }
    }
    merged.isPregnant = std::any_of(counting.cbegin(), counting.cend(), [](const IntakeForm &f) { return f.isPregnant; });
    merged.isSmoker = std::any_of(counting.cbegin(), counting.cend(), [](const IntakeForm &f) { return f.isSmoker; });
    return merged;
}

} // namespace orvik
