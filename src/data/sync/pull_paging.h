#pragma once

#include <QDateTime>
#include <QString>

namespace orvik {

// A filter value inside double quotes, backslashes doubled and quotes escaped.
QString quoteFilterValue(const QString &text);
// The keyset condition of the pages after the first: rows after (updatedAt, id).
QString keysetOrBody(const QString &updatedAtText, const QString &idText);
// The first page's lower bound: "gte." and the time in UTC with milliseconds (microseconds when
// they are not zero) and a final Z.
QString pullStartFilter(const QDateTime &start, qint64 extraMicros = 0);

} // namespace orvik
