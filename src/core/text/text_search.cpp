#include "core/text/text_search.h"

#include <QHash>

namespace orvik {

namespace {

bool isDroppedMark(char32_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640;
}

// Arabic forms folded for the search key; ة and ٱ keep their form there, آ folds.
char32_t foldForSearch(char32_t c)
{
    switch (c) {
    case 0x064A:
    case 0x0649:
    case 0x0626: return 0x06CC; // ي ى ئ -> ی
    case 0x0643: return 0x06A9; // ك -> ک
    case 0x0624: return 0x0648; // ؤ -> و
    case 0x06C0: return 0x0647; // ۀ -> ه
    case 0x0623:
    case 0x0625:
    case 0x0622: return 0x0627; // أ إ آ -> ا
    default: return c;
    }
}

// Arabic forms folded for the sort key; آ keeps its own place in the order.
char32_t foldForSort(char32_t c)
{
    switch (c) {
    case 0x064A:
    case 0x0649:
    case 0x0626: return 0x06CC;
    case 0x0643: return 0x06A9;
    case 0x0624: return 0x0648;
    case 0x06C0:
    case 0x0629: return 0x0647; // ۀ ة -> ه
    case 0x0623:
    case 0x0625:
    case 0x0671: return 0x0627; // أ إ ٱ -> ا
    default: return c;
    }
}

bool isSearchSeparator(char32_t c)
{
    switch (c) {
    case 0x200C:
    case '-':
    case 0x2013:
    case 0x2014:
    case '_':
    case '(':
    case ')':
    case 0x00B7:
    case '.':
    case ',':
    case 0x060C:
    case '&':
    case '/':
    case '+': return true;
    default: return QChar::isSpace(c);
    }
}

const QHash<char32_t, char32_t> &persianRank()
{
    static const QHash<char32_t, char32_t> rank = [] {
        static constexpr char32_t letters[] = {U'ء', U'آ', U'ا', U'ب', U'پ', U'ت', U'ث', U'ج', U'چ', U'ح', U'خ', U'د',
                                               U'ذ', U'ر', U'ز', U'ژ', U'س', U'ش', U'ص', U'ض', U'ط', U'ظ', U'ع', U'غ',
                                               U'ف', U'ق', U'ک', U'گ', U'ل', U'م', U'ن', U'و', U'ه', U'ی'};
        static_assert(std::size(letters) == 34);
        QHash<char32_t, char32_t> map;
        char32_t next = 0xE000;
        for (char32_t letter : letters)
            map.insert(letter, next++);
        return map;
    }();
    return rank;
}

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(static_cast<char16_t>(c)));
    }
}

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString normalizeSearchText(const QString &text)
{
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    for (char32_t c : lower.toUcs4()) {
        c = foldForSearch(c);
        if (isDroppedMark(c) || isSearchSeparator(c))
            continue;
        appendCodePoint(out, c);
    }
    return out;
}

QString collationKey(const QString &text)
{
    const QString lower = text.trimmed().toLower();
    const auto &rank = persianRank();
    QString out;
    out.reserve(lower.size());
    for (char32_t c : lower.toUcs4()) {
        if (isDroppedMark(c) || c == 0x200C || c == 0x200D)
            continue;
        c = foldForSort(c);
        appendCodePoint(out, rank.value(c, c));
    }
    return out;
}

int compareCollated(const QString &a, const QString &b)
{
    // QString::compare orders by UTF-16 code unit, which is what the private-use mapping relies on.
    return collationKey(a).compare(collationKey(b));
}

QString withoutBidiControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isBidiControl(c.unicode()))
            out.append(c);
    }
    return out.trimmed();
}

QString isolatedText(const QString &text)
{
    const QString clean = withoutBidiControls(text);
    if (clean.isEmpty())
        return {};
    return QChar(0x2068) + clean + QChar(0x2069);
}

} // namespace orvik
