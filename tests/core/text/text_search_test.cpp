#include "core/text/text_search.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvik;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int sign(int r)
{
    return (r > 0) - (r < 0);
}

} // namespace

TEST(NormalizeSearchText, FoldsVariantsAndSpellingsOntoOneKey)
{
    struct Case {
        const char *typed;
        const char *sameAs;
    };
    const Case cases[] = {
        // آ with a zero-width non-joiner, and ا written without it
        {"آرمان\u200Cپور", "ارمانپور"},
        // Arabic ي and ك fold onto the Persian ی and ک
        {"علي كريمي", "علیکریمی"},
        // harakat, superscript alef and tatweel are dropped
        {"مُحَمَّد", "محمد"},
        {"رحمـــان", "رحمان"},
        {"هٰذا", "هذا"},
        // hamza forms
        {"مؤمن", "مومن"},
        {"أحمد إسلامی", "احمداسلامی"},
        {"خانۀ", "خانه"},
        // title, point, hyphen and capitals
        {"Dr. Ali-Reza", "dralireza"},
        {"Smith & Sons (Dental) / Lab + Co, Ltd_x", "smithsonsdentallabcoltdx"},
        {"a\u2013b\u2014c·d،e", "abcde"},
        {"  Sara\t\nJones  ", "sarajones"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeSearchText(u(c.typed)), normalizeSearchText(u(c.sameAs))) << c.typed;
    // the key itself has no blanks and is lower case
    EXPECT_EQ(normalizeSearchText(u("Dr. Ali-Reza")), u("dralireza"));
}

TEST(NormalizeSearchText, KeepsWhatTheSearchKeyDoesNotFold)
{
    // ة and ٱ fold only in the sort key
    EXPECT_NE(normalizeSearchText(u("فاطمة")), normalizeSearchText(u("فاطمه")));
    EXPECT_NE(normalizeSearchText(u("ٱلله")), normalizeSearchText(u("الله")));
    // digits stay as typed
    EXPECT_EQ(normalizeSearchText(u("0912-123")), u("0912123"));
    EXPECT_EQ(normalizeSearchText(QString()), QString());
}

TEST(CollationKey, SortsNamesInPersianAlphabeticalOrder)
{
    const QStringList expected = {
        u("12"),    u("Amir"),  u("bahar"), u("ءلا"),   u("آرش"),   u("ابراهیم"), u("بابک"),
        u("پرویز"), u("تینا"),  u("جواد"),  u("چنگیز"), u("زهرا"),  u("ژاله"),    u("سارا"),
        u("کاوه"),  u("گلاره"), u("لیلا"),  u("هادی"),  u("یاسمن"),
    };
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(), CollatedLess{});
    EXPECT_EQ(shuffled, expected);
}

TEST(CollationKey, FoldsVariantsCaseAndPaddingButKeepsAlefMaddaApart)
{
    struct Case {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"علي", "علی", 0}, // Arabic ي sorts with the Persian ی
        {"كاظم", "کاظم", 0},     {"فاطمة", "فاطمه", 0}, // ة folds for sorting
        {"ٱمید", "امید", 0},     {"مُحَمَّد", "محمد", 0},   {"می\u200Cنا", "مینا", 0}, // joiners ignored
        {"  Sara  ", "sara", 0}, // trimmed and lower-cased
        {"SARA", "sara", 0},     {"آرش", "ارش", -1}, // آ has its own place, before ا
        {"ءلا", "آرش", -1},      {"ب", "پ", -1},        {"پ", "ت", -1},
        {"ز", "ژ", -1},          {"ژ", "س", -1},        {"ک", "گ", -1},
        {"گ", "ل", -1},          {"و", "ه", -1},        {"ه", "ی", -1},
        {"Zoe", "آرش", -1}, // Latin before Persian
        {"9", "a", -1},          {"a b", "ab", -1}, // the sort key keeps white space
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sign(compareCollated(u(c.a), u(c.b))), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareCollated(u(c.b), u(c.a))), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(CollationKey, MapsPersianLettersIntoThePrivateUseArea)
{
    EXPECT_EQ(collationKey(u("ءآای")), QString::fromUtf16(u"\uE000\uE001\uE002\uE021"));
    // a character outside the BMP keeps its surrogate pair, which sorts before the mapped letters
    const QString emoji = u("\U0001F600");
    EXPECT_EQ(collationKey(emoji), emoji);
    EXPECT_LT(compareCollated(emoji, u("ء")), 0);
}

TEST(BidiIsolation, WrapsOnceAndDropsEmptyText)
{
    const QChar fsi(0x2068), pdi(0x2069);
    struct Case {
        QString input;
        QString isolated;
    };
    const Case cases[] = {
        {QString(), QString()},
        {u("   "), QString()},
        {u("\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069"), QString()},
        {u("Ali"), fsi + u("Ali") + pdi},
        {u("  علی  "), fsi + u("علی") + pdi},
        // already isolated: wrapped once, not twice
        {fsi + u("Ali") + pdi, fsi + u("Ali") + pdi},
        {u("\u2066 0912 \u2069"), fsi + u("0912") + pdi},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isolatedText(c.input), c.isolated) << c.input.toStdString();
    EXPECT_EQ(withoutBidiControls(u("a\u202Eb\u2067c")), u("abc"));
    // direction marks are not isolation controls and stay
    EXPECT_EQ(withoutBidiControls(u("\u200Fa")), u("\u200Fa"));
}
