#include "domain/rx/rx_exact.h"

#include <limits>

namespace orvik {

namespace {

using Int = __int128;

// Far below the type's end, so a product of two reduced parts is checked before it overflows.
constexpr Int kLimit = static_cast<Int>(1) << 120;

Int gcd(Int a, Int b)
{
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a < 0 ? -a : a;
}

bool mul(Int a, Int b, Int &out)
{
    return !__builtin_mul_overflow(a, b, &out) && out < kLimit && out > -kLimit;
}

} // namespace

RxExact::RxExact(Int num, Int den, bool saturated) : num_(num), den_(den), saturated_(saturated)
{
}

RxExact RxExact::make(Int num, Int den)
{
    if (den == 0)
        return saturatedValue();
    const Int g = gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    if (num >= kLimit || den >= kLimit)
        return saturatedValue();
    return RxExact(num, den, false);
}

RxExact RxExact::whole(long long n)
{
    return make(n, 1);
}

std::optional<RxExact> RxExact::fromDecimalText(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? text : text.left(dot);
    const QString fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    if (intPart.isEmpty() || (dot >= 0 && fracPart.isEmpty()))
        return std::nullopt;
    Int num = 0;
    Int den = 1;
    bool saturated = false;
    for (const QChar c : intPart) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (!saturated && !(mul(num, 10, num) && (num += c.unicode() - u'0') < kLimit))
            saturated = true;
    }
    int fractionDigits = 0;
    for (const QChar c : fracPart) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        if (saturated || fractionDigits == 18)
            continue;
        if (!mul(num, 10, num)) {
            saturated = true;
            continue;
        }
        num += c.unicode() - u'0';
        den *= 10;
        ++fractionDigits;
    }
    if (saturated)
        return saturatedValue();
    return make(num, den);
}

RxExact RxExact::operator*(const RxExact &o) const
{
    if (saturated_ || o.saturated_)
        return isZero() || o.isZero() ? RxExact() : saturatedValue();
    // Cross-reduce first so the products stay small.
    const Int g1 = gcd(num_, o.den_);
    const Int g2 = gcd(o.num_, den_);
    Int n, d;
    if (!mul(g1 ? num_ / g1 : num_, g2 ? o.num_ / g2 : o.num_, n)
        || !mul(g2 ? den_ / g2 : den_, g1 ? o.den_ / g1 : o.den_, d))
        return saturatedValue();
    return make(n, d);
}

RxExact RxExact::operator/(const RxExact &o) const
{
    if (o.saturated_)
        return RxExact();
    if (o.num_ == 0)
        return saturatedValue();
    return *this * RxExact(o.den_, o.num_, false);
}

RxExact RxExact::operator+(const RxExact &o) const
{
    if (saturated_ || o.saturated_)
        return saturatedValue();
    const Int g = gcd(den_, o.den_);
    Int left, right, d;
    if (!mul(num_, o.den_ / g, left) || !mul(o.num_, den_ / g, right) || !mul(den_ / g, o.den_, d))
        return saturatedValue();
    const Int n = left + right;
    if (n >= kLimit)
        return saturatedValue();
    return make(n, d);
}

bool RxExact::operator>(const RxExact &o) const
{
    if (saturated_ || o.saturated_)
        return saturated_ && !o.saturated_;
    Int left, right;
    if (!mul(num_, o.den_, left) || !mul(o.num_, den_, right))
        return toDouble() > o.toDouble();
    return left > right;
}

std::optional<long long> RxExact::ceiling() const
{
    if (saturated_)
        return std::nullopt;
    Int q = num_ / den_;
    if (num_ % den_ != 0 && num_ > 0)
        ++q;
    if (q > std::numeric_limits<long long>::max())
        return std::nullopt;
    return static_cast<long long>(q);
}

double RxExact::toDouble() const
{
    if (saturated_)
        return std::numeric_limits<double>::max();
    return static_cast<double>(static_cast<long double>(num_) / static_cast<long double>(den_));
}

} // namespace orvik
