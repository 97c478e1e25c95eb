#include "domain/insurance/claim_builder.h"

#include "core/text/text_search.h"
#include "core/utils/money.h"
#include "domain/insurance/payer_catalog.h"
#include "domain/use_cases/billing/completion_charge.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

const QString kCharge = QStringLiteral("Charge");

// What a completion charge's description looks like: "name · #36".
const QRegularExpression &completionText()
{
    static const QRegularExpression re(QStringLiteral("^(.*) \\S #(\\d+)$"));
    return re;
}

bool sameProcedure(const ClaimProcedure &a, const ClaimProcedure &b)
{
    return a.code.trimmed() == b.code.trimmed() && a.description.trimmed() == b.description.trimmed() && a.fee == b.fee
        && a.tooth == b.tooth; // a NaN fee equals nothing
}

bool isLineOf(const ClaimProcedure &line, const ClaimSource &source, const ProcedureCatalog &catalog)
{
    if (sameProcedure(line, ClaimBuilder::lineFor(source, catalog).procedure))
        return true;
    if (sameProcedure(line, ClaimProcedure{QString(), source.charge.description, source.charge.amount, std::nullopt}))
        return true;
    return source.item && sameProcedure(line, ClaimBuilder::fromTreatmentPlanItem(*source.item));
}

QDate localDay(const QDateTime &t)
{
    return t.toLocalTime().date();
}

// The one code the catalogue gives this English name, else empty.
QString singleCodeNamed(const QString &name, const ProcedureCatalog &catalog)
{
    if (name.isEmpty())
        return {};
    std::optional<QString> code;
    for (const DentalProcedure &p : catalog.procedures()) {
        if (p.nameEn != name)
            continue;
        if (code && *code != p.code)
            return {};
        code = p.code;
    }
    return code.value_or(QString());
}

QString payerNameKey(const QString &name)
{
    return collationKey(name.simplified());
}

} // namespace

QList<LedgerEntry> ClaimBuilder::billableCharges(const QList<LedgerEntry> &entries)
{
    QList<LedgerEntry> charges;
    for (const LedgerEntry &e : withoutReversalPairs(entries))
        if (e.type == kCharge)
            charges.append(e);
    return charges;
}

QList<ClaimSource> ClaimBuilder::billableSources(const QList<LedgerEntry> &entries,
                                                 const QList<TreatmentPlanItem> &planItems)
{
    QList<ClaimSource> sources;
    for (const LedgerEntry &charge : billableCharges(entries)) {
        ClaimSource s{charge, std::nullopt};
        if (charge.id.startsWith(kPlanChargePrefix)) {
            const auto it = std::find_if(planItems.cbegin(), planItems.cend(), [&](const TreatmentPlanItem &item) {
                return planChargeIdFor(item.id) == charge.id;
            });
            if (it != planItems.cend())
                s.item = *it;
        }
        sources.append(s);
    }
    return sources;
}

ClaimProcedure ClaimBuilder::fromLedgerCharge(const LedgerEntry &charge, const ProcedureCatalog &catalog,
                                              const std::optional<TreatmentPlanItem> &item)
{
    if (item)
        return {item->procedureCode, storedServiceName(*item, catalog), charge.amount, item->toothNumber};
    if (!charge.id.startsWith(kPlanChargePrefix))
        return {QString(), charge.description, charge.amount, std::nullopt};

    QString name = charge.description.trimmed();
    std::optional<int> tooth;
    const QRegularExpressionMatch m = completionText().match(charge.description);
    if (m.hasMatch()) {
        name = m.captured(1).trimmed();
        bool ok = false;
        const int t = m.captured(2).toInt(&ok, 10);
        if (ok)
            tooth = t;
    }
    return {singleCodeNamed(name, catalog), name, charge.amount, tooth};
}

ClaimProcedure ClaimBuilder::fromTreatmentPlanItem(const TreatmentPlanItem &item)
{
    return {item.procedureCode, item.description, item.fee, item.toothNumber};
}

ClaimLine ClaimBuilder::lineFor(const ClaimSource &source, const ProcedureCatalog &catalog)
{
    return {fromLedgerCharge(source.charge, catalog, source.item), source.id()};
}

std::optional<double> ClaimBuilder::customLineFee(const QString &text)
{
    const auto fee = parseAmount(text);
    if (!fee || !std::isfinite(*fee) || *fee < 0)
        return std::nullopt;
    return *fee;
}

QList<ClaimLine> ClaimBuilder::withLegacySources(const QList<ClaimLine> &lines, const QList<ClaimSource> &sources,
                                                 const ProcedureCatalog &catalog,
                                                 const std::optional<QDateTime> &serviceDay)
{
    QList<ClaimLine> out = lines;
    const bool allLinked = std::all_of(out.cbegin(), out.cend(), [](const ClaimLine &l) { return l.source.has_value(); });
    if (sources.isEmpty() || allLinked)
        return out;

    QSet<QString> taken;
    for (const ClaimLine &l : out)
        if (l.source)
            taken.insert(*l.source);
    const QDate day = serviceDay ? localDay(*serviceDay) : QDate(); // invalid: no service day

    for (bool changed = true; changed;) {
        changed = false;
        for (ClaimLine &line : out) {
            if (line.source)
                continue;
            QList<const ClaimSource *> candidates;
            for (const ClaimSource &s : sources)
                if (!taken.contains(s.id()) && isLineOf(line.procedure, s, catalog))
                    candidates.append(&s);
            if (candidates.size() >= 2 && day.isValid())
                candidates.removeIf([&](const ClaimSource *s) { return localDay(s->charge.date) != day; });
            if (candidates.size() == 1) {
                line.source = candidates.first()->id();
                taken.insert(*line.source);
                changed = true;
            }
        }
    }
    return out;
}

QSet<QString> ClaimBuilder::billedSourceIds(const InsuranceClaim &claim, const QList<ClaimSource> &sources,
                                            const ProcedureCatalog &catalog)
{
    QSet<QString> ids;
    for (const ClaimLine &l : withLegacySources(decodeLines(claim.proceduresList), sources, catalog, claim.dateOfService))
        if (l.source)
            ids.insert(*l.source);
    return ids;
}

QList<InsuranceClaim> ClaimBuilder::claimsBilling(const QString &sourceId, const QList<InsuranceClaim> &claims,
                                                  const ProcedureCatalog &catalog,
                                                  const std::optional<QString> &currentClaimId,
                                                  const QList<ClaimSource> &sources)
{
    QList<InsuranceClaim> out;
    for (const InsuranceClaim &c : claims) {
        if (currentClaimId && c.id == *currentClaimId)
            continue;
        if (billedSourceIds(c, sources, catalog).contains(sourceId))
            out.append(c);
    }
    return out;
}

QSet<QString> ClaimBuilder::sourceIdsOf(const InsuranceClaim &claim)
{
    QSet<QString> ids;
    for (const ClaimLine &l : decodeLines(claim.proceduresList))
        if (l.source)
            ids.insert(*l.source);
    return ids;
}

QList<ClaimLine> ClaimBuilder::linesTakenBack(const QList<ClaimLine> &lines, const QList<LedgerEntry> &entries)
{
    QSet<QString> billable;
    for (const LedgerEntry &e : billableCharges(entries))
        billable.insert(e.id);
    QList<ClaimLine> out;
    for (const ClaimLine &l : lines)
        if (l.source && !billable.contains(*l.source))
            out.append(l);
    return out;
}

QList<ClaimLine> ClaimBuilder::claimLinesTakenBack(const InsuranceClaim &claim, const QList<LedgerEntry> &entries)
{
    return linesTakenBack(decodeLines(claim.proceduresList), entries);
}

QList<ClaimSourceDay> ClaimBuilder::byDay(const QList<ClaimSource> &sources, const std::optional<QDateTime> &serviceDay)
{
    QList<ClaimSourceDay> days;
    for (const ClaimSource &s : sources) {
        const QDate d = localDay(s.charge.date);
        auto it = std::find_if(days.begin(), days.end(), [&](const ClaimSourceDay &g) { return g.day == d; });
        if (it == days.end())
            days.append({d, {s}, false});
        else
            it->sources.append(s);
    }
    const QDate service = serviceDay ? localDay(*serviceDay) : QDate();
    for (ClaimSourceDay &g : days) {
        g.isServiceDay = service.isValid() && g.day == service;
        std::stable_sort(g.sources.begin(), g.sources.end(), [](const ClaimSource &a, const ClaimSource &b) {
            return a.charge.date != b.charge.date ? a.charge.date < b.charge.date : a.id() < b.id();
        });
    }
    std::stable_sort(days.begin(), days.end(), [](const ClaimSourceDay &a, const ClaimSourceDay &b) {
        if (a.isServiceDay != b.isServiceDay)
            return a.isServiceDay;
        return a.day > b.day;
    });
    return days;
}

std::optional<QDate> ClaimBuilder::serviceDayOf(const QList<ClaimLine> &lines, const QList<ClaimSource> &sources)
{
    for (const ClaimLine &l : lines) {
        if (!l.source)
            continue;
        const auto it =
            std::find_if(sources.cbegin(), sources.cend(), [&](const ClaimSource &s) { return s.id() == *l.source; });
        if (it != sources.cend())
            return localDay(it->charge.date);
    }
    return std::nullopt;
}

ClaimSplit ClaimBuilder::splitToSave(const std::optional<InsuranceEstimate> &estimate,
                                     const std::optional<InsuranceClaim> &claim, const QList<ClaimProcedure> &procedures,
                                     const std::optional<QString> &payerId, const std::optional<double> &referralCeiling)
{
    if (estimate)
        return {estimate->insurerTotal, estimate->patientTotal};
    if (claim && claim->insurerShare && claim->payerId == payerId && claim->referralCeiling == referralCeiling
        && InsuranceClaim::encodeProcedures(InsuranceClaim::decodeProcedures(claim->proceduresList))
            == InsuranceClaim::encodeProcedures(procedures))
        return {claim->insurerShare, claim->patientShare};
    return {};
}

std::optional<QString> ClaimBuilder::catalogPayerIdForName(const QString &typedName)
{
    const QString key = payerNameKey(typedName);
    if (key.isEmpty())
        return std::nullopt;
    for (const PayerInfo &p : PayerCatalog::all())
        if (payerNameKey(p.nameEn) == key || payerNameKey(p.nameFa) == key)
            return p.id;
    return std::nullopt;
}

} // namespace orvik
