#include "presentation/shared/kit/text_direction.h"

#include "core/utils/digits.h"

#include <QChar>
#include <QList>

namespace orvik {

namespace {

bool rightToLeftBlock(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

} // namespace

std::optional<Qt::LayoutDirection> ownTextDirection(const QString &text)
{
    int rtl = 0;
    int ltr = 0;
    std::optional<Qt::LayoutDirection> first;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        const Qt::LayoutDirection kind = rightToLeftBlock(c) ? Qt::RightToLeft : Qt::LeftToRight;
        (kind == Qt::RightToLeft ? rtl : ltr) += 1;
        if (!first)
            first = kind;
    }
    if (rtl > ltr)
        return Qt::RightToLeft;
    if (ltr > rtl)
        return Qt::LeftToRight;
    return first;
}

EditValue LatinDigitsFormatter::formatEditUpdate(const EditValue &, const EditValue &newValue)
{
    const QString converted = latinDigits(newValue.text);
    if (converted == newValue.text)
        return newValue;
    EditValue out = newValue;
    out.text = converted;
    return out;
}

} // namespace orvik
