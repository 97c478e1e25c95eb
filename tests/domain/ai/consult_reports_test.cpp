#include "domain/ai/consult_reports.h"

#include "l10n/app_localizations.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace orvik;

TEST(ConsultReports, ConsultJsonFillsBothReports)
{
    const QString stored =
        QStringLiteral(R"({"findings":"White plaque","diagnosis":"Frictional keratosis","confidence":"possible",)"
                       R"("differential":["Leukoplakia"],"redFlags":[],"recommendations":["Remove friction","Review"],)"
                       R"("biopsyRecommended":true,"refer":false})");
    const auto p = parsePathologyReport(stored);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->impression, p->diagnosis);
    EXPECT_EQ(p->recommendations, QStringLiteral("Remove friction\nReview"));
    EXPECT_EQ(p->biopsyRecommended, true);
    const auto e = parseEtiologyReport(stored);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->likelyCause, QStringLiteral("Frictional keratosis"));
    EXPECT_EQ(e->nextSteps, (QStringList{QStringLiteral("Remove friction"), QStringLiteral("Review")}));
}

TEST(ConsultReports, HeadedTextSectionsFollowTheirRules)
{
    const QString headed = QStringLiteral("Preamble ignored\n"
                                          "## Findings and impression\nUlcer, 5 mm\n"
                                          "## Differential diagnosis\n- Aphthous ulcer\n* Traumatic ulcer\n"
                                          "## Red flags\n- None identified\n"
                                          "## Recommendations\n- Rinse\n- Review in 10 days\n1. Biopsy if persistent\n"
                                          "## Limitations\nNo image\n");
    const auto p = parsePathologyReport(headed);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->findings, QStringLiteral("Ulcer, 5 mm"));
    EXPECT_EQ(p->differential, (QStringList{QStringLiteral("Aphthous ulcer"), QStringLiteral("Traumatic ulcer")}));
    EXPECT_FALSE(p->diagnosis);
    EXPECT_TRUE(p->redFlags.isEmpty());
    EXPECT_EQ(p->recommendations, QStringLiteral("- Rinse\n- Review in 10 days\n1. Biopsy if persistent"));
    EXPECT_EQ(p->limitations, QStringLiteral("No image"));

    const auto e = parseEtiologyReport(headed);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->nextSteps,
              (QStringList{QStringLiteral("Rinse"), QStringLiteral("Review in 10 days"),
                           QStringLiteral("Biopsy if persistent")}));
    EXPECT_FALSE(e->findings);
}

TEST(ConsultReports, RepeatedHeadingTakesTheLaterBodyAndPathologyListsKeepNumbers)
{
    const auto p = parsePathologyReport(
        QStringLiteral("## Diagnosis\nfirst\n## Differential\n2) Candidiasis\n## Diagnosis\nsecond"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->diagnosis, QStringLiteral("second"));
    EXPECT_EQ(p->impression, QStringLiteral("second"));
    EXPECT_EQ(p->differential, QStringList{QStringLiteral("2) Candidiasis")});
    const auto e = parseEtiologyReport(QStringLiteral("## Next steps\n1) Cold test\n2. Bite test"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->nextSteps, (QStringList{QStringLiteral("Cold test"), QStringLiteral("Bite test")}));
}

TEST(ConsultReports, FindingsOnlyTextIsAReportForPathologyButNotForEtiology)
{
    const QString text = QStringLiteral("## Findings\nSwelling of the gingiva");
    EXPECT_FALSE(parseEtiologyReport(text));
    ASSERT_TRUE(parsePathologyReport(text));
    EXPECT_EQ(parsePathologyReport(text)->findings, QStringLiteral("Swelling of the gingiva"));
    EXPECT_FALSE(parsePathologyReport(QStringLiteral("  \n ")));
    EXPECT_FALSE(parseEtiologyReport(QString()));
}

TEST(ConsultReports, HeadlinePrefersDiagnosisAndNeverShowsRawJson)
{
    struct Case {
        QString result;
        QString headline;
    };
    const Case cases[] = {
        {QStringLiteral(R"({"diagnosis":"  Mucocele ","findings":"f"})"), QStringLiteral("Mucocele")},
        {QStringLiteral("## Findings\nBlue swelling"), QStringLiteral("Blue swelling")},
        {QStringLiteral(R"({"confidence":"likely"})"), QString()},
        {QStringLiteral("```\nnot a consult\n```"), QString()},
        {QStringLiteral("  Plain answer  "), QStringLiteral("Plain answer")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        PathologyCase pc;
        pc.resultText = c.result;
        EXPECT_EQ(pathologyHeadline(pc), c.headline) << c.result.toStdString();
    }
}

TEST(ConsultReports, LabelsFollowTheCatalogueLanguageAndFallBackToTheStoredValue)
{
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(pathologyReasonLabel(*fa, QStringLiteral("Routine screening")), QStringLiteral("غربالگری دوره\u200Cای"));
    EXPECT_EQ(pathologyReasonLabel(*en, QStringLiteral("Routine screening")), QStringLiteral("Routine screening"));
    EXPECT_EQ(pathologyReasonLabel(*fa, QStringLiteral("Swelling")), QStringLiteral("Swelling"));
    EXPECT_EQ(pathologyImageTypeLabel(*en, QStringLiteral("radiographic")), QStringLiteral("Radiograph"));
    EXPECT_EQ(pathologyImageTypeLabel(*fa, QStringLiteral("clinical")), QStringLiteral("بالینی"));
    EXPECT_EQ(pathologyImageTypeLabel(*fa, QStringLiteral("Intraoral scan")), QStringLiteral("Intraoral scan"));
}
