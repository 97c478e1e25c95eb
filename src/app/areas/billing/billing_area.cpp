#include "app/areas/areas.h"

#include "data/datasources/remote/tamin_claim_service.h"

namespace orvik {

// The ledger, insurance claims and their submissions, payer contracts, coverages and payment requests.
AreaModule billingArea()
{
    AreaModule area(QStringLiteral("billing"));
    area.service<TaminClaimService>([] { return std::make_shared<TaminClaimService>(); });
    return area;
}

} // namespace orvik
