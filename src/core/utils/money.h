#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// Fixed-point text with `decimals` places (0 to 20); a fraction of only zeros is dropped, any
// other fraction keeps all its places ("12.50", "12").
QString formatAmount(double amount, int decimals = 2);

// formatAmount grouped by thousands with ","; in Persian with Persian digits, U+066C for the
// grouping and U+066B for the decimal point. No currency symbol (the clinic configuration adds it).
QString formatMoney(bool persian, double amount, int decimals = 2);

// A fraction as a whole percentage ("13%"); in Persian with Persian digits and U+066A.
QString formatPercent(bool persian, double fraction);

// The amount a user typed: Persian/Arabic-Indic digits accepted, grouping marks, blanks and
// invisible marks ignored, U+066B read as the decimal point. Absent when blank or not a number.
std::optional<double> parseAmount(const QString &text);
// The marks a typed number may carry for grouping (commas, Arabic separators, apostrophes, blanks,
// invisible and directional marks); parseAmount and the whole-number fields drop them.
bool isTypedGrouping(QChar c);

// The separator between parts of a line: "، " in Persian, " · " otherwise.
QString listSeparator(bool persian);
// The parts that are not blank, joined with listSeparator; kept parts are not trimmed.
QString joinParts(const QStringList &parts, bool persian);

} // namespace orvik
