#include "domain/insurance/insurance_estimator.h"

#include "core/utils/digits.h"
#include "core/utils/jalali.h"
#include "domain/use_cases/billing/coverage_expiry.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <QSet>

#include <algorithm>

namespace orvik {

namespace {

// At least 0; NaN stays NaN.
double atLeastZero(double x)
{
    return x < 0 ? 0.0 : x;
}
double percentRange(double x)
{
    return x < 0 ? 0.0 : (x > 100 ? 100.0 : x);
}

// Month and day kept, the day clamped to the month's length in the target year.
QDate gregorianYearsBack(const QDate &date, int years)
{
    const int y = date.year() - years;
    const int lastDay = QDate(y, date.month(), 1).daysInMonth();
    return QDate(y, date.month(), std::min(date.day(), lastDay));
}

QDate jalaliYearsBack(const QDate &date, int years)
{
    const JalaliYmd j = toJalali(date);
    const int y = j.year - years;
    // the month's length from the one Jalali facility: 31, 30, or Esfand's 29/30 by its leap test
    for (int day = j.day; day >= 1; --day) {
        const QDate d = fromJalali(y, j.month, day);
        if (d.isValid())
            return d;
    }
    return {};
}

QDate anniversary(const QDate &expiry, int years, PolicyCalendar calendar)
{
    return calendar == PolicyCalendar::jalali ? jalaliYearsBack(expiry, years) : gregorianYearsBack(expiry, years);
}

QDateTime serviceDateOf(const InsuranceClaim &c)
{
    return c.dateOfService.value_or(c.claimDate);
}

} // namespace

ContractTerms ContractTerms::fromContract(const PayerContract &contract)
{
    return {percentRange(contract.patientSharePercent), contract.rules()};
}

InsuranceEstimate estimateClaim(const QList<EstimateLine> &lines, const ContractTerms &terms, const EstimateLimits &limits)
{
    const double insurerPercent = percentRange(100 - terms.patientSharePercent);
    const std::optional<double> ceiling =
        limits.remainingCeiling ? std::optional(atLeastZero(*limits.remainingCeiling)) : std::nullopt;
    const std::optional<double> referral =
        limits.referralCap ? std::optional(atLeastZero(*limits.referralCap)) : std::nullopt;
    const bool referralBinds = referral && (!ceiling || *referral < *ceiling);
    std::optional<double> limit;
    if (ceiling && referral)
        limit = std::min(*ceiling, *referral);
    else
        limit = ceiling ? ceiling : referral;

    InsuranceEstimate estimate;
    for (const EstimateLine &line : lines) {
        const double fee = atLeastZero(line.fee);
        const auto rule = std::find_if(terms.rules.cbegin(), terms.rules.cend(),
                                       [&](const CoverageRule &r) { return r.code == line.code; });
        const bool hasRule = rule != terms.rules.cend();
        double part = 0;
        if (!hasRule || rule->covered) {
            double base = fee;
            if (hasRule && rule->cap)
                base = std::min(fee, atLeastZero(*rule->cap));
            const double percent = percentRange(hasRule && rule->percent ? *rule->percent : insurerPercent);
            part = std::min(base * percent / 100, fee);
        }
        if (limit && part > *limit) {
            part = *limit;
            (referralBinds ? estimate.cappedByReferral : estimate.cappedByCeiling) = true;
        }
        const double insurer = roundMoney(part);
        const double patient = roundMoney(fee - insurer);
        if (limit)
            limit = atLeastZero(roundMoney(*limit - insurer));
        estimate.lines.append({line.code, insurer, patient});
        estimate.insurerTotal = roundMoney(estimate.insurerTotal + insurer);
        estimate.patientTotal = roundMoney(estimate.patientTotal + patient);
    }
    return estimate;
}

std::optional<PayerContract> resolveContract(const PatientCoverage &coverage, const QList<PayerContract> &contracts)
{
    for (const PayerContract &c : contracts)
        if (c.active && c.payerId == coverage.payerId)
            return c;
    return std::nullopt;
}

bool coverageInForce(const PatientCoverage &coverage, const QDateTime &date)
{
    return coverage.active && !CoverageExpiry::isExpired(coverage.expiryDate, date);
}

QList<CoverageContractPair> contractedPairs(const QList<PatientCoverage> &coverages,
                                            const QList<PayerContract> &contracts, const QDateTime &date)
{
    QList<CoverageContractPair> pairs;
    for (const PatientCoverage &c : coverages) {
        if (!coverageInForce(c, date))
            continue;
        if (const auto contract = resolveContract(c, contracts))
            pairs.append({c, *contract});
    }
    return pairs;
}

std::optional<CoverageBadge> coverageBadgeFor(const QList<PatientCoverage> &coverages,
                                              const QList<PayerContract> &contracts)
{
    std::optional<CoverageBadge> best;
    int bestScore = -1;
    for (const PatientCoverage &c : coverages) {
        if (!c.active)
            continue;
        const bool contracted = resolveContract(c, contracts).has_value();
        const int score = (contracted ? 2 : 0) + (c.kindKey() == PayerKind::supplementary ? 1 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = CoverageBadge{c, contracted};
        }
    }
    return best;
}

QList<PatientCoverage> effectiveCoverages(const QList<PatientCoverage> &coverages, const std::optional<QString> &familyId,
                                          const QHash<QString, QString> &familyOf, const QString &patientId)
{
    const bool inFamily = familyId && !familyId->isEmpty();
    QList<PatientCoverage> out;
    for (const PatientCoverage &c : coverages) {
        const bool own = c.patientId == patientId;
        const bool familyWide = inFamily && c.coversFamily && familyOf.value(c.patientId) == *familyId;
        if (own || familyWide)
            out.append(c);
    }
    return out;
}

QString memberNumberKey(const std::optional<QString> &text)
{
    const QString latin = latinDigits(text.value_or(QString()));
    QString key;
    key.reserve(latin.size());
    for (QChar c : latin)
        if (!c.isSpace() && c != u'-' && c != u'_' && c != u'/' && c != u'.')
            key.append(c);
    return key.toLower();
}

bool claimBilledUnder(const InsuranceClaim &claim, const PatientCoverage &coverage, bool covered, bool soleOfInsurer)
{
    if (!claim.payerId || *claim.payerId != coverage.payerId)
        return false;
    const QString claimKey = memberNumberKey(claim.memberId);
    const QString coverageKey = memberNumberKey(coverage.memberId);
    if (claimKey.isEmpty() || coverageKey.isEmpty())
        return covered;
    if (claimKey == coverageKey)
        return true;
    return soleOfInsurer && claim.patientId == coverage.patientId;
}

std::optional<PatientCoverage> billedCoverageOf(const InsuranceClaim &claim, const QList<PatientCoverage> &coverages)
{
    for (const PatientCoverage &c : coverages)
        if (claimBilledUnder(claim, c, false))
            return c;
    for (const PatientCoverage &c : coverages)
        if (claimBilledUnder(claim, c))
            return c;
    if (!claim.payerId)
        return std::nullopt;
    const PatientCoverage *only = nullptr;
    int samePayer = 0;
    for (const PatientCoverage &c : coverages) {
        if (c.payerId == *claim.payerId) {
            ++samePayer;
            only = &c;
        }
    }
    if (samePayer == 1 && only->patientId == claim.patientId)
        return *only;
    return std::nullopt;
}

bool CoverageYear::contains(const QDateTime &date) const
{
    return date >= start.startOfDay() && date < end.startOfDay();
}

CoverageYear coverageYearOf(const PatientCoverage &coverage, const QDateTime &date, PolicyCalendar calendar)
{
    const QDate day = date.toLocalTime().date();
    if (!coverage.expiryDate) {
        if (calendar == PolicyCalendar::jalali) {
            const int y = toJalali(day).year;
            return {fromJalali(y, 1, 1), fromJalali(y + 1, 1, 1)};
        }
        return {QDate(day.year(), 1, 1), QDate(day.year() + 1, 1, 1)};
    }
    const QDate expiry = coverage.expiryDate->toLocalTime().date();
    const int difference = expiry.year() - day.year();
    const int bound = difference >= 1 ? difference + 2 : 2;
    int i = 0;
    while (i < bound && !(anniversary(expiry, i + 1, calendar) < day))
        ++i;
    return {anniversary(expiry, i + 1, calendar).addDays(1), anniversary(expiry, i, calendar).addDays(1)};
}

std::optional<double> remainingCeiling(const QDateTime &date, PolicyCalendar calendar,
                                       const QList<InsuranceClaim> &householdClaims, const PatientCoverage &coverage,
                                       const QList<InsuranceClaim> &payerClaims, bool soleOfInsurer,
                                       const std::optional<QString> &excludeClaimId)
{
    if (!coverage.annualCeiling)
        return std::nullopt;
    const CoverageYear year = coverageYearOf(coverage, date, calendar);
    double used = 0;
    QSet<QString> seen;
    const auto count = [&](const QList<InsuranceClaim> &claims, bool covered) {
        for (const InsuranceClaim &c : claims) {
            if (seen.contains(c.id))
                continue;
            seen.insert(c.id);
            if ((excludeClaimId && c.id == *excludeClaimId) || !claimBilledUnder(c, coverage, covered, soleOfInsurer)
                || ClaimStatus::normalize(c.status) == ClaimStatus::denied || !c.insurerShare || !(*c.insurerShare > 0))
                continue;
            if (year.contains(serviceDateOf(c)))
                used += *c.insurerShare;
        }
    };
    count(householdClaims, true);
    count(payerClaims, false);
    return atLeastZero(roundMoney(*coverage.annualCeiling - used));
}

} // namespace orvik
