#include "domain/use_cases/billing/money_rounding.h"

#include <cmath>

namespace orvik {

double roundMoney(double amount)
{
    if (!std::isfinite(amount))
        return amount;
    const double rounded = std::round(amount * 100.0) / 100.0;
    return rounded == 0.0 ? 0.0 : rounded; // -0.0 == 0.0
}

} // namespace orvik
