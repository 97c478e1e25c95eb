#pragma once

#include <QString>

namespace orvik {

// How teeth are shown; they are always stored in FDI two-digit notation.
enum class ToothNumberingSystem { fdi, universal };

// `universal` only for the exact text "universal".
ToothNumberingSystem parseToothNumbering(const QString &text);
QString toothNumberingName(ToothNumberingSystem system);

// The Universal label of an FDI number: permanent teeth "1" to "32", primary teeth "A" to "T".
// Numbers outside the quadrants 1-8 keep their FDI text; letters out of range are "?".
QString universalToothLabel(int fdi);

// The label of an FDI number in the chosen system; with `fa` its digits are Persian (letters stay Latin).
QString toothLabel(int fdi, ToothNumberingSystem system, bool fa = false);

} // namespace orvik
