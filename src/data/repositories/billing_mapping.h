#pragma once

#include "core/json/ordered_json.h"
#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "domain/entities/claim_submission.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/payment_request.h"

#include <functional>

// Rows of the six billing tables to entities, and entities to the values a save writes. The companions
// carry the entity's columns and the clinic; updated_at and deleted are stamped by the write.
namespace orvik::billing_mapping {

LedgerEntry ledgerEntryOf(const db::TableRow &row);
db::Companion ledgerEntryValues(const LedgerEntry &entry, const QString &clinicId);

PaymentRequest paymentRequestOf(const db::TableRow &row);
db::Companion paymentRequestValues(const PaymentRequest &request, const QString &clinicId);

// The status as stored, not normalised.
InsuranceClaim claimOf(const db::TableRow &row);
// `status` is what the save keeps: the stored one, or the claim's own for a new claim.
db::Companion claimValues(const InsuranceClaim &claim, const QString &status, const QString &clinicId);

ClaimSubmission submissionOf(const db::TableRow &row);
// Only the columns a pending submission owns; the answer columns are left to the backend.
db::Companion pendingSubmissionValues(const ClaimSubmission &submission, const QString &clinicId);

PayerContract contractOf(const db::TableRow &row);
db::Companion contractValues(const PayerContract &contract, const QString &clinicId);

PatientCoverage coverageOf(const db::TableRow &row);
db::Companion coverageValues(const PatientCoverage &coverage, const QString &clinicId);

// A contract's or coverage's deletion payload: the stored row whole, its clinic the session's (as the
// entity's upload form has it, the entity carrying no clinic).
std::function<json::Object(const db::TableRow &)> storedRowUnderClinic(const QString &clinicId);

} // namespace orvik::billing_mapping
