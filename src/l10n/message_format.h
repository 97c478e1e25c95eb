#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The two catalogue languages; number formatting and plural rules follow them.
enum class MessageLanguage { en, fa };

// A number as the catalogue shows it (decimal pattern "#,##0.###"): thousands grouped, no fraction
// for a whole number. English: Latin digits, "," and "."; Persian: U+06F0..U+06F9, "٬" and "٫".
QString formatNumber(MessageLanguage lang, double value);
QString formatCount(MessageLanguage lang, qint64 value);

struct PluralForms {
    QString other;
    std::optional<QString> one;
    std::optional<QString> zero;
};

// The form for a count: an exact 0 takes the zero form and an exact 1 the one form when the message
// has them; anything else takes the other form. Persian's plural category "one" also covers 0, but
// the one forms spell a fixed "1" ("۱ تغییر …"), so 0 deliberately takes the other form instead and
// reads "۰ تغییر …" rather than claiming one.
QString pluralOf(MessageLanguage lang, double n, const PluralForms &forms);

} // namespace orvik
