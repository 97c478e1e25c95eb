#include "core/dental/dental_constants.h"
#include "core/dental/tooth_numbering.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;

TEST(ToothNumbering, UniversalLabelsCoverAll52Teeth)
{
    const QList<int> &teeth = DentalConstants::allTeeth();
    ASSERT_EQ(teeth.size(), 52);
    QSet<QString> permanent, primary;
    for (int fdi : teeth) {
        EXPECT_TRUE(DentalConstants::isValidFdi(fdi));
        const QString label = toothLabel(fdi, ToothNumberingSystem::universal);
        EXPECT_EQ(toothLabel(fdi, ToothNumberingSystem::fdi), QString::number(fdi));
        if (fdi / 10 <= 4) {
            const int n = label.toInt();
            EXPECT_TRUE(n >= 1 && n <= 32) << fdi;
            permanent.insert(label);
        } else {
            ASSERT_EQ(label.size(), 1) << fdi;
            EXPECT_TRUE(label.at(0) >= QLatin1Char('A') && label.at(0) <= QLatin1Char('T')) << fdi;
            primary.insert(label);
        }
    }
    EXPECT_EQ(permanent.size(), 32);
    EXPECT_EQ(primary.size(), 20);

    const struct {
        int fdi;
        const char *label;
    } rows[] = {{18, "1"},  {11, "8"}, {21, "9"}, {28, "16"}, {38, "17"}, {31, "24"}, {41, "25"},
                {48, "32"}, {55, "A"}, {51, "E"}, {61, "F"},  {65, "J"},  {75, "K"},  {71, "O"},
                {81, "P"},  {85, "T"}, {19, "0"}, {56, "?"},  {91, "91"}, {0, "0"}};
    for (const auto &row : rows)
        EXPECT_EQ(universalToothLabel(row.fdi), QString::fromUtf8(row.label)) << row.fdi;
    EXPECT_FALSE(DentalConstants::isValidFdi(19));
}

TEST(ToothNumbering, PersianDigitsAndParsing)
{
    EXPECT_EQ(toothLabel(36, ToothNumberingSystem::fdi, true), QStringLiteral("۳۶"));
    EXPECT_EQ(toothLabel(55, ToothNumberingSystem::universal, true), QStringLiteral("A"));
    EXPECT_EQ(toothLabel(48, ToothNumberingSystem::universal, true), QStringLiteral("۳۲"));
    EXPECT_EQ(parseToothNumbering(QStringLiteral("universal")), ToothNumberingSystem::universal);
    EXPECT_EQ(parseToothNumbering(QStringLiteral("Universal")), ToothNumberingSystem::fdi);
    EXPECT_EQ(parseToothNumbering(QString()), ToothNumberingSystem::fdi);
}

TEST(DentalConstants, Conditions)
{
    ASSERT_EQ(DentalConstants::conditions().size(), 14);
    const auto rct = DentalConstants::conditionByCode(QStringLiteral("RCT"));
    ASSERT_TRUE(rct);
    EXPECT_TRUE(rct->isWholeTooth);
    EXPECT_EQ(rct->color, 0xFFEC407Au);
    EXPECT_FALSE(DentalConstants::conditionByCode(QStringLiteral("CARIES"))->isWholeTooth);
}
