#include "presentation/shared/kit/fee_input.h"

#include "core/utils/money.h"

#include <cmath>

namespace orvik {

FeeFieldAffixes feeFieldAffixes(const QString &currencySymbol, bool symbolAfter)
{
    const QString symbol = currencySymbol.trimmed();
    if (symbol.isEmpty())
        return {};
    if (symbolAfter)
        return {QString(), QLatin1Char(' ') + symbol};
    return {symbol + QLatin1Char(' '), QString()};
}

std::optional<double> parseFeeInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> amount = parseAmount(text);
    if (!amount || !std::isfinite(*amount) || *amount < 0)
        return std::nullopt;
    return *amount;
}

std::optional<FeeProblem> feeInputProblem(const QString &text, double largest)
{
    const std::optional<double> fee = parseFeeInput(text);
    if (!fee)
        return FeeProblem::notAnAmount;
    if (*fee > largest)
        return FeeProblem::aboveLargest;
    return std::nullopt;
}

QString feeFieldText(std::optional<double> fee)
{
    return fee && *fee > 0 ? formatAmount(*fee) : QString();
}

} // namespace orvik
