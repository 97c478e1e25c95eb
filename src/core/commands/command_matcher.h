#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace orvik {

// Fuzzy scoring and ranking of command-palette entries. Stateless: a query is compared with texts
// character by character (UTF-16 code units) after trimming and lower-casing only, so it works the
// same for English and Persian labels.
class CommandMatcher {
public:
    // 1.0 for an equal text, lower for weaker fits, absent when the text does not fit at all.
    // An empty query fits everything with 0.0.
    static std::optional<double> score(const QString &query, const QString &candidate);

    // Levenshtein distance over UTF-16 code units.
    static int editDistance(const QString &a, const QString &b);

    // Items in display order: the best score over an item's texts plus a small lift for recently
    // chosen keys (recent.first() is the most recent). An empty query keeps every item, recent ones
    // first; otherwise items that fit nowhere are left out. Ties keep the given order.
    template <typename T>
    static QList<T> rank(const QString &query, const QList<T> &items,
                         const std::function<QStringList(const T &)> &textsOf,
                         const std::function<QString(const T &)> &keyOf, const QStringList &recent)
    {
        std::vector<QStringList> texts;
        QStringList keys;
        texts.reserve(items.size());
        for (const T &item : items) {
            texts.push_back(textsOf(item));
            keys.append(keyOf(item));
        }
        QList<T> out;
        for (int index : rankIndices(query, texts, keys, recent))
            out.append(items.at(index));
        return out;
    }

    // The ranking on plain values: the indices of the kept items, in display order.
    static QList<int> rankIndices(const QString &query, const std::vector<QStringList> &texts, const QStringList &keys,
                                  const QStringList &recent);

private:
    static std::optional<double> subsequenceScore(const QString &q, const QString &c);
    static std::optional<double> typoScore(const QString &q, const QString &c);
    static QStringList words(const QString &text);
};

} // namespace orvik
