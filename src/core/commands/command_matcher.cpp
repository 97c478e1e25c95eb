#include "core/commands/command_matcher.h"

#include <QHash>

#include <numeric>

namespace orvik {

namespace {

// Position of a key that is not recent: after every recent one.
constexpr int kNotRecent = 1 << 30;
constexpr double kRecencyLift = 0.08;

bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber();
}

} // namespace

std::optional<double> CommandMatcher::score(const QString &query, const QString &candidate)
{
    const QString q = query.trimmed().toLower();
    const QString c = candidate.trimmed().toLower();
    if (q.isEmpty())
        return 0.0;
    if (c.isEmpty())
        return std::nullopt;
    if (c == q)
        return 1.0;

    const double p = q.size() >= c.size() ? 0.0 : std::min(0.1, 0.004 * double(c.size() - q.size()));

    if (c.startsWith(q))
        return 0.9 - p;
    for (const QString &w : words(c)) {
        if (w.startsWith(q))
            return 0.8 - 0.5 * p;
    }
    if (const qsizetype i = c.indexOf(q); i >= 0)
        return 0.7 - 0.01 * double(i) - 0.3 * p; // may fall below zero for a late hit; still a match
    if (const auto s = subsequenceScore(q, c))
        return s;
    return typoScore(q, c);
}

std::optional<double> CommandMatcher::subsequenceScore(const QString &q, const QString &c)
{
    qsizetype at = -1;
    qsizetype first = -1;
    int adjacent = 0;
    for (qsizetype k = 0; k < q.size(); ++k) {
        const qsizetype found = c.indexOf(q.at(k), at + 1);
        if (found < 0)
            return std::nullopt;
        if (k == 0)
            first = found;
        else if (found == at + 1)
            ++adjacent;
        at = found;
    }
    const double r = q.size() > 1 ? double(adjacent) / double(q.size() - 1) : 0.0;
    const double b = (first == 0 || !isWordChar(c.at(first - 1))) ? 0.05 : 0.0;
    return 0.4 + 0.1 * r + b;
}

std::optional<double> CommandMatcher::typoScore(const QString &q, const QString &c)
{
    const int allowed = q.size() <= 3 ? 0 : (q.size() <= 6 ? 1 : 2);
    if (allowed == 0)
        return std::nullopt;
    std::optional<double> best;
    const auto offer = [&best](double s) {
        if (!best || s > *best)
            best = s;
    };
    for (const QString &w : words(c)) {
        if (const int d = editDistance(q, w); d <= allowed)
            offer(0.55 - 0.12 * d);
        if (q.size() < w.size()) {
            if (const int d = editDistance(q, w.left(q.size())); d <= allowed)
                offer(0.5 - 0.12 * d);
        }
    }
    return best;
}

QStringList CommandMatcher::words(const QString &text)
{
    QStringList out;
    QString current;
    for (const QChar ch : text) {
        if (isWordChar(ch)) {
            current.append(ch);
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

int CommandMatcher::editDistance(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    std::vector<int> previous(b.size() + 1);
    std::vector<int> row(b.size() + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        row[0] = int(i + 1);
        for (qsizetype j = 0; j < b.size(); ++j) {
            const int substitution = previous[j] + (a.at(i) == b.at(j) ? 0 : 1);
            row[j + 1] = std::min({previous[j + 1] + 1, row[j] + 1, substitution});
        }
        std::swap(previous, row);
    }
    return previous[b.size()];
}

QList<int> CommandMatcher::rankIndices(const QString &query, const std::vector<QStringList> &texts,
                                       const QStringList &keys, const QStringList &recent)
{
    QHash<QString, int> position;
    for (int i = 0; i < recent.size(); ++i)
        position.insert(recent.at(i), i); // a repeated key keeps its last index

    const int count = int(keys.size());
    QList<int> order;
    if (query.trimmed().isEmpty()) {
        order.resize(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return position.value(keys.at(a), kNotRecent) < position.value(keys.at(b), kNotRecent);
        });
        return order;
    }

    QList<double> total(count, 0.0);
    for (int i = 0; i < count; ++i) {
        std::optional<double> best;
        for (const QString &text : texts.at(size_t(i))) {
            const auto s = score(query, text);
            if (s && (!best || *s > *best))
                best = s;
        }
        if (!best)
            continue;
        double boost = 0.0;
        if (const auto it = position.constFind(keys.at(i)); it != position.constEnd())
            boost = (1.0 - double(*it) / double(recent.size())) * kRecencyLift;
        total[i] = *best + boost;
        order.append(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return total.at(a) > total.at(b); });
    return order;
}

} // namespace orvik
