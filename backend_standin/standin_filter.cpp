#include "standin_filter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace standin {

namespace {

void checkIdentifier(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(column).hasMatch())
        throw FilterError("invalid column name: " + column.toStdString());
}

QString path(const QString &column)
{
    return QStringLiteral("'$.\"") + column + QStringLiteral("\"'");
}

QString textExpr(const QString &column)
{
    if (column == QStringLiteral("id"))
        return QStringLiteral("id");
    const QString p = path(column);
    return QStringLiteral("(CASE json_type(data, %1) WHEN 'true' THEN 'true' WHEN 'false' THEN 'false' "
                          "ELSE json_extract(data, %1) END)")
        .arg(p);
}

qint64 timestampMicros(const QString &text)
{
    // Qt reads milliseconds only: the fraction (up to six digits) is carried by hand.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.(\\d{1,6}))?(.*)$"));
    const auto m = re.match(text.trimmed());
    QDateTime t;
    if (m.hasMatch()) {
        QString zone = m.captured(3);
        if (zone.isEmpty())
            zone = QStringLiteral("Z");
        QString base = m.captured(1);
        base.replace(QLatin1Char(' '), QLatin1Char('T'));
        t = QDateTime::fromString(base + zone, Qt::ISODate);
    }
    if (!t.isValid())
        throw FilterError("invalid input syntax for type timestamp with time zone: \"" + text.toStdString() + "\"");
    const qint64 micros = m.captured(2).leftJustified(6, QLatin1Char('0')).toLongLong();
    return t.toSecsSinceEpoch() * 1000000 + micros;
}

SqlFilter compare(const QString &column, const QString &sqlOp, const QString &value)
{
    if (column == QStringLiteral("updated_at"))
        return {QStringLiteral("updated_us ") + sqlOp + QStringLiteral(" ?"), {timestampMicros(value)}};
    bool isNum = false;
    const double num = value.toDouble(&isNum);
    const QString p = path(column);
    if (column == QStringLiteral("id") || !isNum)
        return {textExpr(column) + QLatin1Char(' ') + sqlOp + QStringLiteral(" ?"), {value}};
    // Numbers compare as numbers when the stored value is one, as text otherwise.
    return {QStringLiteral("(CASE WHEN json_type(data, %1) IN ('integer', 'real') THEN json_extract(data, %1) %2 ? "
                           "ELSE %3 %2 ? END)")
                .arg(p, sqlOp, textExpr(column)),
            {num, value}};
}

SqlFilter opFilter(const QString &column, QString expr)
{
    checkIdentifier(column);
    bool negate = false;
    if (expr.startsWith(QStringLiteral("not."))) {
        negate = true;
        expr = expr.mid(4);
    }
    const int dot = expr.indexOf(QLatin1Char('.'));
    if (dot < 0)
        throw FilterError("unknown filter: " + expr.toStdString());
    const QString op = expr.left(dot);
    const QString raw = expr.mid(dot + 1);
    SqlFilter f;
    static const QHash<QString, QString> ops{
        {QStringLiteral("eq"), QStringLiteral("=")}, {QStringLiteral("neq"), QStringLiteral("<>")},
        {QStringLiteral("gt"), QStringLiteral(">")}, {QStringLiteral("gte"), QStringLiteral(">=")},
        {QStringLiteral("lt"), QStringLiteral("<")}, {QStringLiteral("lte"), QStringLiteral("<=")}};
    if (ops.contains(op)) {
        f = compare(column, ops.value(op), unquote(raw));
    } else if (op == QStringLiteral("in")) {
        if (!raw.startsWith(QLatin1Char('(')) || !raw.endsWith(QLatin1Char(')')))
            throw FilterError("in needs a list in parentheses");
        const QStringList items = splitTopLevel(raw.mid(1, raw.size() - 2));
        QStringList parts;
        for (const QString &item : items) {
            const SqlFilter one = compare(column, QStringLiteral("="), unquote(item.trimmed()));
            parts << one.where;
            f.binds += one.binds;
        }
        f.where = parts.isEmpty() ? QStringLiteral("0")
                                  : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    } else if (op == QStringLiteral("is")) {
        const QString v = raw.toLower();
        const QString p = column == QStringLiteral("id") ? QString() : path(column);
        if (v == QStringLiteral("null"))
            f.where = column == QStringLiteral("id")
                ? QStringLiteral("id IS NULL")
                : QStringLiteral("COALESCE(json_type(data, %1), 'null') = 'null'").arg(p);
        else if (v == QStringLiteral("true") || v == QStringLiteral("false"))
            f.where = QStringLiteral("json_type(data, %1) = '%2'").arg(p, v);
        else
            throw FilterError("is accepts null, true or false");
    } else {
        throw FilterError("unknown operator: " + op.toStdString());
    }
    if (negate)
        f.where = QStringLiteral("NOT COALESCE(") + f.where + QStringLiteral(", 0)");
    return f;
}

} // namespace

QString unquote(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return value;
    QString out;
    for (int i = 1; i < value.size() - 1; ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() - 1)
            ++i;
        out += value[i];
    }
    return out;
}

QStringList splitTopLevel(const QString &text)
{
    QStringList out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            cur += c;
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                cur += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (quoted || depth != 0)
        throw FilterError("unbalanced quotes or parentheses");
    if (!cur.isEmpty() || !out.isEmpty())
        out << cur;
    return out;
}

SqlFilter columnFilter(const QString &column, const QString &expression)
{
    return opFilter(column, expression);
}

SqlFilter logicalFilter(QString body, bool isOr)
{
    body = body.trimmed();
    if (!body.startsWith(QLatin1Char('(')) || !body.endsWith(QLatin1Char(')')))
        throw FilterError("logical filter needs parentheses");
    SqlFilter out;
    QStringList parts;
    for (const QString &termRaw : splitTopLevel(body.mid(1, body.size() - 2))) {
        const QString term = termRaw.trimmed();
        SqlFilter one;
        bool negate = false;
        QString t = term;
        if (t.startsWith(QStringLiteral("not."))) {
            negate = true;
            t = t.mid(4);
        }
        if (t.startsWith(QStringLiteral("and(")))
            one = logicalFilter(t.mid(3), false);
        else if (t.startsWith(QStringLiteral("or(")))
            one = logicalFilter(t.mid(2), true);
        else {
            const int dot = t.indexOf(QLatin1Char('.'));
            if (dot <= 0)
                throw FilterError("bad term: " + t.toStdString());
            one = opFilter(t.left(dot), (negate ? QStringLiteral("not.") : QString()) + t.mid(dot + 1));
            negate = false;
        }
        if (negate)
            one.where = QStringLiteral("NOT COALESCE(") + one.where + QStringLiteral(", 0)");
        parts << QLatin1Char('(') + one.where + QLatin1Char(')');
        out.binds += one.binds;
    }
    if (parts.isEmpty())
        throw FilterError("empty logical filter");
    out.where = parts.join(isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    return out;
}

QString orderClause(const QString &order)
{
    QStringList terms;
    for (const QString &termRaw : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList bits = termRaw.trimmed().split(QLatin1Char('.'));
        const QString column = bits.value(0);
        checkIdentifier(column);
        QString expr = column == QStringLiteral("updated_at") ? QStringLiteral("updated_us") : textExpr(column);
        QString dir = QStringLiteral("ASC");
        QString nulls;
        for (int i = 1; i < bits.size(); ++i) {
            const QString b = bits[i].toLower();
            if (b == QStringLiteral("asc"))
                dir = QStringLiteral("ASC");
            else if (b == QStringLiteral("desc"))
                dir = QStringLiteral("DESC");
            else if (b == QStringLiteral("nullslast"))
                nulls = QStringLiteral(" NULLS LAST");
            else if (b == QStringLiteral("nullsfirst"))
                nulls = QStringLiteral(" NULLS FIRST");
            else
                throw FilterError("bad order term: " + termRaw.toStdString());
        }
        terms << expr + QLatin1Char(' ') + dir + nulls;
    }
    return terms.join(QStringLiteral(", "));
}

QStringList selectColumns(const QString &select)
{
    QStringList out;
    for (const QString &c : select.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString col = c.trimmed();
        if (col == QStringLiteral("*"))
            return {};
        checkIdentifier(col);
        out << col;
    }
    return out;
}

} // namespace standin
