#include "domain/ai/ai_findings.h"

#include "core/errors/ai_error.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

AiFinding finding(int tooth, const char *condition, std::optional<QString> surface, std::optional<double> confidence,
                  std::optional<AiBox> box = std::nullopt)
{
    AiFinding f;
    f.tooth = tooth;
    f.condition = QString::fromLatin1(condition);
    f.surface = std::move(surface);
    f.confidence = confidence;
    f.box = box;
    return f;
}

} // namespace

TEST(RadiographFindings, QuorumTable)
{
    const std::pair<int, int> table[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (const auto &[n, q] : table)
        EXPECT_EQ(aiReadQuorum(n), q) << n;
}

TEST(RadiographFindings, ConsensusKeepsCariesOnOneVoteAndOthersOnTwo)
{
    const QString D = QStringLiteral("D");
    const QList<QList<AiFinding>> passes{
        {finding(36, "CARIES", D, 0.6), finding(36, "COMPOSITE", QStringLiteral("O"), 0.9),
         finding(46, "CARIES", std::nullopt, 0.4)},
        {finding(36, "CARIES", D, 0.8), finding(36, "CARIES", QStringLiteral("M"), 0.95),
         finding(11, "CROWN", std::nullopt, std::nullopt)},
        {finding(36, "CARIES", QStringLiteral("M"), 0.7), finding(11, "CROWN", std::nullopt, 0.5)},
    };
    const QList<AiFinding> merged = mergeConsensus(passes, 3);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].tooth, 11);
    EXPECT_EQ(merged[0].votes, 2);
    EXPECT_EQ(merged[0].confidence, 0.5);
    EXPECT_EQ(merged[1].tooth, 36);
    EXPECT_EQ(merged[1].surface, QStringLiteral("M")); // the most confident of the three caries reports
    EXPECT_EQ(merged[1].votes, 3); // two reports in one pass vote once
    EXPECT_EQ(merged[1].passes, 3);
    EXPECT_EQ(merged[2].tooth, 46);
    EXPECT_EQ(merged[2].votes, 1);
}

TEST(RadiographFindings, EqualConfidencePrefersTheBoxedReport)
{
    const AiBox box{0.1, 0.2, 0.3, 0.4};
    const auto first = finding(21, "RCT", std::nullopt, 0.7);
    const auto boxed = finding(21, "RCT", std::nullopt, 0.7, box);
    EXPECT_EQ(mergeConsensus({{first}, {boxed}}, 2).at(0).box, box);
    EXPECT_EQ(mergeConsensus({{boxed}, {first}}, 2).at(0).box, box);
}

TEST(RadiographFindings, ParseNormalisesAndSkipsWhatItCannotChart)
{
    const QString answer = QStringLiteral(
        "Sure! {\"findings\":["
        "{\"tooth\":\"36\",\"condition\":\" caries \",\"surface\":\"d\",\"severity\":\" Moderate\",\"confidence\":1.7,"
        "\"box\":{\"x\":1.4,\"y\":0.2,\"w\":0.1,\"h\":0.1},\"note\":\"distal\"},"
        "{\"tooth\":19,\"condition\":\"CARIES\"},"
        "{\"tooth\":21,\"condition\":\"PLAQUE\"},"
        "{\"tooth\":46.9,\"condition\":\"BONE_LOSS\",\"surface\":\"X\",\"confidence\":-0.2,\"box\":{\"x\":0,\"y\":0,"
        "\"w\":0,\"h\":1}},"
        "{\"tooth\":11,\"condition\":\"CROWN\",\"confidence\":\"abc\"},"
        "\"not an object\"]} Hope that helps.");
    const QList<AiFinding> f = parseFindings(answer);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].tooth, 36);
    EXPECT_EQ(f[0].condition, QStringLiteral("CARIES"));
    EXPECT_EQ(f[0].surface, QStringLiteral("D"));
    EXPECT_EQ(f[0].severity, QStringLiteral("moderate"));
    EXPECT_EQ(f[0].confidence, 1.0);
    EXPECT_EQ(f[0].box, (AiBox{1.0, 0.2, 0.1, 0.1}));
    EXPECT_EQ(f[1].tooth, 46);
    EXPECT_FALSE(f[1].surface);
    EXPECT_EQ(f[1].confidence, 0.0);
    EXPECT_FALSE(f[1].box);
    EXPECT_FALSE(f[2].confidence);
}

TEST(RadiographFindings, UnreadableAnswersFail)
{
    for (const QString &answer :
         {QStringLiteral("no json"), QStringLiteral(R"({"findings":"none"})"), QStringLiteral("[]")}) {
        try {
            parseFindings(answer);
            ADD_FAILURE() << answer.toStdString();
        } catch (const AiAnalysisException &e) {
            EXPECT_EQ(e.kind(), AiErrorKind::unknown);
            EXPECT_EQ(e.message(), QStringLiteral("The AI reply could not be read."));
        }
    }
    // a tooth that is no finite number spoils the answer instead of reaching an integer conversion
    EXPECT_THROW(parseFindings(QStringLiteral(R"({"findings":[{"tooth":"inf","condition":"CARIES"}]})")), AppException);
    // a huge finite tooth is merely no tooth
    EXPECT_TRUE(parseFindings(QStringLiteral(R"({"findings":[{"tooth":1e300,"condition":"CARIES"}]})")).isEmpty());
}

TEST(RadiographFindings, EncodeDecodeRoundTripsAndDecodeNeverThrows)
{
    AiFinding f = finding(36, "CARIES", QStringLiteral("D"), 0.8, AiBox{0.1, 0.2, 0.05, 0.07});
    f.severity = QStringLiteral("mild");
    f.note = QStringLiteral("پوسیدگی");
    f.votes = 2;
    f.passes = 3;
    const AiFinding plain = finding(11, "CROWN", std::nullopt, std::nullopt);
    const QString text = encodeAiFindings({f, plain});
    EXPECT_EQ(
        text,
        QStringLiteral(
            R"({"findings":[{"tooth":36,"condition":"CARIES","surface":"D","severity":"mild","confidence":0.8,"note":"پوسیدگی",)"
            R"("box":{"x":0.1,"y":0.2,"w":0.05,"h":0.07},"votes":2,"passes":3},{"tooth":11,"condition":"CROWN"}]})"));
    EXPECT_EQ(decodeAiFindings(text), (QList<AiFinding>{f, plain}));

    for (const char *bad : {"", "  ", "not json", "{}", R"({"findings":3})",
                            R"({"findings":[{"tooth":36,"condition":"X","votes":"nan"}]})"})
        EXPECT_TRUE(decodeAiFindings(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_TRUE(decodeAiFindings(std::nullopt).isEmpty());
}

TEST(RadiographFindings, PromptAddsContextAndLanguageOnlyWhenGiven)
{
    const QString base = radiographInstructionText();
    EXPECT_TRUE(base.startsWith(QStringLiteral("You are an expert dental radiologist AI.")));
    EXPECT_TRUE(base.contains(
        QStringLiteral("Use FDI tooth numbering. Do not invent findings that are not actually visible.")));
    EXPECT_EQ(radiographPrompt(QStringLiteral("   "), QStringLiteral(" ")), base);
    EXPECT_EQ(radiographPrompt(QStringLiteral(" Bitewing, 46-48 "), QStringLiteral("Persian")),
              base
                  + QStringLiteral("\n\nPatient context (for reasoning, not to be charted blindly):\nBitewing, 46-48"
                                   "\nWrite each finding's \"note\" string in Persian (keep every other field exactly "
                                   "as specified, in English)."));
}
