#include "domain/use_cases/billing/payment_request_prefill.h"

#include "domain/use_cases/billing/money_rounding.h"
#include "domain/use_cases/billing/payment_requests.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <cmath>

namespace orvik {

RequestPrefill RequestPrefill::of(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                                  const QString &patientId, const QList<PaymentRequest> &requests, double balance)
{
    const double b = std::abs(balance) <= kMoneyZero ? 0.0 : roundMoney(balance);
    const double awaited = StatementTotals::awaitingInsuranceOf(claims, patientId);
    RequestPrefill p;
    p.alreadyRequested = openRequestedAmount(requests, entries);
    const double amount = roundMoney(StatementTotals(b, awaited).due() - p.alreadyRequested);
    p.amount = amount <= kMoneyZero ? 0.0 : amount;
    p.awaitingInsurance = b < -kMoneyZero ? 0.0 : awaited;
    return p;
}

} // namespace orvik
