#include "core/utils/phone.h"

#include "core/utils/digits.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace orvik {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isPhoneSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')')
        || c == QLatin1Char('.');
}

// An optional leading "+", then one or more digits, blanks, "-", "(", ")" or ".".
bool isPhoneText(const QString &t)
{
    qsizetype i = t.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i)) && !isPhoneSeparator(t.at(i)))
            return false;
    }
    return true;
}

bool isIranLandline(const QString &d)
{
    static const QRegularExpression re(QStringLiteral("^0[1-8][0-9]{9}$"));
    return re.match(d).hasMatch();
}

bool isIranMobile(const QString &d)
{
    static const QRegularExpression re(QStringLiteral("^09[0-9]{9}$"));
    return re.match(d).hasMatch();
}

QString joinGroups(const QString &prefix, const QString &d, std::initializer_list<int> cuts)
{
    QString out = prefix;
    int from = 0;
    for (int cut : cuts) {
        out += d.mid(from, cut - from) + QLatin1Char(' ');
        from = cut;
    }
    return out + d.mid(from);
}

std::optional<QString> groupedForm(const QString &t, bool daroNational)
{
    const QString d = digitsOnly(t);
    std::optional<QString> international;
    if (t.startsWith(QLatin1Char('+')))
        international = d;
    else if (d.startsWith(QStringLiteral("00")))
        international = d.mid(2);

    if (international) {
        const QString &n = *international;
        if (n.size() == 12 && n.startsWith(QStringLiteral("98"))) {
            const QString r = n.mid(2);
            if (r.startsWith(QLatin1Char('9')))
                return joinGroups(QStringLiteral("+98 "), r, {3, 6});
            if (isIranLandline(QLatin1Char('0') + r))
                return joinGroups(QStringLiteral("+98 "), r, {2, 6});
            return std::nullopt;
        }
        if (n.size() == 11 && n.startsWith(QLatin1Char('1'))) {
            const QString r = n.mid(1);
            const auto digit = [&](int i) { return r.at(i).unicode() - u'0'; };
            if (digit(0) >= 2 && digit(3) >= 2)
                return joinGroups(QStringLiteral("+1 "), r, {3, 6});
        }
        return std::nullopt;
    }
    if (!daroNational)
        return std::nullopt;
    if (isIranMobile(d))
        return joinGroups(QString(), d, {4, 7});
    if (isIranLandline(d))
        return joinGroups(QString(), d, {3, 7});
    return std::nullopt;
}

QList<qsizetype> groupSizes(const QString &text)
{
    const bool plus = text.startsWith(QLatin1Char('+'));
    const QString body = plus ? text.mid(1) : text;
    QStringList pieces;
    QString current;
    for (QChar c : body) {
        if (isPhoneSeparator(c)) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    if (!plus && !pieces.isEmpty() && pieces.first().size() > 5 && pieces.first().startsWith(QStringLiteral("00")))
        pieces.first().remove(0, 2);
    QList<qsizetype> sizes;
    for (const QString &p : pieces)
        sizes.append(p.size());
    return sizes;
}

} // namespace

std::optional<QString> storedPhone(const QString &text)
{
    const QString s = latinDigits(removeInvisibleMarks(text)).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

QString phoneKey(const QString &text)
{
    const QString d = digitsOnly(text);
    if (d.size() == 14 && d.startsWith(QStringLiteral("0098")))
        return QLatin1Char('0') + d.mid(4);
    if (d.size() == 12 && d.startsWith(QStringLiteral("98")))
        return QLatin1Char('0') + d.mid(2);
    return d;
}

std::optional<PhoneProblem> phoneProblem(const QString &text)
{
    const QString t = latinDigits(removeInvisibleMarks(text)).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!isPhoneText(t))
        return PhoneProblem::invalid;
    const QString d = digitsOnly(t);
    if (d.size() < 7 || d.size() > 15)
        return PhoneProblem::invalid;
    if (d.startsWith(QStringLiteral("09")) && d.size() != 11)
        return PhoneProblem::daroMobileLength;
    return std::nullopt;
}

QString displayPhone(const QString &text, bool daroNational)
{
    const QString t = latinDigits(text).trimmed();
    if (!isPhoneText(t))
        return text;
    const std::optional<QString> g = groupedForm(t, daroNational);
    if (!g)
        return text;
    if (!std::any_of(t.begin(), t.end(), isPhoneSeparator))
        return *g;
    return groupSizes(t) == groupSizes(*g) ? *g : text;
}

QString isolatedPhone(const QString &text, bool daroNational)
{
    return QChar(0x2066) + displayPhone(text, daroNational) + QChar(0x2069);
}

} // namespace orvik
