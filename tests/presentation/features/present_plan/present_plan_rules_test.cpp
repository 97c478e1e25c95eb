#include "presentation/features/present_plan/rules/present_plan_rules.h"

#include "l10n/app_localizations.h"
#include "l10n/areas/chart_texts.h"

#include <QLocale>
#include <QSize>

#include <gtest/gtest.h>

using namespace orvik;

TEST(PresentPlanRules, CardTextsInPlainWords)
{
    struct Row {
        const char *language;
        int tooth;
        const char *condition;
        QStringList surfaces;
        QString expected;
    };
    const Row rows[] = {
        {"en", 16, "CARIES", {"M", "O"}, "Treating the decay on the front-facing side, chewing surface"},
        {"en", 16, "CROWN", {}, "A crown to cover and protect the tooth"},
        {"en", 11, "COMPOSITE", {"B"}, "A tooth-coloured filling on the lip side"},
        {"en", 36, "AMALGAM", {"L"}, "A silver filling on the tongue side"},
        {"en", 26, "SEALANT", {"L", "O"}, "A protective sealant on the palate side, chewing surface"},
        {"en", 12, "CARIES", {"O"}, "Treating the decay on the biting edge"},
        {"en", 46, "CARIES", {"B", "D"}, "Treating the decay on the cheek side, back-facing side"},
        {"en", 46, "MISSING", {}, "Missing"},
        {"en", 46, "GLOW", {}, "GLOW"},
        {"fa", 16, "CARIES", {"M", "O"}, "درمان پوسیدگی روی سمت جلویی، سطح جونده"},
        {"fa", 21, "RCT", {}, "عصب\u200Cکشی"},
        {"fa", 36, "IMPLANT", {}, "ایمپلنت به\u200Cجای دندان ازدست\u200Cرفته"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        const auto l10n = lookupAppLocalizations(QLocale(QString::fromLatin1(row.language)));
        PlanCard card;
        card.tooth = row.tooth;
        card.conditionCode = QString::fromLatin1(row.condition);
        card.surfaces = row.surfaces;
        EXPECT_EQ(planCardText(*l10n, *l10n, card), row.expected);
    }
}

TEST(PresentPlanRules, StripGeometryAndShare)
{
    EXPECT_EQ(wrapCardIndex(-1, 3), 2);
    EXPECT_EQ(wrapCardIndex(3, 3), 0);
    EXPECT_EQ(wrapCardIndex(0, 0), -1);
    EXPECT_DOUBLE_EQ(planCardWidth(1000), 264);
    EXPECT_DOUBLE_EQ(planCardWidth(200), 192);
    EXPECT_DOUBLE_EQ(planCardWidth(4), 0);
    // the current card stands 40 from the start, the previous one peeking in
    EXPECT_DOUBLE_EQ(planStripScrollTarget(3, 264, 800, 2000), 3 * 272 - 40);
    EXPECT_DOUBLE_EQ(planStripScrollTarget(0, 264, 800, 2000), 0);
    EXPECT_DOUBLE_EQ(planStripScrollTarget(9, 264, 800, 500), 500);
    EXPECT_DOUBLE_EQ(planStripScrollTarget(2, 264, 280, 2000), 2 * 272 - 8);
    EXPECT_FALSE(planSwitchInHeaderRow(599));
    EXPECT_TRUE(planSwitchInHeaderRow(600));
    EXPECT_EQ(planShareFileName(true), QStringLiteral("treatment-plan-after.png"));
    EXPECT_EQ(planShareFileName(false), QStringLiteral("treatment-plan.png"));
    EXPECT_EQ(planShareSize(QSizeF(800, 500)), QSize(1600, 1000));
    EXPECT_EQ(planShareSize(QSizeF(800, 0)), QSize(1600, 1600));
}
