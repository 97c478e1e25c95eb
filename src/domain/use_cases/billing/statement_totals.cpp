#include "domain/use_cases/billing/statement_totals.h"

#include "domain/use_cases/billing/ledger_balance.h"

#include <cmath>

namespace orvik {

StatementTotals StatementTotals::of(const QList<LedgerEntry> &entries, const QList<InsuranceClaim> &claims,
                                    const QString &patientId)
{
    const double balance = ledgerBalance(entries);
    return {std::abs(balance) <= kMoneyZero ? 0.0 : balance, awaitingInsuranceOf(claims, patientId)};
}

double StatementTotals::awaitingInsuranceOf(const QList<InsuranceClaim> &claims, const QString &patientId)
{
    double sum = 0;
    for (const InsuranceClaim &c : claims) {
        if (c.patientId != patientId || ClaimStatus::normalize(c.status) != ClaimStatus::submitted)
            continue;
        if (c.insurerShare && std::isfinite(*c.insurerShare) && *c.insurerShare > 0)
            sum += *c.insurerShare;
    }
    return roundMoney(sum);
}

double StatementTotals::due() const
{
    const double d = roundMoney(balance - awaitingInsurance);
    return d > kMoneyZero ? d : 0.0;
}

double StatementTotals::credit() const
{
    return balance < -kMoneyZero ? -balance : 0.0;
}

} // namespace orvik
