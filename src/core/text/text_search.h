#pragma once

#include <QString>

namespace orvik {

// Search key of a text: lower case, Arabic letter forms folded to their Persian forms (and آ to ا),
// harakat and tatweel dropped, and every blank, joiner and punctuation run removed, so that
// "Dr. Ali-Reza" finds "alireza" and a name typed with ي/ك finds the one typed with ی/ک.
// Callers compare the key of a query with the keys of the candidates.
QString normalizeSearchText(const QString &text);

// Sort key of a text: trimmed, lower case, harakat and joiners dropped, Arabic letter forms folded,
// and the 34 Persian letters mapped into the private-use area in Persian alphabetical order, so keys
// sort digits and Latin text first, then Persian text as a Persian reader expects.
QString collationKey(const QString &text);

// Order of two texts by their sort keys, code unit by code unit: negative, zero or positive.
int compareCollated(const QString &a, const QString &b);

// A "less than" for std::sort and friends, ordering by compareCollated.
struct CollatedLess {
    bool operator()(const QString &a, const QString &b) const { return compareCollated(a, b) < 0; }
};

// The text with every embedding, override and isolate control removed, then trimmed.
QString withoutBidiControls(const QString &text);

// A name or number wrapped in one first-strong isolate so it keeps its own direction inside text
// of the other direction; the empty text when nothing is left after removing bidi controls.
QString isolatedText(const QString &text);

} // namespace orvik
