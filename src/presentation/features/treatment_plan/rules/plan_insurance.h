#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/patient.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/treatment_plan.h"
#include "domain/insurance/insurance_estimator.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The plan's lines still to do as estimate lines: neither completed nor declined, in line order, each
// with the id of the charge its completion posts ("tp-" and the line's id), which a claim names.
QList<EstimateLine> planEstimateLines(const QList<TreatmentPlanItem> &items);

// The reads an insurance basis is made of. Filled in src/app from the stores; tests give fakes.
struct PlanInsuranceReads {
    std::function<QCoro::Task<QList<PatientCoverage>>(QString patientId)> effectiveCoverages;
    std::function<QCoro::Task<QList<PayerContract>>()> contracts;
    std::function<QCoro::Task<QList<InsuranceClaim>>(QString patientId)> claimsOfPatient;
    std::function<QCoro::Task<QList<InsuranceClaim>>(QString payerId)> claimsOfPayer;
    std::function<QCoro::Task<std::optional<Patient>>(QString id)> patient;
    std::function<QCoro::Task<QList<Patient>>(std::optional<QString> familyId)> familyMembers;
    std::function<QCoro::Task<std::optional<Family>>(QString familyId)> family;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The patient's contracted coverages with the claims that count against their ceilings, read once; the
// estimates are made from it for the lines of the moment.
struct PlanInsuranceBasis {
    QList<CoverageContractPair> pairs;
    QList<InsuranceClaim> householdClaims; // the patient's, and the family's when a family policy is involved
    QList<InsuranceClaim> ownClaims;
    QString patientId;
    std::optional<QString> familyHeadId;
    std::optional<QList<PatientCoverage>> activeCoverages;
    QHash<QString, QList<InsuranceClaim>> payerClaims; // by payer id, for coverages with a member number
    QDateTime today;
    PolicyCalendar calendar = PolicyCalendar::gregorian;

    // One estimate per pair, in pair order; none without lines.
    QList<PayerEstimate> payerEstimates(const QList<EstimateLine> &lines, bool persian) const;
    // What is left of the coverage's annual ceiling in the policy year holding the date; none without one.
    std::optional<double> ceilingLeft(const PatientCoverage &coverage, const QDateTime &date) const;
    // The claims counted against the coverage's ceiling.
    const QList<InsuranceClaim> &claimsFor(const PatientCoverage &coverage) const;

private:
    PayerEstimate payerEstimate(const CoverageContractPair &pair, const QList<EstimateLine> &lines,
                                bool persian) const;
    bool soleOfInsurer(const PatientCoverage &coverage) const;
    bool sharedWithHousehold(const PatientCoverage &coverage) const;
};

// Reads the basis of the patient's estimates. Only the family's read is forgiven (logged, no head); any
// other failed read fails the load.
QCoro::Task<PlanInsuranceBasis> loadPlanInsuranceBasis(PlanInsuranceReads reads, QString patientId);

} // namespace orvik
