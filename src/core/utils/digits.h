#pragma once

#include <QString>

namespace orvik {

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits to ASCII; everything else kept.
QString latinDigits(const QString &text);
// ASCII digits to Persian digits; everything else (Arabic-Indic digits too) kept.
QString faDigits(const QString &text);
// latinDigits, then only 0-9 kept.
QString digitsOnly(const QString &text);

// The invisible marks typed text carries: the Arabic letter mark, zero-width space and joiners,
// direction marks, embeddings, overrides, isolates and the byte-order mark.
bool isInvisibleMark(char16_t c);
QString removeInvisibleMarks(const QString &text);

// Persian digits in Persian, the text as it is otherwise.
inline QString localDigits(const QString &text, bool persian)
{
    return persian ? faDigits(text) : text;
}

} // namespace orvik
