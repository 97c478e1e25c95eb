#pragma once

#include <QString>

#include <optional>

namespace orvik {

// An exact non-negative amount read from prescription text (a fraction of whole numbers), so that
// 0.2 × 3 × 5 is 3 and a daily total equal to its limit is not above it. An amount too large to
// hold saturates: it stays larger than any limit.
class RxExact {
public:
    RxExact() = default;
    static RxExact whole(long long n);
    // A digit run with an optional fraction ("12", "0.25"); none for anything else. Very long runs
    // saturate; fraction digits past the eighteenth are dropped.
    static std::optional<RxExact> fromDecimalText(const QString &text);

    RxExact operator*(const RxExact &o) const;
    RxExact operator/(const RxExact &o) const; // o must not be zero
    RxExact operator+(const RxExact &o) const;
    bool operator>(const RxExact &o) const;
    bool isZero() const { return !saturated_ && num_ == 0; }

    // The smallest whole number not below the amount; none when saturated.
    std::optional<long long> ceiling() const;
    double toDouble() const;

private:
    using Int = __int128;
    RxExact(Int num, Int den, bool saturated);
    static RxExact make(Int num, Int den);
    static RxExact saturatedValue() { return RxExact(0, 1, true); }

    Int num_ = 0;
    Int den_ = 1;
    bool saturated_ = false;
};

} // namespace orvik
