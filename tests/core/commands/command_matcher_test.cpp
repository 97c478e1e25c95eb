#include "core/commands/command_matcher.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Entry {
    QString key;
    QStringList texts;
};

QStringList keysOf(const QList<Entry> &entries)
{
    QStringList keys;
    for (const Entry &e : entries)
        keys.append(e.key);
    return keys;
}

QList<Entry> rank(const QString &query, const QList<Entry> &items, const QStringList &recent = {})
{
    return CommandMatcher::rank<Entry>(
        query, items, [](const Entry &e) { return e.texts; }, [](const Entry &e) { return e.key; }, recent);
}

} // namespace

TEST(CommandMatcher, ScoresEachRuleAsDocumented)
{
    struct Case {
        const char *query;
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"pat", "Patients", 0.88}, // prefix, length penalty 0.02
        {"cal", "Open calendar", 0.78}, // word prefix, half the penalty
        {"ent", "New patient", 0.6104}, // contained at index 8
        {"pnt", "Patients", 0.5}, // subsequence, one adjacent of two, at the start
        {"calender", "Calendar", 0.43}, // one edit of two allowed
        {"perscription", "Prescriptions", 0.26}, // the word's first twelve letters within two edits
        {"clnder", "Calendar", std::nullopt}, // six letters allow one edit only
        {"rx", "Prescriptions", std::nullopt}, // short queries get no typo tolerance
        {"  Patients ", "patients", 1.0}, // trimmed and case-folded before comparing
        {"   ", "Anything", 0.0}, // blank query fits everything
        {"pat", "   ", std::nullopt}, // blank text fits nothing
        {"بیمار", "بیماران", 0.892}, // Persian prefix
        {"يك", "یک", std::nullopt}, // letter variants are not folded
        {"patiant", "New patients list", 0.38}, // a typo in a later word, against its first letters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.text);
        const auto got = CommandMatcher::score(QString::fromUtf8(c.query), QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-9);
        }
    }
}

TEST(CommandMatcher, ContainedLateInALongTextStillMatchesBelowZero)
{
    const QString text = QString(90, QLatin1Char('x')) + QStringLiteral("abc");
    const auto got = CommandMatcher::score(QStringLiteral("abc"), text);
    ASSERT_TRUE(got.has_value());
    EXPECT_LT(*got, 0.0);
}

TEST(CommandMatcher, SubsequenceBonusNeedsAWordStart)
{
    // No adjacent pair in either; only the first gets the bonus, its "p" following a hyphen.
    EXPECT_NEAR(*CommandMatcher::score(QStringLiteral("ps"), QStringLiteral("a-p1s")), 0.45, 1e-9);
    EXPECT_NEAR(*CommandMatcher::score(QStringLiteral("ps"), QStringLiteral("ap1s")), 0.4, 1e-9);
}

TEST(CommandMatcher, EditDistance)
{
    EXPECT_EQ(CommandMatcher::editDistance(QString(), QStringLiteral("abc")), 3);
    EXPECT_EQ(CommandMatcher::editDistance(QStringLiteral("abcd"), QString()), 4);
    EXPECT_EQ(CommandMatcher::editDistance(QStringLiteral("same"), QStringLiteral("same")), 0);
    EXPECT_EQ(CommandMatcher::editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    EXPECT_EQ(CommandMatcher::editDistance(QStringLiteral("flaw"), QStringLiteral("lawn")), 2);
}

TEST(CommandMatcher, RanksByScoreThenRecencyKeepingTiesInOrder)
{
    const QList<Entry> items{
        {QStringLiteral("rx"), {QStringLiteral("Prescriptions"), QStringLiteral("rx drugs")}},
        {QStringLiteral("patients"), {QStringLiteral("Patients")}},
        {QStringLiteral("new_patient"), {QStringLiteral("New patient")}},
        {QStringLiteral("calendar"), {QStringLiteral("Open calendar")}},
        {QStringLiteral("patients2"), {QStringLiteral("Patients")}},
    };
    // Best over an item's texts: "rx" fits its keyword exactly; the other items do not fit.
    EXPECT_EQ(keysOf(rank(QStringLiteral("rx"), items)), (QStringList{QStringLiteral("rx")}));
    // Equal totals keep the given order.
    EXPECT_EQ(keysOf(rank(QStringLiteral("pat"), items)),
              (QStringList{QStringLiteral("patients"), QStringLiteral("patients2"), QStringLiteral("new_patient")}));
    // A recent key lifts an equal score above its twin.
    EXPECT_EQ(keysOf(rank(QStringLiteral("pat"), items, {QStringLiteral("patients2")})),
              (QStringList{QStringLiteral("patients2"), QStringLiteral("patients"), QStringLiteral("new_patient")}));
}

TEST(CommandMatcher, RecencyBoostScalesWithPosition)
{
    // Four recent keys: position 0 gains 0.08, position 3 gains 0.02, others nothing. Scores here
    // differ by less than those boosts, so the boost decides the order.
    const QList<Entry> items{
        {QStringLiteral("plain"), {QStringLiteral("Patients")}}, // 0.88
        {QStringLiteral("third"), {QStringLiteral("Patients l")}}, // 0.872 + 0.02
        {QStringLiteral("first"), {QStringLiteral("Patients archive x")}} // 0.84 + 0.08 = 0.92
    };
    const QStringList recent{QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("third")};
    EXPECT_EQ(keysOf(rank(QStringLiteral("pat"), items, recent)),
              (QStringList{QStringLiteral("first"), QStringLiteral("third"), QStringLiteral("plain")}));
}

TEST(CommandMatcher, EmptyQueryKeepsEverythingRecentFirst)
{
    const QList<Entry> items{
        {QStringLiteral("a"), {QStringLiteral("Alpha")}},
        {QStringLiteral("b"), {QStringLiteral("Beta")}},
        {QStringLiteral("c"), {QStringLiteral("Gamma")}},
        {QStringLiteral("d"), {QStringLiteral("Delta")}},
    };
    // "c" is listed twice and keeps its last index (2), so "d" (1) comes before it.
    const QStringList recent{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("c")};
    EXPECT_EQ(keysOf(rank(QStringLiteral("   "), items, recent)),
              (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(keysOf(rank(QString(), items)),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}
