#include "core/utils/color_hex.h"
#include "core/utils/csv.h"
#include "core/utils/json_extract.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(Csv, DetectsTheDelimiterOfTheFirstLine)
{
    const struct {
        const char *text;
        char expected;
    } rows[] = {
        {"a;b;c,d\n1,2,3,4,5", ';'},
        {"a,b;c", ','},
        {"name\tphone\tnote", '\t'},
        {"a|b|c", '|'},
        {"single", ','},
        {"\"x;y;z\",b\nq;q;q", ','}, // quoted delimiters and later lines do not count
        {"", ','},
    };
    for (const auto &row : rows)
        EXPECT_EQ(detectCsvDelimiter(QString::fromUtf8(row.text)), QLatin1Char(row.expected)) << row.text;
    EXPECT_EQ(detectCsvDelimiter(QStringLiteral("\uFEFFa;b")), QLatin1Char(';'));
}

TEST(Csv, ReadsQuotesLineBreaksAndBlankRows)
{
    const QString text = QStringLiteral("\uFEFFname;note;phone\r\n"
                                        "\"Sara\";\"a;b\nc \"\"q\"\"\";0912\r\n"
                                        "\n"
                                        " ; ;\n"
                                        "Ali;;\r"
                                        "Reza;x\"y\"z;  09  \n"
                                        "last;row");
    const QList<QStringList> rows = parseCsv(text);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("name"), QStringLiteral("note"), QStringLiteral("phone")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("Sara"), QStringLiteral("a;b\nc \"q\""), QStringLiteral("0912")}));
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("Ali"), QString(), QString()}));
    EXPECT_EQ(rows[3], (QStringList{QStringLiteral("Reza"), QStringLiteral("xyz"), QStringLiteral("  09  ")}));
    EXPECT_EQ(rows[4], (QStringList{QStringLiteral("last"), QStringLiteral("row")}));

    EXPECT_TRUE(parseCsv(QString()).isEmpty());
    EXPECT_TRUE(parseCsv(QStringLiteral("\uFEFF")).isEmpty());
    // The same rows whatever the line end.
    const auto lf = parseCsv(QStringLiteral("a,b\nc,d\n"));
    EXPECT_EQ(parseCsv(QStringLiteral("a,b\r\nc,d\r\n")), lf);
    EXPECT_EQ(parseCsv(QStringLiteral("a,b\rc,d")), lf);
    // An unterminated quote runs to the end.
    EXPECT_EQ(parseCsv(QStringLiteral("a,\"b\nc")), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b\nc")}}));
}

TEST(JsonExtraction, FindsTheFirstBalancedObject)
{
    EXPECT_EQ(extractBalancedJsonObject(QStringLiteral("Here you go:\n{\"a\": {\"b\": 1}} and more {\"c\":2}")),
              QStringLiteral("{\"a\": {\"b\": 1}}"));
    EXPECT_EQ(extractBalancedJsonObject(QStringLiteral("x {\"t\": \"a } \\\" { b\"} y")),
              QStringLiteral("{\"t\": \"a } \\\" { b\"}"));
    EXPECT_EQ(extractBalancedJsonObject(QStringLiteral("no object here")), std::nullopt);
}

TEST(JsonExtraction, RepairsCutOffAnswers)
{
    const struct {
        const char *text;
        std::optional<QString> expected;
    } rows[] = {
        {"{\"a\": 1, \"b\": \"cut in the mid", QStringLiteral("{\"a\": 1}")},
        {"{\"a\": 1, \"ke", QStringLiteral("{\"a\": 1}")},
        {"{\"a\": {\"b\": 2, \"c\": \"x", QStringLiteral("{\"a\": {\"b\": 2}}")},
        {"{\"a\": 1, \"b\": [1, 2]  ", QStringLiteral("{\"a\": 1, \"b\": [1, 2]}")},
        {"{\"a\": [1, 2", QStringLiteral("{\"a\": [1, 2}")}, // arrays stay open for the decoder to judge
        {"{", std::nullopt},
        {"{\"", std::nullopt},
        {"{  \"only\": \"val", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(extractBalancedJsonObject(QString::fromUtf8(row.text)), row.expected) << row.text;
}

TEST(ColorHex, ReadsAndWrites)
{
    const auto opaque = colorFromHex(QStringLiteral("#1a2B3c"));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->rgba(), 0xFF1A2B3Cu);
    EXPECT_EQ(colorToHex(*opaque), QStringLiteral("#1A2B3C"));
    EXPECT_EQ(colorFromHex(QStringLiteral(" 1A2B3C "))->rgba(), 0xFF1A2B3Cu);
    EXPECT_EQ(colorFromHex(QStringLiteral("801A2B3C"))->rgba(), 0x801A2B3Cu);
    EXPECT_EQ(colorToHex(*colorFromHex(QStringLiteral("801A2B3C"))), QStringLiteral("#1A2B3C"));
    for (const char *bad : {"#FFF", "GGGGGG", "#12345", "", "##123456", "12 456", "+12345"})
        EXPECT_FALSE(colorFromHex(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(colorFromHex(std::optional<QString>()));
}
