#pragma once

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;

namespace orvik::db {

// The ids of the rows a connection's statements changed, per table, noted by the tables' triggers
// (orvik_note_change) on the database worker and taken by the executor after each statement.
using NotedChanges = QHash<QString, QSet<QString>>;

// Past this many ids of one table a change is announced as a change of the whole table.
inline constexpr int kNotedIdsLimit = 2000;

// Registers this system's SQL functions on a connection (at its open, before any statement):
//  orvik_search_names(first, last, preferred)  the three names through normalizeSearchText, joined by U+001F
//  orvik_search_phones(phone)                  the phone's search forms, joined by U+001F
//  orvik_digits(text)                          the text's Latin digits only
//  orvik_sort_key(text)                        collationKey as UTF-16 big-endian bytes, so SQLite's byte order
//                                              of two keys is QString's code-unit order of the texts
//  orvik_note_change(table, id)                notes a changed row into `noted` (not deterministic)
//  orvik_money_sum(x)                          an aggregate adding its values one by one in the order given,
//                                              as a C++ loop over them does (SQLite's SUM compensates rounding)
// Values absent (NULL) count as the empty text, as the entity mapping reads them.
void registerSqlFunctions(sqlite3 *db, NotedChanges *noted);

// The separator of the joined search keys; no folded name or phone form holds it.
inline constexpr char16_t kSearchKeySeparator = u'\x1F';

} // namespace orvik::db
