#include "domain/entities/claim_procedure.h"
#include "domain/entities/claim_submission.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/payer_contract.h"
#include "domain/entities/payment_request.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(ClaimStatus, NormalisesAndMoves)
{
    for (const auto &[raw, want] : {std::pair{" Sent ", "submitted"},
                                    {"SUBMITTED", "submitted"},
                                    {"Paid", "paid"},
                                    {"denied", "denied"},
                                    {"", "draft"},
                                    {"rejected", "draft"}})
        EXPECT_EQ(ClaimStatus::normalize(QString::fromLatin1(raw)), QString::fromLatin1(want)) << raw;

    struct Move {
        const char *from, *to;
        bool allowed;
    };
    const Move moves[] = {
        {"draft", "submitted", true},  {"draft", "draft", false}, {"draft", "paid", false},
        {"submitted", "paid", true},   {"sent", "denied", true},  {"submitted", "draft", true},
        {"paid", "submitted", true},   {"paid", "draft", true},   {"paid", "denied", false},
        {"denied", "submitted", true}, {"denied", "paid", false}, {"denied", "draft", true},
    };
    for (const Move &m : moves)
        EXPECT_EQ(ClaimStatus::canMove(QString::fromLatin1(m.from), QString::fromLatin1(m.to)), m.allowed)
            << m.from << " -> " << m.to;
    EXPECT_TRUE(ClaimStatus::isEditable(QStringLiteral(" Draft")));
    EXPECT_FALSE(ClaimStatus::isEditable(QStringLiteral("paid")));
    EXPECT_FALSE(ClaimStatus::canReopen(QStringLiteral("nonsense")));
}

TEST(ClaimStatus, OtherVocabularies)
{
    EXPECT_EQ(PayerKind::normalize(QStringLiteral("Basic")), QStringLiteral("basic"));
    EXPECT_EQ(PayerKind::normalize(QStringLiteral("other")), QStringLiteral("supplementary"));
    EXPECT_EQ(TaminSubmissionStatus::normalize(QStringLiteral(" Accepted ")), QStringLiteral("accepted"));
    EXPECT_EQ(TaminSubmissionStatus::normalize(QStringLiteral("queued")), QStringLiteral("pending"));
}

TEST(ClaimProcedures, LinesRoundTripAndProceduresDropSources)
{
    const QString stored =
        QStringLiteral(R"([{"code":"D2740","description":"Crown","fee":150.0,"tooth":16,"source":"tp-1"},)"
                       R"({"code":"","description":"روکش · #36","fee":1250000.5,"source":"c-9"},)"
                       R"({"code":"D1110","description":"Cleaning","fee":40.0}])");
    const QList<ClaimLine> lines = decodeClaimLines(stored);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].source, QStringLiteral("tp-1"));
    EXPECT_FALSE(lines[2].source);
    EXPECT_EQ(encodeClaimLines(lines), stored);

    const QList<ClaimProcedure> procedures = InsuranceClaim::decodeProcedures(stored);
    ASSERT_EQ(procedures.size(), 3);
    EXPECT_EQ(InsuranceClaim::encodeProcedures(procedures),
              QStringLiteral(R"([{"code":"D2740","description":"Crown","fee":150.0,"tooth":16},)"
                             R"({"code":"","description":"روکش · #36","fee":1250000.5},)"
                             R"({"code":"D1110","description":"Cleaning","fee":40.0}])"));
}

TEST(ClaimProcedures, ReadingElements)
{
    const auto bare = decodeClaimProcedures(QStringLiteral(R"(["D2740"])"));
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0].code, QStringLiteral("D2740"));
    EXPECT_TRUE(bare[0].description.isEmpty());
    EXPECT_EQ(bare[0].fee, 0);
    EXPECT_FALSE(bare[0].tooth);

    const auto teeth = decodeClaimProcedures(
        QStringLiteral(R"([{"tooth":16.0},{"tooth":"16"},{"tooth":-3.7,"code":null,"fee":null},{"fee":12}])"));
    ASSERT_EQ(teeth.size(), 4);
    EXPECT_EQ(teeth[0].tooth, 16);
    EXPECT_FALSE(teeth[1].tooth);
    EXPECT_EQ(teeth[2].tooth, -3);
    EXPECT_EQ(teeth[3].fee, 12.0);

    const auto lines = decodeClaimLines(QStringLiteral(R"([{"code":"A","source":5},"B"])"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].source);

    for (const char *bad : {"", " ", "[", R"({"code":"A"})", R"([{"code":"A"},3])", R"([{"code":5}])",
                            R"([{"description":true}])", R"([{"fee":"150"}])", R"([null])"}) {
        EXPECT_TRUE(decodeClaimProcedures(QString::fromUtf8(bad)).isEmpty()) << bad;
        EXPECT_TRUE(decodeClaimLines(QString::fromUtf8(bad)).isEmpty()) << bad;
    }
}

TEST(ClaimProcedures, TotalIsTheFeeSumInCents)
{
    const QList<ClaimProcedure> list{{QString(), QString(), 0.1, std::nullopt},
                                     {QString(), QString(), 0.2, std::nullopt}};
    EXPECT_EQ(InsuranceClaim::totalOf(list), 0.3);
    EXPECT_EQ(InsuranceClaim::totalOf({}), 0.0);
    InsuranceClaim claim;
    claim.proceduresList = encodeClaimProcedures(list);
    EXPECT_EQ(claim.procedures().size(), 2);
    EXPECT_EQ(claim.copyWith(QStringLiteral("paid")).status, QStringLiteral("paid"));
}

TEST(CoverageRules, EncodeWritesOnlyWhatDiffersFromTheDefault)
{
    EXPECT_EQ(CoverageRule{QStringLiteral("D1110")}.toJson(), (json::Object{{QStringLiteral("code"), "D1110"}}));
    const QList<CoverageRule> rules{{QStringLiteral("D1110"), true, std::nullopt, std::nullopt},
                                    {QStringLiteral("D2740"), false, 70.0, 2000000.0},
                                    {QStringLiteral("D0120"), true, 50.5, std::nullopt}};
    const QString text = CoverageRule::encode(rules);
    EXPECT_EQ(text,
              QStringLiteral(R"([{"code":"D1110"},{"code":"D2740","covered":false,"percent":70.0,"cap":2000000.0},)"
                             R"({"code":"D0120","percent":50.5}])"));
    EXPECT_EQ(CoverageRule::encode(CoverageRule::decode(text)), text);
}

TEST(CoverageRules, DecodeSkipsAndFailsAsAWhole)
{
    const auto rules = CoverageRule::decode(
        QStringLiteral(R"([{"code":""},7,{"code":"A","covered":null,"percent":60,"cap":null},{"code":null}])"));
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].code, QStringLiteral("A"));
    EXPECT_TRUE(rules[0].covered);
    EXPECT_EQ(rules[0].percent, 60.0);
    EXPECT_FALSE(rules[0].cap);

    for (const char *bad : {"", "  ", "[", R"({"code":"A"})", R"([{"code":"A"},{"code":"B","percent":"70"}])",
                            R"([{"code":"A","covered":"no"}])", R"([{"code":1}])"})
        EXPECT_TRUE(CoverageRule::decode(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(PayerNames, FallBackToTheOtherLanguage)
{
    PayerContract c;
    c.payerNameEn = QStringLiteral("Dana Insurance");
    c.payerNameFa = QStringLiteral("  ");
    EXPECT_EQ(c.nameFor(true), QStringLiteral("Dana Insurance"));
    EXPECT_EQ(c.nameFor(false), QStringLiteral("Dana Insurance"));
    PatientCoverage cov;
    cov.payerNameEn = QString();
    cov.payerNameFa = QStringLiteral("بیمه دانا");
    EXPECT_EQ(cov.nameFor(false), QStringLiteral("بیمه دانا"));
    EXPECT_FALSE(cov.copyWith(false).active);
    c.kind = QStringLiteral(" BASIC");
    EXPECT_EQ(c.kindKey(), QStringLiteral("basic"));

    PaymentRequest r;
    r.status = QStringLiteral("pending");
    r.ledgerEntryId = QStringLiteral("old");
    const PaymentRequest paid = r.copyWith(QStringLiteral("paid"), QStringLiteral("pay-1"));
    EXPECT_EQ(paid.ledgerEntryId, QStringLiteral("pay-1"));
    EXPECT_FALSE(paid.paidAt);
    EXPECT_EQ(r.copyWith(QStringLiteral("cancelled")).ledgerEntryId, QStringLiteral("old"));
}
