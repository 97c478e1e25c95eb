#pragma once

namespace orvik {

// Cents, halves away from zero, on the binary product x * 100 (so every device agrees on which
// figures are exactly zero); NaN and infinities unchanged; negative zero becomes zero.
double roundMoney(double amount);

// A balance, due amount, residue or shortfall this close to zero counts as zero.
inline constexpr double kMoneyZero = 0.005;

} // namespace orvik
