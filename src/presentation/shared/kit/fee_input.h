#pragma once

#include <QString>

#include <optional>

namespace orvik {

// Above this no clinic charges a fee, and a double still holds its cents exactly; a typed fee above it is
// refused at the field rather than written to a bill.
inline constexpr double kLargestFee = 1'000'000'000'000.0;

// What a fee field shows around the amount: an Arabic-script symbol after it (" تومان"), any other before
// it ("$ "); a blank symbol neither.
struct FeeFieldAffixes {
    QString prefix;
    QString suffix;
    bool operator==(const FeeFieldAffixes &) const = default;
};
FeeFieldAffixes feeFieldAffixes(const QString &currencySymbol, bool symbolAfter);

// A typed fee: blank is 0 (no fee); otherwise the amount the text spells (Persian digits and grouping
// marks read as parseAmount reads them) when it is finite and not negative. None for anything else.
std::optional<double> parseFeeInput(const QString &text);

enum class FeeProblem { notAnAmount, aboveLargest };
// Why a typed fee cannot be stored, if it cannot.
std::optional<FeeProblem> feeInputProblem(const QString &text, double largest = kLargestFee);

// The fee as a field starts with it: a plain number for a fee above 0, else empty.
QString feeFieldText(std::optional<double> fee);

} // namespace orvik
