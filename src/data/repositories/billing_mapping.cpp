#include "data/repositories/billing_mapping.h"

#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "data/repositories/store_frame.h"

namespace orvik::billing_mapping {

namespace {

template <class T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

const QString kId = QStringLiteral("id");
const QString kPatientId = QStringLiteral("patient_id");
const QString kClinicId = QStringLiteral("clinic_id");

} // namespace

LedgerEntry ledgerEntryOf(const db::TableRow &row)
{
    LedgerEntry e;
    e.id = row.text(kId);
    e.patientId = row.text(kPatientId);
    e.type = row.text(QStringLiteral("type"));
    e.amount = row.real(QStringLiteral("amount"));
    e.date = row.dateTime(QStringLiteral("date"));
    e.description = row.text(QStringLiteral("description"));
    e.providerId = row.textOrNull(QStringLiteral("provider_id"));
    return e;
}

db::Companion ledgerEntryValues(const LedgerEntry &entry, const QString &clinicId)
{
    db::Companion c(db::ledgerEntriesTable());
    c.set(kId, entry.id);
    c.set(kPatientId, entry.patientId);
    c.set(QStringLiteral("type"), entry.type);
    c.set(QStringLiteral("amount"), entry.amount);
    c.set(QStringLiteral("date"), entry.date);
    c.set(QStringLiteral("description"), entry.description);
    c.set(QStringLiteral("provider_id"), orNull(entry.providerId));
    c.set(kClinicId, clinicId);
    return c;
}

PaymentRequest paymentRequestOf(const db::TableRow &row)
{
    PaymentRequest r;
    r.id = row.text(kId);
    r.patientId = row.text(kPatientId);
    r.amount = row.real(QStringLiteral("amount"));
    r.reference = row.text(QStringLiteral("reference"));
    r.note = row.text(QStringLiteral("note"));
    r.status = row.text(QStringLiteral("status"));
    r.ledgerEntryId = row.textOrNull(QStringLiteral("ledger_entry_id"));
    r.createdAt = row.dateTime(QStringLiteral("created_at"));
    r.emailedAt = row.dateTimeOrNull(QStringLiteral("emailed_at"));
    r.paidAt = row.dateTimeOrNull(QStringLiteral("paid_at"));
    return r;
}

db::Companion paymentRequestValues(const PaymentRequest &request, const QString &clinicId)
{
    db::Companion c(db::paymentRequestsTable());
    c.set(kId, request.id);
    c.set(kPatientId, request.patientId);
    c.set(QStringLiteral("amount"), request.amount);
    c.set(QStringLiteral("reference"), request.reference);
    c.set(QStringLiteral("note"), request.note);
    c.set(QStringLiteral("status"), request.status);
    c.set(QStringLiteral("ledger_entry_id"), orNull(request.ledgerEntryId));
    c.set(QStringLiteral("created_at"), request.createdAt);
    c.set(QStringLiteral("emailed_at"), orNull(request.emailedAt));
    c.set(QStringLiteral("paid_at"), orNull(request.paidAt));
    c.set(kClinicId, clinicId);
    return c;
}

InsuranceClaim claimOf(const db::TableRow &row)
{
    InsuranceClaim c;
    c.id = row.text(kId);
    c.patientId = row.text(kPatientId);
    c.claimDate = row.dateTime(QStringLiteral("claim_date"));
    c.status = row.text(QStringLiteral("status"));
    c.totalAmount = row.real(QStringLiteral("total_amount"));
    c.proceduresList = row.text(QStringLiteral("procedures_list"));
    c.payerName = row.textOrNull(QStringLiteral("payer_name"));
    c.memberId = row.textOrNull(QStringLiteral("member_id"));
    c.dateOfService = row.dateTimeOrNull(QStringLiteral("date_of_service"));
    c.payerId = row.textOrNull(QStringLiteral("payer_id"));
    c.insurerShare = row.realOrNull(QStringLiteral("insurer_share"));
    c.patientShare = row.realOrNull(QStringLiteral("patient_share"));
    c.referralNumber = row.textOrNull(QStringLiteral("referral_number"));
    c.referralCeiling = row.realOrNull(QStringLiteral("referral_ceiling"));
    return c;
}

db::Companion claimValues(const InsuranceClaim &claim, const QString &status, const QString &clinicId)
{
    db::Companion c(db::insuranceClaimsTable());
    c.set(kId, claim.id);
    c.set(kPatientId, claim.patientId);
    c.set(QStringLiteral("claim_date"), claim.claimDate);
    c.set(QStringLiteral("status"), status);
    c.set(QStringLiteral("total_amount"), claim.totalAmount);
    c.set(QStringLiteral("procedures_list"), claim.proceduresList);
    c.set(QStringLiteral("payer_name"), orNull(claim.payerName));
    c.set(QStringLiteral("member_id"), orNull(claim.memberId));
    c.set(QStringLiteral("date_of_service"), orNull(claim.dateOfService));
    c.set(QStringLiteral("payer_id"), orNull(claim.payerId));
    c.set(QStringLiteral("insurer_share"), orNull(claim.insurerShare));
    c.set(QStringLiteral("patient_share"), orNull(claim.patientShare));
    c.set(QStringLiteral("referral_number"), orNull(claim.referralNumber));
    c.set(QStringLiteral("referral_ceiling"), orNull(claim.referralCeiling));
    c.set(kClinicId, clinicId);
    return c;
}

ClaimSubmission submissionOf(const db::TableRow &row)
{
    ClaimSubmission s;
    s.id = row.text(kId);
    s.claimId = row.text(QStringLiteral("claim_id"));
    s.payer = row.text(QStringLiteral("payer"));
    s.submissionRef = row.textOrNull(QStringLiteral("submission_ref"));
    s.responseStatus = row.text(QStringLiteral("response_status"));
    return s;
}

db::Companion pendingSubmissionValues(const ClaimSubmission &submission, const QString &clinicId)
{
    db::Companion c(db::claimSubmissionsTable());
    c.set(kId, submission.id);
    c.set(QStringLiteral("claim_id"), submission.claimId);
    c.set(QStringLiteral("payer"), submission.payer);
    c.set(QStringLiteral("response_status"), TaminSubmissionStatus::pending);
    c.set(kClinicId, clinicId);
    return c;
}

PayerContract contractOf(const db::TableRow &row)
{
    PayerContract c;
    c.id = row.text(kId);
    c.payerId = row.text(QStringLiteral("payer_id"));
    c.payerNameEn = row.text(QStringLiteral("payer_name_en"));
    c.payerNameFa = row.text(QStringLiteral("payer_name_fa"));
    c.kind = row.text(QStringLiteral("kind"));
    c.patientSharePercent = row.real(QStringLiteral("patient_share_percent"));
    c.defaultAnnualCeiling = row.realOrNull(QStringLiteral("default_annual_ceiling"));
    c.requiresReferral = row.boolean(QStringLiteral("requires_referral"));
    c.coverageRules = row.text(QStringLiteral("coverage_rules"));
    c.notes = row.textOrNull(QStringLiteral("notes"));
    c.active = row.boolean(QStringLiteral("active"));
    c.updatedAt = row.dateTime(QStringLiteral("updated_at"));
    return c;
}

db::Companion contractValues(const PayerContract &contract, const QString &clinicId)
{
    db::Companion c(db::payerContractsTable());
    c.set(kId, contract.id);
    c.set(QStringLiteral("payer_id"), contract.payerId);
    c.set(QStringLiteral("payer_name_en"), contract.payerNameEn);
    c.set(QStringLiteral("payer_name_fa"), contract.payerNameFa);
    c.set(QStringLiteral("kind"), contract.kind);
    c.set(QStringLiteral("patient_share_percent"), contract.patientSharePercent);
    c.set(QStringLiteral("default_annual_ceiling"), orNull(contract.defaultAnnualCeiling));
    c.set(QStringLiteral("requires_referral"), contract.requiresReferral);
    c.set(QStringLiteral("coverage_rules"), contract.coverageRules);
    c.set(QStringLiteral("notes"), orNull(contract.notes));
    c.set(QStringLiteral("active"), contract.active);
    c.set(kClinicId, clinicId);
    return c;
}

PatientCoverage coverageOf(const db::TableRow &row)
{
    PatientCoverage c;
    c.id = row.text(kId);
    c.patientId = row.text(kPatientId);
    c.payerId = row.text(QStringLiteral("payer_id"));
    c.payerNameEn = row.text(QStringLiteral("payer_name_en"));
    c.payerNameFa = row.text(QStringLiteral("payer_name_fa"));
    c.kind = row.text(QStringLiteral("kind"));
    c.memberId = row.textOrNull(QStringLiteral("member_id"));
    c.policyNumber = row.textOrNull(QStringLiteral("policy_number"));
    c.expiryDate = row.dateTimeOrNull(QStringLiteral("expiry_date"));
    c.annualCeiling = row.realOrNull(QStringLiteral("annual_ceiling"));
    c.notes = row.textOrNull(QStringLiteral("notes"));
    c.active = row.boolean(QStringLiteral("active"));
    c.coversFamily = row.boolean(QStringLiteral("covers_family"));
    return c;
}

db::Companion coverageValues(const PatientCoverage &coverage, const QString &clinicId)
{
    db::Companion c(db::patientCoveragesTable());
    c.set(kId, coverage.id);
    c.set(kPatientId, coverage.patientId);
    c.set(QStringLiteral("payer_id"), coverage.payerId);
    c.set(QStringLiteral("payer_name_en"), coverage.payerNameEn);
    c.set(QStringLiteral("payer_name_fa"), coverage.payerNameFa);
    c.set(QStringLiteral("kind"), coverage.kind);
    c.set(QStringLiteral("member_id"), orNull(coverage.memberId));
    c.set(QStringLiteral("policy_number"), orNull(coverage.policyNumber));
    c.set(QStringLiteral("expiry_date"), orNull(coverage.expiryDate));
    c.set(QStringLiteral("annual_ceiling"), orNull(coverage.annualCeiling));
    c.set(QStringLiteral("notes"), orNull(coverage.notes));
    c.set(QStringLiteral("active"), coverage.active);
    c.set(QStringLiteral("covers_family"), coverage.coversFamily);
    c.set(kClinicId, clinicId);
    return c;
}

std::function<json::Object(const db::TableRow &)> storedRowUnderClinic(const QString &clinicId)
{
    return [clinicId](const db::TableRow &stored) {
        json::Object payload = store::payloadOfRow(stored);
        payload.insert(kClinicId, clinicId);
        return payload;
    };
}

} // namespace orvik::billing_mapping
