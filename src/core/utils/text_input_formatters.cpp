#include "core/utils/text_input_formatters.h"

#include "core/utils/digits.h"

#include <algorithm>

namespace orvik {

int codePointCount(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

EditValue CodePointLimitFormatter::format(const EditValue &oldValue, const EditValue &newValue) const
{
    if (codePointCount(newValue.text) <= limit_)
        return newValue;
    if (codePointCount(oldValue.text) == limit_ && oldValue.selectionCollapsed())
        return oldValue;

    qsizetype cut = 0;
    for (int points = 0; points < limit_ && cut < newValue.text.size(); ++points) {
        if (newValue.text.at(cut).isHighSurrogate() && cut + 1 < newValue.text.size()
            && newValue.text.at(cut + 1).isLowSurrogate())
            cut += 2;
        else
            cut += 1;
    }
    EditValue out = newValue;
    out.text = newValue.text.left(cut);
    const int length = static_cast<int>(out.text.size());
    out.selectionBase = std::clamp(newValue.selectionBase, -1, length);
    out.selectionExtent = std::clamp(newValue.selectionExtent, -1, length);
    if (newValue.composingStart == newValue.composingEnd || newValue.composingStart >= length) {
        out.composingStart = -1;
        out.composingEnd = -1;
    } else {
        out.composingEnd = std::min(newValue.composingEnd, length);
    }
    return out;
}

EditValue InviteCodeFormatter::format(const EditValue &, const EditValue &newValue) const
{
    QString text = latinDigits(newValue.text);
    for (QChar &c : text) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(static_cast<char16_t>(c.unicode() - u'a' + u'A'));
    }
    if (text == newValue.text)
        return newValue;
    EditValue out = newValue;
    out.text = text;
    return out;
}

} // namespace orvik
