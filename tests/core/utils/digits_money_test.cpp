#include "core/utils/digits.h"
#include "core/utils/money.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvik;

TEST(Digits, ConvertBetweenScripts)
{
    EXPECT_EQ(latinDigits(QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹")), QStringLiteral("09123456789"));
    EXPECT_EQ(latinDigits(QStringLiteral("٠٩١٢٣٤٥٦٧٨٩")), QStringLiteral("09123456789"));
    EXPECT_EQ(latinDigits(QStringLiteral("ab ۱۲-x")), QStringLiteral("ab 12-x"));
    EXPECT_EQ(faDigits(QStringLiteral("12:30")), QStringLiteral("۱۲:۳۰"));
    EXPECT_EQ(faDigits(QStringLiteral("٣ and 4")), QStringLiteral("٣ and ۴")); // Arabic-Indic stays
    EXPECT_EQ(digitsOnly(QStringLiteral("+98 (۹۱۲) 345\u200E")), QStringLiteral("98912345"));
    EXPECT_EQ(digitsOnly(QString()), QString());
}

TEST(Money, FormatsAmountsInBothLanguages)
{
    const struct {
        double amount;
        int decimals;
        const char *en;
        const char16_t *fa;
    } rows[] = {
        {12.5, 2, "12.50", u"۱۲٫۵۰"},    {12.0, 2, "12", u"۱۲"},
        {12.345, 0, "12", u"۱۲"},        {1234567.5, 2, "1,234,567.50", u"۱٬۲۳۴٬۵۶۷٫۵۰"},
        {-1234, 2, "-1,234", u"-۱٬۲۳۴"}, {999, 2, "999", u"۹۹۹"},
        {1000, 0, "1,000", u"۱٬۰۰۰"},    {-0.001, 2, "0", u"۰"}, // rounds to zero: no "-0"
        {0.05, 1, "0.1", u"۰٫۱"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(formatMoney(false, row.amount, row.decimals), QString::fromUtf8(row.en)) << row.en;
        EXPECT_EQ(formatMoney(true, row.amount, row.decimals), QString::fromUtf16(row.fa)) << row.en;
    }
    EXPECT_EQ(formatAmount(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(formatAmount(1234567.5), QStringLiteral("1234567.50"));
    EXPECT_EQ(formatMoney(false, std::numeric_limits<double>::infinity()), QStringLiteral("inf"));
}

TEST(Money, FormatsPercentages)
{
    EXPECT_EQ(formatPercent(false, 0.125), QStringLiteral("13%"));
    EXPECT_EQ(formatPercent(true, 0.5), QStringLiteral("۵۰٪"));
    EXPECT_EQ(formatPercent(false, -0.125), QStringLiteral("-13%")); // halves away from zero
    EXPECT_EQ(formatPercent(false, 0.0), QStringLiteral("0%"));
}

TEST(Money, ParsesTypedAmounts)
{
    const struct {
        const char16_t *text;
        std::optional<double> expected;
    } rows[] = {
        {u"۱٬۲۳۴٫۵", 1234.5},
        {u"1,234.50", 1234.5},
        {u" 1 234 ", 1234},
        {u"\u200F۵۰۰\u200F", 500},
        {u"-12.5", -12.5},
        {u"1e3", 1000},
        {u"٣٠٠", 300},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"12a", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"-", std::nullopt},
        {u"NaN", std::nullopt},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(parseAmount(text), row.expected) << text.toStdString();
    }
}

TEST(Money, JoinsPresentParts)
{
    const QStringList parts{QString(), QStringLiteral("  "), QStringLiteral("A"), QStringLiteral(" B")};
    EXPECT_EQ(joinParts(parts, false), QStringLiteral("A ·  B"));
    EXPECT_EQ(joinParts(parts, true), QStringLiteral("A، ") + QStringLiteral(" B"));
    EXPECT_EQ(joinParts({}, false), QString());
}
