#include "core/utils/money.h"

#include "core/utils/digits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvik {

namespace {

bool isDecimalInteger(const QString &s)
{
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

// "#,##0" grouping of the integer part; the number-format locale is never changed, so this is
// always ASCII digits with ",".
QString grouped(const QString &s)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString integer = dot < 0 ? s : s.left(dot);
    const QString rest = dot < 0 ? QString() : s.mid(dot);
    QString sign;
    if (integer.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        integer.remove(0, 1);
    }
    if (!isDecimalInteger(integer))
        return s;
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += integer.at(i);
    }
    return sign + out + rest;
}

} // namespace

bool isTypedGrouping(QChar c)
{
    const char16_t u = c.unicode();
    return u == u',' || u == 0x066C || u == 0x060C || u == u'\'' || c.isSpace() || u == 0x00A0 || u == 0x2009
        || u == 0x202F || isInvisibleMark(u);
}

QString formatAmount(double amount, int decimals)
{
    decimals = std::clamp(decimals, 0, 20);
    QString s = QString::number(amount, 'f', decimals);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString fraction = s.mid(dot + 1);
        if (std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == QLatin1Char('0'); }))
            s.truncate(dot);
    }
    // A value that rounds to zero is shown as "0", not "-0".
    if (s.startsWith(QLatin1Char('-'))
        && std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        s.remove(0, 1);
    return s;
}

QString formatMoney(bool persian, double amount, int decimals)
{
    QString s = grouped(formatAmount(amount, decimals));
    if (!persian)
        return s;
    s = faDigits(s);
    s.replace(QLatin1Char(','), QChar(0x066C));
    s.replace(QLatin1Char('.'), QChar(0x066B));
    return s;
}

QString formatPercent(bool persian, double fraction)
{
    const double scaled = fraction * 100;
    // std::round rounds halves away from zero.
    const QString number = std::isfinite(scaled) && std::fabs(scaled) < 9e18
        ? QString::number(static_cast<qint64>(std::round(scaled)))
        : QString::number(scaled, 'f', 0);
    if (persian)
        return faDigits(number) + QChar(0x066A);
    return number + QLatin1Char('%');
}

std::optional<double> parseAmount(const QString &text)
{
    QString s;
    for (QChar c : latinDigits(text)) {
        if (!isTypedGrouping(c))
            s += c;
    }
    s.replace(QChar(0x066B), QLatin1Char('.'));
    if (s.isEmpty())
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(s).hasMatch())
        return std::nullopt;
    const QByteArray latin = s.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

QString listSeparator(bool persian)
{
    return persian ? QStringLiteral("\u060C ") : QStringLiteral(" \u00B7 ");
}

QString joinParts(const QStringList &parts, bool persian)
{
    QStringList kept;
    for (const QString &p : parts) {
        if (!p.trimmed().isEmpty())
            kept.append(p);
    }
    return kept.join(listSeparator(persian));
}

} // namespace orvik
