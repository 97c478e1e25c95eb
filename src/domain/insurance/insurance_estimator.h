#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/payer_contract.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A contract as the estimator reads it.
struct ContractTerms {
    double patientSharePercent = 0; // 0 to 100
    QList<CoverageRule> rules;

    // The percent clamped to 0..100 and the decoded rules.
    static ContractTerms fromContract(const PayerContract &contract);
};

struct EstimateLine {
    QString code;
    double fee = 0;
    std::optional<QString> sourceId; // the charge or plan line it comes from; callers use it, the estimator not
};

struct LineEstimate {
    QString code;
    double insurer = 0;
    double patient = 0;
};

struct InsuranceEstimate {
    QList<LineEstimate> lines; // one per input line, in order
    double insurerTotal = 0;
    double patientTotal = 0;
    bool cappedByCeiling = false;
    bool cappedByReferral = false;
};

struct PayerEstimate {
    QString payerName;
    InsuranceEstimate estimate;
    std::optional<double> ceilingLeft;
    int alreadyBilled = 0; // plan lines left out because a claim to this payer already bills them
    bool billedAlone = false; // the patient has more than one contracted coverage
};

struct CoverageContractPair {
    PatientCoverage coverage;
    PayerContract contract;
};

struct CoverageBadge {
    PatientCoverage coverage;
    bool hasContract = false;
};

enum class PolicyCalendar { gregorian, jalali };

// The clinic's policy-year calendar.
inline constexpr PolicyCalendar clinicPolicyCalendar()
{
    return PolicyCalendar::jalali;
}

// [start, end) of local days.
struct CoverageYear {
    QDate start;
    QDate end;

    bool contains(const QDateTime &date) const;
    bool operator==(const CoverageYear &) const = default;
};

struct EstimateLimits {
    std::optional<double> remainingCeiling;
    std::optional<double> referralCap;
};

// The insurer's and patient's parts of each line, the remaining ceiling and a referral's approved amount
// shared out over the lines in order. Amounts are rounded by roundMoney.
InsuranceEstimate estimateClaim(const QList<EstimateLine> &lines, const ContractTerms &terms,
                                const EstimateLimits &limits = {});

// The first active contract with the coverage's payer.
std::optional<PayerContract> resolveContract(const PatientCoverage &coverage, const QList<PayerContract> &contracts);
// Active and not expired on the date.
bool coverageInForce(const PatientCoverage &coverage, const QDateTime &date);
QList<CoverageContractPair> contractedPairs(const QList<PatientCoverage> &coverages,
                                            const QList<PayerContract> &contracts, const QDateTime &date);
// The active coverage a patient badge shows: a contract counts 2, a supplementary kind 1; the first of
// the best wins.
std::optional<CoverageBadge> coverageBadgeFor(const QList<PatientCoverage> &coverages,
                                              const QList<PayerContract> &contracts);
// The patient's own coverages and the family-wide ones of patients in the same family (familyOf maps
// patient ids to family ids), in list order.
QList<PatientCoverage> effectiveCoverages(const QList<PatientCoverage> &coverages, const std::optional<QString> &familyId,
                                          const QHash<QString, QString> &familyOf, const QString &patientId);

// Digits made Latin; blanks, "-", "_", "/" and "." removed; lower case.
QString memberNumberKey(const std::optional<QString> &text);
// covered: the answer when either member number is blank; soleOfInsurer: different numbers still count
// when the claim's patient holds the coverage.
bool claimBilledUnder(const InsuranceClaim &claim, const PatientCoverage &coverage, bool covered = true,
                      bool soleOfInsurer = false);
std::optional<PatientCoverage> billedCoverageOf(const InsuranceClaim &claim, const QList<PatientCoverage> &coverages);

// The policy year holding the date's local day: the calendar year without an expiry, else the span from
// the day after one anniversary of the expiry to the day after the next.
CoverageYear coverageYearOf(const PatientCoverage &coverage, const QDateTime &date, PolicyCalendar calendar);

// What is left of the coverage's annual ceiling in the policy year of the date, or none without a
// ceiling. householdClaims may have been billed under the policy; payerClaims are the other claims to
// the same payer (they count only with a matching member number).
std::optional<double> remainingCeiling(const QDateTime &date, PolicyCalendar calendar,
                                       const QList<InsuranceClaim> &householdClaims, const PatientCoverage &coverage,
                                       const QList<InsuranceClaim> &payerClaims, bool soleOfInsurer,
                                       const std::optional<QString> &excludeClaimId = std::nullopt);

} // namespace orvik
