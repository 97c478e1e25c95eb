#include "core/json/ordered_json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvik;

TEST(OrderedJson, WritesMembersInInsertionOrderWithRealsAndIntegersApart)
{
    json::Object o;
    o.insert(QStringLiteral("zeta"), 1);
    o.insert(QStringLiteral("alpha"), 150.0);
    o.insert(QStringLiteral("mid"), json::Array{true, nullptr, -0.25, QStringLiteral("x")});
    o.insert(QStringLiteral("nested"), json::Object{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 12.5}});
    o.insert(QStringLiteral("zeta"), 3); // replaced in place, keeps its position
    EXPECT_EQ(json::write(o),
              QStringLiteral(R"({"zeta":3,"alpha":150.0,"mid":[true,null,-0.25,"x"],"nested":{"b":2,"a":12.5}})"));
}

TEST(OrderedJson, NumberForms)
{
    const struct {
        json::Value value;
        const char *text;
    } rows[] = {
        {0, "0"},
        {-42, "-42"},
        {9007199254740993LL, "9007199254740993"},
        {0.0, "0.0"},
        {1234567.0, "1234567.0"},
        {0.1, "0.1"},
        {1.5e-7, "1.5e-07"},
        {std::nan(""), "null"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.value.toJson(), QString::fromUtf8(row.text)) << row.text;
}

TEST(OrderedJson, EscapesTextLikeJson)
{
    const json::Value v(QStringLiteral("a\"b\\c\nd\te\u0001 سلام /"));
    EXPECT_EQ(v.toJson(), QStringLiteral("\"a\\\"b\\\\c\\nd\\te\\u0001 سلام /\""));
    const auto back = json::parse(v.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toString(), v.toString());
}

TEST(OrderedJson, ParsesKeepingOrderAndNumberKinds)
{
    const QString text =
        QStringLiteral(R"( {"b": 1, "a": [1.0, 2, -3e2, "\u00e9\ud83d\ude00"], "c": {"y": null, "x": false}} )");
    const auto v = json::parse(text);
    ASSERT_TRUE(v && v->isObject());
    const json::Object &o = v->toObject();
    EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(o[QStringLiteral("b")].isInteger());
    const json::Array &a = o[QStringLiteral("a")].toArray();
    EXPECT_TRUE(a.at(0).isReal());
    EXPECT_TRUE(a.at(1).isInteger());
    EXPECT_DOUBLE_EQ(a.at(2).toDouble(), -300.0);
    EXPECT_EQ(a.at(3).toString(), QStringLiteral("\u00e9\U0001F600"));
    EXPECT_EQ(o[QStringLiteral("c")].toObject().keys(), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    // Round trip keeps the text's order and the real's fraction.
    EXPECT_EQ(v->toJson(), QStringLiteral(R"({"b":1,"a":[1.0,2,-300.0,"é😀"],"c":{"y":null,"x":false}})"));
}

TEST(OrderedJson, MalformedTextIsRefusedWithAReason)
{
    const char *bad[] = {"",       "{",    "{\"a\":}", "[1,]",    "{\"a\" 1}", "01",    "1.",
                         "\"open", "{} x", "tru",      "\"\\x\"", "{'a':1}",   "[1 2]", "\"tab\there\""};
    for (const char *text : bad) {
        QString error;
        EXPECT_FALSE(json::parse(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Deep nesting is refused rather than overflowing the stack.
    EXPECT_FALSE(json::parse(QString(100000, QLatin1Char('['))));
}

TEST(OrderedJson, TypedReadsFallBackOnOtherTypes)
{
    const json::Value s(QStringLiteral("7"));
    EXPECT_EQ(s.toInteger(-1), -1);
    EXPECT_TRUE(s.toArray().isEmpty());
    EXPECT_TRUE(s.toObject().isEmpty());
    EXPECT_EQ(json::Value(7.0).toInteger(), 7);
    EXPECT_EQ(json::Value(7.5).toInteger(-1), -1);
    EXPECT_EQ(json::Value(3).textForm(), QStringLiteral("3"));
    EXPECT_EQ(s.textForm(), QStringLiteral("7"));
    json::Object o{{QStringLiteral("a"), 1}};
    EXPECT_TRUE(o.value(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(o.remove(QStringLiteral("a")));
    EXPECT_EQ(json::Value(o).toJson(), QStringLiteral("{}"));
}
