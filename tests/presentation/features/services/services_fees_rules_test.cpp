#include "presentation/features/services/rules/services_fees_rules.h"

#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;

TEST(ServicesFeesRules, FeeInputReadsBlankAsNoFeeAndRefusesWhatIsNoAmount)
{
    struct Case {
        const char16_t *typed;
        std::optional<double> fee;
    };
    const Case cases[] = {
            {u"", 0.0},
            {u"   ", 0.0},
            {u"0", 0.0},
            {u"120", 120.0},
            {u" 12.5 ", 12.5},
            {u"۱٬۲۵۰٫۵", 1250.5},
            {u"1,250,000", 1250000.0},
            {u"٣٠٠", 300.0},
            {u"-5", std::nullopt},
            {u"abc", std::nullopt},
            {u"12a", std::nullopt},
            {u"1e400", std::nullopt},
            {u"NaN", std::nullopt},
            {u"inf", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseFeeInput(QString::fromUtf16(c.typed)), c.fee) << QString::fromUtf16(c.typed).toStdString();
    const QString huge = QStringLiteral("9").repeated(400);
    EXPECT_EQ(parseFeeInput(huge), std::nullopt);
}

TEST(ServicesFeesRules, TheCurrencyStandsBeforeOrAfterTheAmountByItsScript)
{
    ClinicSession session;
    ClinicConfig config(session);
    struct Case {
        const char16_t *symbol;
        const char16_t *prefix;
        const char16_t *suffix;
    };
    const Case cases[] = {
            {u"$", u"$ ", u""},
            {u"€ ", u"€ ", u""},
            {u"تومان", u"", u" تومان"},
            {u" ریال ", u"", u" ریال"},
            {u"   ", u"", u""},
    };
    for (const Case &c : cases) {
        config.currencySymbol = QString::fromUtf16(c.symbol);
        const FeeFieldAffixes affixes = feeFieldAffixes(config);
        EXPECT_EQ(affixes.prefix, QString::fromUtf16(c.prefix)) << QString::fromUtf16(c.symbol).toStdString();
        EXPECT_EQ(affixes.suffix, QString::fromUtf16(c.suffix)) << QString::fromUtf16(c.symbol).toStdString();
    }
}

TEST(ServicesFeesRules, AFieldStartsWithThePlainFeeOrEmpty)
{
    EXPECT_EQ(feeFieldText(std::nullopt), QString());
    EXPECT_EQ(feeFieldText(0.0), QString());
    EXPECT_EQ(feeFieldText(100.0), QStringLiteral("100"));
    EXPECT_EQ(feeFieldText(1250.5), QStringLiteral("1250.50"));
    EXPECT_EQ(feeFieldText(1250000.0), QStringLiteral("1250000"));
}

TEST(ServicesFeesRules, ANewServiceCodeIsCuAndEightHexDigits)
{
    const QRegularExpression shape(QStringLiteral("^CU-[0-9a-f]{8}$"));
    const QString first = newCustomServiceCode();
    const QString second = newCustomServiceCode();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(shape.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST(ServicesFeesRules, BlocksFollowTheCategoriesAndHoldOnlyWhatMatched)
{
    const ProcedureCatalog catalog = ProcedureCatalog::fromSettingsJson(
        QStringLiteral(R"({"custom":[{"code":"CU-0a1b2c3d","name":"Night guard deluxe","tooth":true}]})"));

    const QList<ServiceBlock> all = serviceBlocks(catalog, QString());
    ASSERT_EQ(all.size(), 14);
    EXPECT_EQ(all.front().category, ProcedureCategory::exam);
    EXPECT_EQ(all.back().category, ProcedureCategory::adjunct);
    EXPECT_EQ(all.back().procedures.back().code, QStringLiteral("CU-0a1b2c3d"));

    const QList<ServiceBlock> byCode = serviceBlocks(catalog, QStringLiteral("  d2740 "));
    ASSERT_EQ(byCode.size(), 1);
    EXPECT_EQ(byCode.front().category, ProcedureCategory::fixedProstho);
    ASSERT_EQ(byCode.front().procedures.size(), 1);
    EXPECT_EQ(byCode.front().procedures.front().code, QStringLiteral("D2740"));

    // the built-in night guard and the clinic's own, in catalogue order within their one block
    const QList<ServiceBlock> byName = serviceBlocks(catalog, QStringLiteral("night guard"));
    ASSERT_EQ(byName.size(), 1);
    ASSERT_EQ(byName.front().procedures.size(), 2);
    EXPECT_EQ(byName.front().procedures.at(0).code, QStringLiteral("D9944"));
    EXPECT_EQ(byName.front().procedures.at(1).code, QStringLiteral("CU-0a1b2c3d"));

    // Persian names are found too
    const QList<ServiceBlock> persian = serviceBlocks(catalog, QStringLiteral("عصب کشی"));
    ASSERT_EQ(persian.size(), 1);
    EXPECT_EQ(persian.front().category, ProcedureCategory::endo);

    EXPECT_TRUE(serviceBlocks(catalog, QStringLiteral("no such service")).isEmpty());
}
