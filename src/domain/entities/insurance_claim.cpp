#include "domain/entities/insurance_claim.h"

#include "domain/use_cases/billing/money_rounding.h"

namespace orvik {

QString ClaimStatus::normalize(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("sent") || s == submitted)
        return submitted;
    if (s == paid || s == denied)
        return s;
    return draft;
}

QStringList ClaimStatus::movesFrom(const QString &status)
{
    const QString s = normalize(status);
    if (s == draft)
        return {submitted};
    if (s == submitted)
        return {paid, denied, draft};
    return {submitted, draft}; // paid, denied
}

bool ClaimStatus::canReopen(const QString &status)
{
    return normalize(status) != draft;
}

bool ClaimStatus::isEditable(const QString &status)
{
    return normalize(status) == draft;
}

bool ClaimStatus::canMove(const QString &from, const QString &to)
{
    const QString target = normalize(to);
    if (target == draft)
        return canReopen(from);
    return movesFrom(from).contains(target);
}

double InsuranceClaim::totalOf(const QList<ClaimProcedure> &list)
{
    double total = 0.0;
    for (const ClaimProcedure &p : list)
        total += p.fee;
    return roundMoney(total);
}

} // namespace orvik
