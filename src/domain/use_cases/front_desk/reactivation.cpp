#include "domain/use_cases/front_desk/reactivation.h"

#include <algorithm>
#include <cmath>

namespace orvik {

double ReactivationCandidate::score() const
{
    double value = unscheduled + 0.5 * balance;
    if (recall >= 1)
        value += (std::min(recall, 365) + 40) * visitValue / 100.0;
    return value;
}

QList<ReactivationCandidate> rankReactivation(const QList<ReactivationCandidate> &candidates)
{
    QList<ReactivationCandidate> open;
    for (const ReactivationCandidate &c : candidates)
        if (c.unscheduled > 0 || c.balance > 0 || c.recall >= 1)
            open << c;
    std::stable_sort(open.begin(), open.end(), [](const ReactivationCandidate &a, const ReactivationCandidate &b) {
        return a.score() > b.score();
    });
    return open;
}

double recallVisitValueFor(const std::optional<double> &scalingFee, const std::optional<double> &examFee,
                           const QList<double> &amounts)
{
    const double fees = scalingFee.value_or(0) + examFee.value_or(0);
    if (fees > 0)
        return fees;
    QList<double> positive;
    for (double a : amounts)
        if (a > 0)
            positive << a;
    if (positive.isEmpty())
        return 100;
    std::sort(positive.begin(), positive.end());
    const auto position = static_cast<qsizetype>(std::ceil(positive.size() * 0.25));
    return positive.at(std::max<qsizetype>(position, 1) - 1);
}

} // namespace orvik
