#include "app/areas/areas.h"

#include "app/areas/billing/billing_pages.h"
#include "app/areas/billing/payment_requests_pages.h"
#include "data/datasources/remote/tamin_claim_service.h"
#include "data/local/database/app_database.h"
#include "data/repositories/offline_claim_repository.h"
#include "data/repositories/offline_claim_submission_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_coverage_repository.h"
#include "data/repositories/offline_payer_contract_repository.h"
#include "data/repositories/offline_payment_request_repository.h"
#include "data/sync/sync_engine.h"

namespace orvik {

// The ledger, insurance claims and their submissions, payer contracts, coverages and payment requests.
AreaModule billingArea()
{
    AreaModule area(QStringLiteral("billing"));
    area.service<TaminClaimService>([] { return std::make_shared<TaminClaimService>(); });

    area.store<LedgerRepository>("LedgerRepository", 11, {QStringLiteral("ledger_entries")}, [] {
        return OfflineLedgerRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<ClaimRepository>("ClaimRepository", 12, {QStringLiteral("insurance_claims")}, [] {
        return OfflineClaimRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<ClaimSubmissionRepository>("ClaimSubmissionRepository", 13, {QStringLiteral("claim_submissions")}, [] {
        return OfflineClaimSubmissionRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<PayerContractRepository>("PayerContractRepository", 29, {QStringLiteral("payer_contracts")}, [] {
        return OfflinePayerContractRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<PatientCoverageRepository>("PatientCoverageRepository", 30, {QStringLiteral("patient_coverages")}, [] {
        return OfflinePatientCoverageRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.store<PaymentRequestRepository>("PaymentRequestRepository", 34, {QStringLiteral("payment_requests")}, [] {
        return OfflinePaymentRequestRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.pages.push_back(registerPaymentRequestsPages);
    area.pages.push_back(registerBillingPages);
    return area;
}

} // namespace orvik
