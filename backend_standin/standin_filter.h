#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace standin {

// A filter, order or select text the REST layer cannot read (answered as PGRST100).
class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PostgREST's query texts turned into SQL over the JSON row store: column names are checked
// identifiers, every value is a bound parameter.
struct SqlFilter {
    QString where;
    QVariantList binds;
};

// One column filter: `column=op.value` (op eq, neq, gt, gte, lt, lte, in, is; optionally not.).
SqlFilter columnFilter(const QString &column, const QString &expression);
// The body of or=(…) / and=(…): terms joined by commas, nested and(…)/or(…), quoted values.
SqlFilter logicalFilter(QString body, bool isOr);
// order=col.asc.nullslast,col2.desc
QString orderClause(const QString &order);
// select=* or a comma-separated list of columns; empty means every column.
QStringList selectColumns(const QString &select);
// Splits at commas outside parentheses and quotes.
QStringList splitTopLevel(const QString &text);
QString unquote(const QString &value);

} // namespace standin
