#include "domain/ai/radiograph_consult_report.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ConsultFindingInput finding(int tooth, const char *condition, std::optional<QString> severity = std::nullopt,
                            std::optional<QString> label = std::nullopt)
{
    return {tooth, QString::fromUtf8(condition), std::move(severity), std::move(label)};
}

QList<int> teeth(const QList<ConsultLine> &lines)
{
    QList<int> out;
    for (const ConsultLine &l : lines)
        out.append(l.tooth);
    return out;
}

} // namespace

TEST(ConsultReport, ProblemsWorstFirstThenByToothAndOthersByTooth)
{
    const ConsultReport report = buildConsultReport(
        false, {finding(36, "caries", QStringLiteral("mild")), finding(11, "CARIES", QStringLiteral("severe")),
                finding(21, "FRACTURE", QStringLiteral("Severe")), finding(46, "crown"), finding(14, "COMPOSITE"),
                finding(18, "weird_thing")});
    EXPECT_EQ(teeth(report.problems), (QList<int>{11, 21, 36}));
    EXPECT_EQ(teeth(report.others), (QList<int>{14, 18, 46}));

    const ConsultLine &caries = report.problems[2];
    EXPECT_EQ(caries.condition, QStringLiteral("CARIES"));
    EXPECT_EQ(caries.title, QStringLiteral("Tooth decay (cavity)"));
    EXPECT_EQ(caries.explanation,
              QStringLiteral("A cavity is an area of the tooth that has begun to break down from decay."));
    EXPECT_EQ(caries.severity, QStringLiteral("mild"));

    const ConsultLine &unknown = report.others[1];
    EXPECT_EQ(unknown.title, QStringLiteral("WEIRD_THING"));
    EXPECT_TRUE(unknown.explanation.isEmpty());
    EXPECT_TRUE(unknown.recommendation.isEmpty());
    EXPECT_EQ(report.others[0].title, QStringLiteral("Existing filling"));
    EXPECT_EQ(buildConsultReport(false, {finding(1, "odd", std::nullopt, QStringLiteral("Odd thing"))}).others[0].title,
              QStringLiteral("Odd thing"));
}

TEST(ConsultReport, SummarySentencesInBothLanguages)
{
    struct Case {
        bool fa;
        QList<ConsultFindingInput> findings;
        QString summary;
    } cases[] = {
        {false, {}, QStringLiteral("No notable findings were detected on this image.")},
        {false, {finding(11, "CARIES"), finding(14, "AMALGAM")},
         QStringLiteral("On your image we found 1 area to discuss and noted 1 existing item.")},
        {false, {finding(11, "CARIES"), finding(12, "EXTRACT")}, QStringLiteral("On your image we found 2 areas to discuss.")},
        {false, {finding(14, "AMALGAM"), finding(15, "RCT")},
         QStringLiteral("On your image we noted 2 existing items; nothing new needs attention.")},
        {true, {}, QString::fromUtf16(u"در این تصویر مورد قابل\u200Cتوجهی یافت نشد.")},
        {true, {finding(11, "CARIES"), finding(14, "AMALGAM"), finding(15, "IMPLANT")},
         QString::fromUtf16(u"در تصویر شما ۱ مورد برای بررسی و ۲ مورد موجود مشاهده شد.")},
        {true, {finding(14, "AMALGAM")}, QString::fromUtf16(u"در تصویر شما ۱ مورد موجود مشاهده شد؛ مورد تازه\u200Cای برای نگرانی نیست.")},
        {true, {finding(11, "PERIAPICAL")}, QString::fromUtf16(u"در تصویر شما ۱ مورد برای بررسی مشاهده شد.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildConsultReport(c.fa, c.findings).summary, c.summary);
    EXPECT_EQ(buildConsultReport(true, {finding(11, "BONE_LOSS")}).problems[0].title,
              QString::fromUtf16(u"تحلیل استخوان اطراف دندان"));
}
