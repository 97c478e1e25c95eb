#include "presentation/features/treatment_plan/rules/plan_insurance.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "domain/insurance/claim_builder.h"
#include "domain/use_cases/billing/family_coverage.h"
#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/chart/tooth_chart_reconciler.h"

#include <QSet>

namespace orvik {

QList<EstimateLine> planEstimateLines(const QList<TreatmentPlanItem> &items)
{
    QList<EstimateLine> lines;
    for (const TreatmentPlanItem &item : items) {
        if (item.status == PlanLineStatus::completed || resolveItemAcceptance(item) == PlanItemAcceptance::declined)
            continue;
        lines << EstimateLine{item.procedureCode, item.fee, ToothChartReconciler::chargeIdFor(item.id)};
    }
    return lines;
}

QList<PayerEstimate> PlanInsuranceBasis::payerEstimates(const QList<EstimateLine> &lines, bool persian) const
{
    QList<PayerEstimate> out;
    if (lines.isEmpty())
        return out;
    for (const CoverageContractPair &pair : pairs)
        out << payerEstimate(pair, lines, persian);
    return out;
}

PayerEstimate PlanInsuranceBasis::payerEstimate(const CoverageContractPair &pair, const QList<EstimateLine> &lines,
                                                bool persian) const
{
    const PatientCoverage &coverage = pair.coverage;
    // the lines a claim to this payer already bills, unless that claim was denied
    QSet<QString> billed;
    for (const InsuranceClaim &claim : ownClaims)
        if (claim.payerId == coverage.payerId && ClaimStatus::normalize(claim.status) != ClaimStatus::denied)
            billed.unite(ClaimBuilder::sourceIdsOf(claim));
    QList<EstimateLine> kept;
    for (const EstimateLine &line : lines)
        if (!line.sourceId || !billed.contains(*line.sourceId))
            kept << line;
    const std::optional<double> left = ceilingLeft(coverage, today);
    PayerEstimate estimate;
    estimate.payerName = coverage.nameFor(persian);
    estimate.estimate = estimateClaim(kept, ContractTerms::fromContract(pair.contract), EstimateLimits{left, std::nullopt});
    estimate.ceilingLeft = left;
    estimate.alreadyBilled = int(lines.size() - kept.size());
    estimate.billedAlone = pairs.size() > 1;
    return estimate;
}

std::optional<double> PlanInsuranceBasis::ceilingLeft(const PatientCoverage &coverage, const QDateTime &date) const
{
    return remainingCeiling(date, calendar, claimsFor(coverage), coverage, payerClaims.value(coverage.payerId),
                            soleOfInsurer(coverage));
}

const QList<InsuranceClaim> &PlanInsuranceBasis::claimsFor(const PatientCoverage &coverage) const
{
    return sharedWithHousehold(coverage) ? householdClaims : ownClaims;
}

bool PlanInsuranceBasis::sharedWithHousehold(const PatientCoverage &coverage) const
{
    if (!coverage.coversFamily)
        return false;
    if (coverage.patientId == patientId)
        return familyPolicyReachesHousehold(familyHeadId, patientId);
    return true; // the family's head holds it and it reaches the patient through the family
}

bool PlanInsuranceBasis::soleOfInsurer(const PatientCoverage &coverage) const
{
    if (coverage.patientId != patientId)
        return false;
    QList<PatientCoverage> among;
    if (activeCoverages) {
        among = *activeCoverages;
    } else {
        for (const CoverageContractPair &pair : pairs)
            among << pair.coverage;
    }
    int ofPayer = 0;
    for (const PatientCoverage &c : among)
        if (c.payerId == coverage.payerId)
            ++ofPayer;
    return ofPayer == 1;
}

QCoro::Task<PlanInsuranceBasis> loadPlanInsuranceBasis(PlanInsuranceReads reads, QString patientId)
{
    PlanInsuranceBasis basis;
    basis.today = reads.now();
    auto readingCoverages = reads.effectiveCoverages(patientId);
    const QList<PatientCoverage> coverages = co_await std::move(readingCoverages);
    auto readingContracts = reads.contracts();
    const QList<PayerContract> contracts = co_await std::move(readingContracts);
    const QList<CoverageContractPair> pairs = contractedPairs(coverages, contracts, basis.today);
    if (pairs.isEmpty())
        co_return basis;

    basis.pairs = pairs;
    basis.patientId = patientId;
    auto readingOwn = reads.claimsOfPatient(patientId);
    basis.ownClaims = co_await std::move(readingOwn);
    basis.householdClaims = basis.ownClaims;
    bool familyPolicy = false;
    for (const CoverageContractPair &pair : pairs)
        familyPolicy = familyPolicy || pair.coverage.coversFamily;
    if (familyPolicy) {
        auto readingPatient = reads.patient(patientId);
        const std::optional<Patient> patient = co_await std::move(readingPatient);
        if (patient && patient->familyId && !patient->familyId->isEmpty()) {
            auto readingMembers = reads.familyMembers(patient->familyId);
            const QList<Patient> members = co_await std::move(readingMembers);
            for (const Patient &member : members) {
                if (member.id == patientId)
                    continue;
                auto readingClaims = reads.claimsOfPatient(member.id);
                basis.householdClaims << co_await std::move(readingClaims);
            }
            try {
                auto readingFamily = reads.family(*patient->familyId);
                const std::optional<Family> family = co_await std::move(readingFamily);
                if (family)
                    basis.familyHeadId = family->headOfHouseholdPatientId;
            } catch (...) {
                AppLogger::warning(QStringLiteral("PlanInsurance"),
                                   QStringLiteral("family head read failed: ") + errorText(std::current_exception()));
            }
        }
    }
    for (const CoverageContractPair &pair : pairs) {
        const PatientCoverage &coverage = pair.coverage;
        if (memberNumberKey(coverage.memberId).isEmpty() || basis.payerClaims.contains(coverage.payerId))
            continue;
        auto readingPayer = reads.claimsOfPayer(coverage.payerId);
        basis.payerClaims.insert(coverage.payerId, co_await std::move(readingPayer));
    }
    QList<PatientCoverage> active;
    for (const PatientCoverage &coverage : coverages)
        if (coverage.active)
            active << coverage;
    basis.activeCoverages = active;
    basis.calendar = clinicPolicyCalendar();
    co_return basis;
}

} // namespace orvik
