#include "core/utils/csv.h"

#include <algorithm>
#include <array>

namespace orvik {

QString stripBom(const QString &text)
{
    if (text.startsWith(QChar(0xFEFF)))
        return text.mid(1);
    return text;
}

QChar detectCsvDelimiter(const QString &text)
{
    const QString s = stripBom(text);
    static const std::array<QChar, 4> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')};
    std::array<int, 4> counts{};
    bool quoted = false;
    for (QChar c : s) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            break;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (c == candidates[i])
                ++counts[i];
        }
    }
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

QList<QStringList> parseCsv(const QString &text)
{
    const QString s = stripBom(text);
    QList<QStringList> rows;
    if (s.isEmpty())
        return rows;
    const QChar delimiter = detectCsvDelimiter(s);

    QString field;
    QStringList row;
    bool quoted = false;
    auto endField = [&] {
        row.append(field);
        field.clear();
    };
    auto endRow = [&] {
        endField();
        const bool blank = std::all_of(row.begin(), row.end(), [](const QString &f) { return f.trimmed().isEmpty(); });
        if (!blank)
            rows.append(row);
        row.clear();
    };

    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && s.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\r') && i + 1 < n && s.at(i + 1) == QLatin1Char('\n')) {
            // the line feed that follows ends the row
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endRow();
        } else if (c == delimiter) {
            endField();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

} // namespace orvik
