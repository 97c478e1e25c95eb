#include "core/utils/digits.h"

namespace orvik {

QString latinDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

QString faDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(static_cast<char16_t>(0x06F0 + (u - u'0')));
    }
    return out;
}

QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : latinDigits(text)) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out += c;
    }
    return out;
}

bool isInvisibleMark(char16_t c)
{
    return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0xFEFF;
}

QString removeInvisibleMarks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isInvisibleMark(c.unicode()))
            out += c;
    }
    return out;
}

} // namespace orvik
