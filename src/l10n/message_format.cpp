#include "l10n/message_format.h"

#include "core/utils/digits.h"

#include <cmath>

namespace orvik {

namespace {

QString groupThousands(const QString &digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separator);
        out.append(digits.at(i));
    }
    return out;
}

} // namespace

QString formatNumber(MessageLanguage lang, double value)
{
    if (!std::isfinite(value))
        return lang == MessageLanguage::fa ? QStringLiteral("ناعدد") : QStringLiteral("NaN");
    // at most three fraction digits, trailing zeros dropped
    QString fixed = QString::number(std::fabs(value), 'f', 3);
    const bool negative = value < 0 && fixed != QLatin1String("0.000");
    while (fixed.endsWith(QLatin1Char('0')))
        fixed.chop(1);
    if (fixed.endsWith(QLatin1Char('.')))
        fixed.chop(1);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    const QString fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
    const bool fa = lang == MessageLanguage::fa;
    QString text = groupThousands(whole, fa ? QChar(0x066C) : QLatin1Char(','));
    if (!fraction.isEmpty())
        text += (fa ? QChar(0x066B) : QLatin1Char('.')) + fraction;
    if (fa)
        text = faDigits(text);
    if (negative)
        text.prepend(fa ? QStringLiteral("\u200E\u2212") : QStringLiteral("-"));
    return text;
}

QString formatCount(MessageLanguage lang, qint64 value)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    const bool fa = lang == MessageLanguage::fa;
    QString text = groupThousands(digits, fa ? QChar(0x066C) : QLatin1Char(','));
    if (fa)
        text = faDigits(text);
    if (value < 0)
        text.prepend(fa ? QStringLiteral("\u200E\u2212") : QStringLiteral("-"));
    return text;
}

QString pluralOf(MessageLanguage, double n, const PluralForms &forms)
{
    if (n == 0 && forms.zero)
        return *forms.zero;
    // English "one" is exactly 1; Persian's also holds 0, which the one forms would misstate.
    if (n == 1 && forms.one)
        return *forms.one;
    return forms.other;
}

} // namespace orvik
