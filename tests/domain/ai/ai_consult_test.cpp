#include "domain/ai/ai_consult.h"
#include "domain/ai/consult_texts.h"

#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString fixture(const QString &name)
{
    QFile f(test::sourcePath(QStringLiteral("domain/ai/fixtures/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

AiConsultData consult(std::optional<QString> diagnosis, std::optional<QString> confidence, QStringList differential = {})
{
    AiConsultData c;
    c.diagnosis = std::move(diagnosis);
    c.confidence = std::move(confidence);
    c.differential = std::move(differential);
    return c;
}

} // namespace

TEST(AiConsultSchema, InstructionsMatchTheirGoldenTextsWithJoinersRestored)
{
    EXPECT_EQ(pathologyInstructionFa(), fixture(QStringLiteral("pathology_instruction_fa.txt")));
    EXPECT_EQ(etiologyInstructionFa(), fixture(QStringLiteral("etiology_instruction_fa.txt")));
    EXPECT_EQ(pathologyInstructionFa().count(QLatin1Char('\n')), 13);
    EXPECT_FALSE(pathologyInstructionFa().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(etiologyInstructionFa().contains(QStringLiteral("برگشت\u200Cناپذیر")));
    EXPECT_TRUE(pathologyInstructionFa().contains(QStringLiteral("به\u200Cموقع")));
}

TEST(AiConsultSchema, TolerantReaderTakesFencesProseAliasesAndCutOffObjects)
{
    const auto fenced =
        tryParseAiConsultJson(QStringLiteral("Here you go:\n```json\n{\"likely_cause\": \"  Pulpitis \", "
                                             "\"next_steps\": [\"Cold test\"], \"red_flags\": []}\n```\nThanks"));
    ASSERT_TRUE(fenced);
    EXPECT_EQ(fenced->diagnosis, QStringLiteral("Pulpitis"));
    EXPECT_EQ(fenced->recommendations, QStringList{QStringLiteral("Cold test")});

    const auto cut =
        tryParseAiConsultJson(QStringLiteral("{\"findings\": \"Ulcer on the lip\", \"diagnosis\": \"Aphth"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->findings, QStringLiteral("Ulcer on the lip"));
    EXPECT_FALSE(cut->diagnosis);

    const auto mixed = tryParseAiConsultJson(QStringLiteral(
        R"({"diagnosis":"X","biopsy_recommended":"  Yes ","refer":"maybe","referral":false,"differential":["a",null,3,""]})"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->biopsyRecommended, true);
    EXPECT_EQ(mixed->refer, false);
    EXPECT_EQ(mixed->differential, (QStringList{QStringLiteral("a"), QStringLiteral("3")}));
}

TEST(AiConsultSchema, ReadersRefuseWhatSaysNothingOrLacksTheArrays)
{
    const QString onlyFlags = QStringLiteral(
        R"({"confidence":"likely","refer":true,"biopsyRecommended":false,"redFlags":[],"recommendations":[]})");
    EXPECT_FALSE(tryParseAiConsultJson(onlyFlags));
    EXPECT_FALSE(tryParseCompleteAiConsult(onlyFlags));
    EXPECT_FALSE(tryParseAiConsultJson(QStringLiteral("no json here")));
    EXPECT_FALSE(tryParseAiConsultJson(QStringLiteral("   ")));

    const QString noRedFlags = QStringLiteral(R"({"findings":"f","diagnosis":"d","recommendations":["r"]})");
    EXPECT_TRUE(tryParseAiConsultJson(noRedFlags));
    EXPECT_FALSE(tryParseCompleteAiConsult(noRedFlags));
    EXPECT_TRUE(tryParseCompleteAiConsult(QStringLiteral(R"({"diagnosis":"d","red_flags":[],"nextSteps":[]})")));
}

TEST(AiConsultSchema, EncodeWritesFixedKeyOrderAndRoundTrips)
{
    AiConsultData c =
        consult(QStringLiteral("Lichen planus"), QStringLiteral("possible"), {QStringLiteral("Leukoplakia")});
    c.refer = true;
    c.limitations = QStringLiteral("Photo only");
    const QString text = encodeAiConsult(c);
    EXPECT_EQ(text,
              QStringLiteral(R"({"diagnosis":"Lichen planus","confidence":"possible","differential":["Leukoplakia"],)"
                             R"("redFlags":[],"recommendations":[],"refer":true,"limitations":"Photo only"})"));
    EXPECT_EQ(tryParseAiConsultJson(text), c);
}

TEST(AiConsultSchema, SameClinicalEntityByTokenOverlap)
{
    struct Case {
        const char *a;
        const char *b;
        bool same;
    };
    const Case cases[] = {
        {"Irreversible pulpitis", "pulpitis irreversible", true},
        {" Lichen Planus ", "lichen planus", true},
        {"Oral lichen", "Oral leukoplakia", false}, // one of two shared: 0.5
        {"a b", "c d", false}, // no token of two characters
        {"لیکن پلان دهانی", "لیکن پلان", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameClinicalEntity(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
    EXPECT_FALSE(sameClinicalEntity(std::nullopt, QStringLiteral("x")));
}

TEST(AiConsultSchema, ConsensusOfAgreeingPassesKeepsTheLowerConfidence)
{
    AiConsultData first =
        consult(QStringLiteral("Irreversible pulpitis"), QStringLiteral("likely"), {QStringLiteral("Cracked tooth")});
    AiConsultData second = consult(QStringLiteral("pulpitis, irreversible"), QStringLiteral("Possible"),
                                   {QStringLiteral("cracked tooth"), QStringLiteral("  Sinusitis ")});
    first.refer = false;
    second.refer = true;
    second.findings = QStringLiteral("Deep caries 36");
    const AiConsultData m = mergeConsultConsensus(first, second);
    EXPECT_EQ(m.diagnosis, QStringLiteral("Irreversible pulpitis"));
    EXPECT_EQ(m.confidence, QStringLiteral("Possible"));
    EXPECT_EQ(m.differential, (QStringList{QStringLiteral("Cracked tooth"), QStringLiteral("Sinusitis")}));
    EXPECT_EQ(m.refer, true);
    EXPECT_FALSE(m.biopsyRecommended);
    EXPECT_EQ(m.findings, QStringLiteral("Deep caries 36"));

    // equal ranks keep the first pass's text
    EXPECT_EQ(mergeConsultConsensus(consult(QStringLiteral("A B"), QStringLiteral("LIKELY")),
                                    consult(QStringLiteral("a b"), QStringLiteral("likely")))
                  .confidence,
              QStringLiteral("LIKELY"));
}

TEST(AiConsultSchema, ConsensusOfDisagreeingPassesIsUncertainAndWidensTheDifferential)
{
    const AiConsultData first =
        consult(QStringLiteral("Frictional keratosis"), QStringLiteral("likely"), {QStringLiteral("Leukoplakia")});
    const AiConsultData second =
        consult(QStringLiteral("Lichen planus"), QStringLiteral("likely"),
                {QStringLiteral("Leukoplakia (potentially malignant)"), QStringLiteral("leukoplakia")});
    const AiConsultData m = mergeConsultConsensus(first, second);
    EXPECT_EQ(m.diagnosis, QStringLiteral("Frictional keratosis"));
    EXPECT_EQ(m.confidence, QStringLiteral("uncertain"));
    EXPECT_EQ(m.differential,
              (QStringList{QStringLiteral("Leukoplakia (potentially malignant)"), QStringLiteral("Lichen planus")}));

    // the second diagnosis does not join when an entry of the same entity is there
    const AiConsultData again =
        mergeConsultConsensus(consult(QStringLiteral("Keratosis"), std::nullopt, {QStringLiteral("Planus lichen")}),
                              consult(QStringLiteral("Lichen planus"), std::nullopt));
    EXPECT_EQ(again.differential, QStringList{QStringLiteral("Planus lichen")});
}
