#include "domain/ai/ai_consult.h"
#include "domain/rx/rx_readers.h"
#include "domain/rx/rx_safety.h"
#include "domain/rx/rx_safety_internal.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvik {

using namespace rx_internal;

namespace {

QStringList allergyClasses(const QString &text)
{
    QStringList classes = classesFor(text);
    classes.removeAll(QStringLiteral("antiplatelet"));
    return classes;
}

bool shareAny(const QStringList &a, const QStringList &b)
{
    return std::any_of(a.cbegin(), a.cend(), [&b](const QString &c) { return b.contains(c); });
}

bool containsAll(const QStringList &all, const QStringList &some)
{
    return std::all_of(some.cbegin(), some.cend(), [&all](const QString &c) { return all.contains(c); });
}

bool conflicts(const QString &med, const QString &allergy)
{
    if (allergy.size() >= 4 && containsName(med, allergy))
        return true;
    if (med.size() >= 4 && containsName(allergy, med))
        return true;
    return shareAny(allergyClasses(med), allergyClasses(allergy));
}

bool crossReacts(const QString &med, const QString &allergy)
{
    const QStringList m = allergyClasses(med);
    const QStringList a = allergyClasses(allergy);
    const QString &first = crossReactionPair().at(0);
    const QString &second = crossReactionPair().at(1);
    return (m.contains(first) && a.contains(second)) || (m.contains(second) && a.contains(first));
}

QSet<QString> informative(const QString &text)
{
    static const QSet<QString> filler = [] {
        QSet<QString> out;
        for (const QString &w : fillerWords())
            out.insert(faKey(w.toLower()));
        return out;
    }();
    QSet<QString> out;
    QString word;
    const auto flush = [&] {
        if (word.size() >= 2) {
            const QString key = faKey(word.toLower());
            if (!filler.contains(key))
                out.insert(key);
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            word += c;
        else
            flush();
    }
    flush();
    return out;
}

bool saysMore(const QString &a, const QString &b)
{
    const QSet<QString> ia = informative(a);
    const QSet<QString> ib = informative(b);
    return ia.contains(ib) && ia.size() > ib.size();
}

bool sameSet(const QStringList &a, const QStringList &b)
{
    return QSet<QString>(a.cbegin(), a.cend()) == QSet<QString>(b.cbegin(), b.cend());
}

QStringList trimmedNames(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

QStringList currentParts(const QStringList &current)
{
    QStringList out;
    for (const QString &text : current)
        out.append(splitParts(text));
    return out;
}

QString pairKey(const QString &ma, const QString &mb)
{
    return ma < mb ? ma + QLatin1Char('|') + mb : mb + QLatin1Char('|') + ma;
}

void addReasons(const QStringList &x, const QStringList &y, QStringList &reasons)
{
    for (const Interaction &rule : interactions()) {
        const bool applies =
            (x.contains(rule.first) && y.contains(rule.second)) || (x.contains(rule.second) && y.contains(rule.first));
        if (applies && !reasons.contains(rule.reason))
            reasons.append(rule.reason);
    }
}

QStringList besides(QString text, const QString &drug)
{
    if (!text.contains(drug))
        text = faKey(text);
    text.replace(drug, QStringLiteral(" "));
    QStringList classes = classesFor(text);
    for (const QString &c : classesFor(drug))
        classes.removeAll(c);
    return classes;
}

QList<RxInteractionWarning> interactionsOfPair(const QString &a, const QString &b, QSet<QString> &seen)
{
    const QString ma = medText(a);
    const QString mb = medText(b);
    QStringList ca = classesFor(ma);
    const QStringList cb = classesFor(mb);
    if (ca.isEmpty() || cb.isEmpty())
        return {};
    const QString na = normalizeRxName(ma);
    if (!na.isEmpty() && na == normalizeRxName(mb))
        return {};
    QStringList reasons;
    const auto pa = primaryDrug(ma);
    if (pa && pa == primaryDrug(mb)) {
        // Two products of one drug meet only through their other ingredients.
        addReasons(ca, besides(mb, *pa), reasons);
        ca = besides(ma, *pa);
    }
    addReasons(ca, cb, reasons);
    const QString base = pairKey(ma, mb);
    QList<RxInteractionWarning> out;
    for (const QString &reason : reasons) {
        const QString key = base + reason;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append({a, b, reason});
    }
    return out;
}

bool oneMedicationFact(const QString &x, const QString &y)
{
    const QString mx = medText(x);
    const QString my = medText(y);
    if (sameDrug(mx, my))
        return true;
    const QStringList cx = classesFor(mx);
    const QStringList cy = classesFor(my);
    if (!primaryDrug(mx) && !cx.isEmpty() && containsAll(cy, cx))
        return true;
    if (!primaryDrug(my) && !cy.isEmpty())
        return containsAll(cx, cy);
    return false;
}

std::optional<RxInteractionWarning> duplicateOfPair(const QString &a, const QString &b, QSet<QString> &seen)
{
    const QString ma = medText(a);
    const QString mb = medText(b);
    const QStringList ca = classesFor(ma);
    const QStringList cb = classesFor(mb);
    const QString na = normalizeRxName(ma);
    QString reason;
    if ((!na.isEmpty() && na == normalizeRxName(mb)) || (!ca.isEmpty() && !cb.isEmpty() && sameDrug(ma, mb))) {
        reason = QStringLiteral("sameDrug");
    } else {
        QStringList shared;
        for (const QString &c : ca) {
            if (cb.contains(c) && duplicateClasses().contains(c))
                shared.append(c);
        }
        if (shared.isEmpty())
            return std::nullopt;
        static const QString antiplatelet = QStringLiteral("antiplatelet");
        // An aspirin given as an antiplatelet beside an NSAID is an interaction, not a duplicate.
        if (shared == QStringList{QStringLiteral("nsaid")} && (ca.contains(antiplatelet) || cb.contains(antiplatelet)))
            return std::nullopt;
        reason = QStringLiteral("duplicate");
    }
    const QString key = pairKey(ma, mb) + reason;
    if (seen.contains(key))
        return std::nullopt;
    seen.insert(key);
    return RxInteractionWarning{a, b, reason};
}

// The dose-limited ingredients a name speaks of, in the order they occur in it.
QStringList ingredientsIn(const QString &name)
{
    const QString text = faKey(name.toLower());
    QList<std::pair<qsizetype, QString>> found;
    for (const DoseLimit &row : doseLimits()) {
        qsizetype best = -1;
        for (const QString &word : row.words) {
            const qsizetype pos = text.indexOf(faKey(word.toLower()));
            if (pos >= 0 && (best < 0 || pos < best))
                best = pos;
        }
        if (best >= 0)
            found.append({best, row.key});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    QStringList out;
    for (const auto &[pos, key] : found)
        out.append(key);
    return out;
}

struct LineReading {
    std::optional<RxStrength> strength;
    QString doseText;
    std::optional<RxDoseAmount> dose;
};

LineReading readLine(const Medication &line, const QString &name)
{
    LineReading r;
    const QString dosage = line.dosage.trimmed();
    r.strength = parseRxStrength(looksLikeStrength(line.dosage) ? dosage : name);
    const QString dose = line.dose.trimmed();
    if (!dose.isEmpty())
        r.doseText = dose;
    else if (!dosage.isEmpty() && !looksLikeStrength(dosage))
        r.doseText = dosage;
    r.dose = parseRxDose(r.doseText);
    return r;
}

// Milligrams per dose of each ingredient of the strength, when the line says it.
std::optional<QList<RxExact>> amountsPerDose(const LineReading &r, qsizetype ingredientCount)
{
    // A dose written as a mass is the amount of the one ingredient per dose.
    if (ingredientCount == 1 && !r.doseText.isEmpty()) {
        if (const auto mg = rxMassDoseMg(r.doseText))
            return QList<RxExact>{*mg};
    }
    if (!r.strength)
        return std::nullopt;
    if (r.strength->kind == RxStrengthKind::mass) {
        std::optional<RxExact> units;
        if (r.doseText.isEmpty())
            units = RxExact::whole(1);
        else if (r.dose && r.dose->count)
            units = r.dose->count;
        if (!units)
            return std::nullopt;
        QList<RxExact> out;
        for (const RxExact &mg : r.strength->amountsMg)
            out.append(mg * *units);
        return out;
    }
    if (r.strength->kind == RxStrengthKind::concentration && r.strength->amountsMg.size() == 1 && r.dose && r.dose->ml) {
        const RxExact perMl = r.strength->perMl.value_or(RxExact::whole(1));
        if (perMl.isZero())
            return std::nullopt;
        return QList<RxExact>{r.strength->amountsMg.first() * *r.dose->ml / perMl};
    }
    return std::nullopt;
}

} // namespace

size_t qHash(const RxAllergyWarning &w, size_t seed)
{
    return qHashMulti(seed, w.medication, w.allergy, w.crossReactive);
}
size_t qHash(const RxInteractionWarning &w, size_t seed)
{
    return qHashMulti(seed, w.medication, w.other, w.reason);
}
size_t qHash(const RxDoseWarning &w, size_t seed)
{
    return qHashMulti(seed, w.kind, w.ingredient, w.dailyMg.value_or(-1), w.days.value_or(-1),
                      w.medications.join(QChar(0)));
}
size_t qHash(const RxPatientFactorWarning &w, size_t seed)
{
    return qHashMulti(seed, w.medication, w.kind);
}

bool rxSameAllergyRecord(const QString &a, const QString &b)
{
    const QString la = a.trimmed().toLower();
    const QString lb = b.trimmed().toLower();
    if (la == lb)
        return true;
    if (!sameClinicalEntity(la, lb) || !sameSet(allergyClasses(la), allergyClasses(lb)))
        return false;
    const QSet<QString> ia = informative(la);
    const QSet<QString> ib = informative(lb);
    return ia.contains(ib) || ib.contains(ia);
}

QList<RxAllergyWarning> checkRxAllergies(const QStringList &allergies, const QStringList &medications)
{
    struct Part {
        QString lower;
        QString recorded;
    };
    QList<Part> parts;
    for (const QString &text : allergies) {
        for (const QString &part : splitParts(text)) {
            const QString lower = part.toLower();
            const bool seen =
                std::any_of(parts.cbegin(), parts.cend(), [&lower](const Part &p) { return p.lower == lower; });
            if (!isNoAllergy(lower) && !seen)
                parts.append({lower, part});
        }
    }
    if (parts.isEmpty())
        return {};
    QList<RxAllergyWarning> out;
    for (const QString &name : medications) {
        const QString med = medText(name);
        if (med.isEmpty())
            continue;
        QList<RxAllergyWarning> mine;
        for (const Part &part : parts) {
            const bool direct = conflicts(med, part.lower);
            if (!direct && !crossReacts(med, part.lower))
                continue;
            const RxAllergyWarning candidate{name.trimmed(), part.lower, part.recorded, !direct};
            QList<qsizetype> equivalents;
            for (qsizetype i = 0; i < mine.size(); ++i) {
                if (mine.at(i).crossReactive == candidate.crossReactive
                    && rxSameAllergyRecord(candidate.allergy, mine.at(i).allergy))
                    equivalents.append(i);
            }
            if (equivalents.isEmpty()) {
                mine.append(candidate);
                continue;
            }
            const bool saysNothingMore = std::any_of(equivalents.cbegin(), equivalents.cend(), [&](qsizetype i) {
                return !saysMore(candidate.allergy, mine.at(i).allergy);
            });
            if (saysNothingMore)
                continue;
            // The more informative record takes the place of the first it covers.
            mine[equivalents.first()] = candidate;
            for (qsizetype k = equivalents.size() - 1; k >= 1; --k)
                mine.removeAt(equivalents.at(k));
        }
        out.append(mine);
    }
    return out;
}

QList<RxInteractionWarning> checkRxInteractions(const QStringList &current, const QStringList &medications)
{
    const QStringList lines = trimmedNames(medications);
    const QStringList parts = currentParts(current);
    QSet<QString> seen;
    QList<RxInteractionWarning> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype j = i + 1; j < lines.size(); ++j)
            out.append(interactionsOfPair(lines.at(i), lines.at(j), seen));
    }
    for (const QString &line : lines) {
        QList<RxInteractionWarning> mine;
        for (const QString &part : parts) {
            for (const RxInteractionWarning &w : interactionsOfPair(line, part, seen)) {
                const auto earlier = std::find_if(mine.begin(), mine.end(), [&w](const RxInteractionWarning &e) {
                    return e.reason == w.reason && oneMedicationFact(e.other, w.other);
                });
                if (earlier == mine.end())
                    mine.append(w);
                else if (!primaryDrug(medText(earlier->other)) && primaryDrug(medText(w.other)))
                    *earlier = w;
            }
        }
        out.append(mine);
    }
    return out;
}

QList<RxInteractionWarning> checkRxDuplicates(const QStringList &current, const QStringList &medications)
{
    const QStringList lines = trimmedNames(medications);
    const QStringList parts = currentParts(current);
    QSet<QString> seen;
    QList<RxInteractionWarning> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            if (auto w = duplicateOfPair(lines.at(i), lines.at(j), seen))
                out.append(*w);
        }
    }
    for (const QString &line : lines) {
        for (const QString &part : parts) {
            if (auto w = duplicateOfPair(line, part, seen))
                out.append(*w);
        }
    }
    return out;
}

QList<RxDoseWarning> checkRxDoses(const QList<Medication> &lines)
{
    QList<RxDoseWarning> out;
    QStringList order; // ingredients in the order they first got a total
    QHash<QString, RxExact> totals;
    QHash<QString, QStringList> contributors;
    for (const Medication &line : lines) {
        const QString name = line.name.trimmed();
        if (name.isEmpty())
            continue;
        const LineReading r = readLine(line, name);
        bool unreadable = false; // the line says itself that its amount cannot be read
        if (r.strength && r.doseText.isEmpty()) {
            if (r.strength->kind == RxStrengthKind::perKg) {
                out.append({{name}, QStringLiteral("perKg"), QString(), {}, {}, {}, {}});
                unreadable = true;
            } else if (r.strength->kind == RxStrengthKind::concentration) {
                out.append({{name}, QStringLiteral("doseMissing"), QString(), {}, {}, {}, {}});
                unreadable = true;
            }
        }
        const QStringList ingredients = ingredientsIn(name);
        for (const QString &ingredient : ingredients) {
            const DoseLimit *limit = doseLimit(ingredient);
            if (!limit->maxDays)
                continue;
            const auto days = rxCourseDays(line.duration);
            if (!days || *days > *limit->maxDays)
                out.append({{name}, QStringLiteral("overMaxDays"), ingredient, {}, {}, days, limit->maxDays});
        }
        const auto amounts = amountsPerDose(r, ingredients.size());
        const auto perDay = rxDosesPerDay(line.frequency);
        if (!amounts || !perDay || ingredients.isEmpty() || amounts->size() != ingredients.size()) {
            // A dose-limited line that adds nothing to the totals must not pass in silence.
            if (!unreadable) {
                for (const QString &ingredient : ingredients)
                    out.append({{name}, QStringLiteral("unchecked"), ingredient, {}, {}, {}, {}});
            }
            continue;
        }
        for (qsizetype i = 0; i < ingredients.size(); ++i) {
            const QString &ingredient = ingredients.at(i);
            const RxExact daily = amounts->at(i) * RxExact::whole(*perDay);
            if (!totals.contains(ingredient)) {
                order.append(ingredient);
                totals.insert(ingredient, daily);
            } else {
                totals[ingredient] = totals.value(ingredient) + daily;
            }
            contributors[ingredient].append(name);
        }
    }
    for (const QString &ingredient : order) {
        const DoseLimit *limit = doseLimit(ingredient);
        const RxExact total = totals.value(ingredient);
        const RxExact max = RxExact::whole(static_cast<long long>(limit->maxDailyMg));
        if (total > max) {
            out.append({contributors.value(ingredient),
                        QStringLiteral("overDailyMax"),
                        ingredient,
                        total.toDouble(),
                        limit->maxDailyMg,
                        {},
                        {}});
        }
    }
    return out;
}

QList<RxPatientFactorWarning> checkRxPatientFactors(std::optional<int> ageYears, const QStringList &conditions,
                                                    const QList<Medication> &lines, bool pregnant)
{
    const bool child = ageYears && *ageYears <= 11;
    static const QString tramadolFa = faKey(QStringLiteral("ترامادول"));
    QList<RxPatientFactorWarning> out;
    const auto add = [&out](const QString &medication, const char *kind) {
        const RxPatientFactorWarning w{medication, QString::fromLatin1(kind)};
        if (!out.contains(w))
            out.append(w);
    };
    for (const Medication &line : lines) {
        const QString name = line.name.trimmed();
        if (name.isEmpty())
            continue;
        const QString med = medText(name);
        const QStringList classes = classesFor(med);
        const bool opioidChild = child && classes.contains(QStringLiteral("opioid"));
        const bool tetracyclineChild = ageYears && *ageYears < 8 && classes.contains(QStringLiteral("tetracycline"));
        if (opioidChild)
            add(name, "opioidChild");
        if (tetracyclineChild)
            add(name, "tetracyclineChild");
        if (pregnant && classes.contains(QStringLiteral("tetracycline")))
            add(name, "tetracyclinePregnancy");
        if (pregnant && classes.contains(QStringLiteral("nsaid")))
            add(name, "nsaidPregnancy");
        if (child && !opioidChild && !tetracyclineChild && !classes.isEmpty()) {
            const LineReading r = readLine(line, name);
            const QString form = line.form.trimmed().toLower();
            const bool solid = form.isEmpty() || form == QLatin1String("tablet") || form == QLatin1String("capsule");
            if (r.strength && r.strength->kind == RxStrengthKind::mass && solid && !(r.dose && r.dose->ml))
                add(name, "childDose");
        }
        if (classes.contains(QStringLiteral("nsaid"))) {
            if (conditions.contains(QStringLiteral("bleeding")))
                add(name, "bleedingDisorderNsaid");
            if (conditions.contains(QStringLiteral("kidney")))
                add(name, "kidneyNsaid");
            if (conditions.contains(QStringLiteral("asthma")))
                add(name, "asthmaNsaid");
        }
        if (classes.contains(QStringLiteral("acetaminophen")) && conditions.contains(QStringLiteral("liver")))
            add(name, "liverAcetaminophen");
        const QString folded = faKey(med);
        if (conditions.contains(QStringLiteral("epilepsy"))
            && (folded.contains(QStringLiteral("tramadol")) || folded.contains(tramadolFa)))
            add(name, "epilepsyTramadol");
    }
    return out;
}

} // namespace orvik
