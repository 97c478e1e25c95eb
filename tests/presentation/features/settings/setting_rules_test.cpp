#include "presentation/features/settings/rules/picker_rules.h"
#include "presentation/features/settings/rules/setting_rules.h"

#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

const SettingSpec &spec(const char *key)
{
    return SettingsSchema::byKey(QString::fromLatin1(key));
}

} // namespace

TEST(SettingNumbers, TypedWholeNumbersAndTheirProblems)
{
    const auto en = catalogue("en");
    const auto fa = catalogue("fa");
    struct Row {
        const char *name;
        const char *key;
        QString typed;
        std::optional<qint64> value;
        std::optional<QString> problem;
    };
    const Row rows[] = {
        {"grouped with a comma", "dailyProductionGoal", QStringLiteral("1,500"), 1500, std::nullopt},
        {"grouped with a blank", "dailyProductionGoal", QStringLiteral("1 500"), 1500, std::nullopt},
        {"Persian digits and separator", "dailyProductionGoal", QStringLiteral("۱٬۵۰۰"), 1500, std::nullopt},
        {"the goal's top", "dailyProductionGoal", QStringLiteral("1000000000000"), 1000000000000LL, std::nullopt},
        {"letters", "dailyProductionGoal", QStringLiteral("12a"), std::nullopt, QStringLiteral("Type a whole number.")},
        {"nothing", "dailyProductionGoal", QString(), std::nullopt, QStringLiteral("Type a whole number.")},
        {"a lone minus", "dailyProductionGoal", QStringLiteral("-"), std::nullopt, QStringLiteral("Type a whole number.")},
        {"too large to parse", "dailyProductionGoal", QStringLiteral("99999999999999999999"), std::nullopt,
         QStringLiteral("Type a whole number.")},
        {"zero overdue", "overdueBalanceDays", QStringLiteral("0"), std::nullopt,
         QStringLiteral("Type a number from 1 to 365.")},
        {"negative overdue", "overdueBalanceDays", QStringLiteral("-5"), std::nullopt,
         QStringLiteral("Type a number from 1 to 365.")},
        {"above the goal's top", "dailyProductionGoal", QStringLiteral("1000000000001"), std::nullopt,
         QStringLiteral("Type a number from 0 to 1,000,000,000,000.")},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(settingIntValue(spec(row.key), row.typed), row.value) << row.name;
        EXPECT_EQ(settingNumberProblem(*en, spec(row.key), row.typed), row.problem) << row.name;
    }
    EXPECT_EQ(settingNumberProblem(*fa, spec("overdueBalanceDays"), QStringLiteral("0")),
              QStringLiteral("عددی از ۱ تا ۳۶۵ بنویسید."));
    EXPECT_EQ(parseTypedInt(QStringLiteral("-42")), -42);
}

TEST(SettingTexts, ReplyToAddressAndLengthProblems)
{
    const auto en = catalogue("en");
    const SettingSpec &replyTo = spec("emailReplyTo");
    const QString invalid = QStringLiteral("Enter a valid email address");
    EXPECT_EQ(settingTextProblem(*en, replyTo, QStringLiteral("front@clinic")), invalid);
    EXPECT_EQ(settingTextProblem(*en, replyTo, QStringLiteral("front desk@clinic.ir")), invalid);
    EXPECT_EQ(settingTextProblem(*en, replyTo, QStringLiteral("a@b.c, d@e.f")), invalid);
    EXPECT_EQ(settingTextProblem(*en, replyTo, QStringLiteral(" front@clinic.ir ")), std::nullopt);
    EXPECT_EQ(settingTextProblem(*en, replyTo, QString()), std::nullopt);
    EXPECT_EQ(settingTextProblem(*en, replyTo, QStringLiteral("   ")), std::nullopt);
    // code points, not UTF-16 units: 200 emoji fit a 200-character name
    const QString emoji = QString::fromUcs4(U"\U0001F9B7");
    EXPECT_EQ(settingTextProblem(*en, spec("clinicName"), emoji.repeated(200)), std::nullopt);
    EXPECT_EQ(settingTextProblem(*en, spec("clinicName"), emoji.repeated(201)),
              QStringLiteral("Too long \u2014 at most 200 characters."));
    EXPECT_EQ(settingTextProblem(*en, spec("currencySymbol"), QStringLiteral("  ")),
              QStringLiteral("Enter a currency symbol \u2014 every amount is shown with it."));
    EXPECT_EQ(settingProblemText(*catalogue("fa"), spec("workingDays"), SettingProblem::empty),
              QStringLiteral("دست\u200Cکم یک روز انتخاب کنید."));
    EXPECT_EQ(settingProblemText(*en, spec("operatories"), SettingProblem::empty),
              QStringLiteral("Keep at least one chair."));
}

TEST(SettingTags, ChairNamesAreCheckedAsTheyWouldBeAdded)
{
    const QStringList chairs{QStringLiteral("2"), QStringLiteral("Op A")};
    struct Row {
        const char *name;
        QString typed;
        std::optional<TagProblem> problem;
        QString text;
    };
    const Row rows[] = {
        {"a Persian two among blanks", QStringLiteral(" ۲ "), TagProblem::duplicate, QStringLiteral("2")},
        {"a comma", QStringLiteral("Op 3, Op 4"), TagProblem::comma, QStringLiteral("Op 3, Op 4")},
        {"other letter case", QStringLiteral("op a"), std::nullopt, QStringLiteral("op a")},
        {"new", QStringLiteral("  Hygiene 1 "), std::nullopt, QStringLiteral("Hygiene 1")},
    };
    for (const Row &row : rows) {
        const auto [problem, text] = checkNewTag(chairs, row.typed);
        EXPECT_EQ(problem, row.problem) << row.name;
        EXPECT_EQ(text, row.text) << row.name;
    }
    EXPECT_EQ(tagProblemText(*catalogue("en"), TagProblem::comma), QStringLiteral("A chair name can't contain a comma."));
}

TEST(SettingEditors, CounterHoursAndChoices)
{
    EXPECT_EQ(nearCapCounter(false, 799, 1000), std::nullopt);
    EXPECT_EQ(nearCapCounter(false, 800, 1000), QStringLiteral("800/1000"));
    EXPECT_EQ(nearCapCounter(true, 160, 200), QStringLiteral("۱۶۰/۲۰۰"));
    EXPECT_EQ(nearCapCounter(false, 159, 200), std::nullopt);

    const SettingSpec &start = spec("dayStartHour");
    const QList<qint64> items = hourItems(start, 30);
    EXPECT_EQ(items.size(), 25);
    EXPECT_EQ(items.front(), 0);
    EXPECT_EQ(items.at(23), 23);
    EXPECT_EQ(items.back(), 30);
    EXPECT_EQ(hourItems(start, 9).size(), 24);
    EXPECT_EQ(hourLabel(false, 30), QStringLiteral("30:00"));
    EXPECT_EQ(hourLabel(false, 8), QStringLiteral("08:00"));
    EXPECT_EQ(hourLabel(true, 24), QStringLiteral("۲۴:۰۰"));

    const QList<int> sundayFirst{7, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(selectedWeekdays(QVariantList{}), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(toggleWeekday(sundayFirst, {1, 2, 3, 4, 5, 6, 7}, 3), (QList<int>{7, 1, 2, 4, 5, 6}));
    EXPECT_EQ(toggleWeekday(sundayFirst, {4}, 4), std::nullopt);
    EXPECT_EQ(toggleWeekday(sundayFirst, {4}, 6), (QList<int>{4, 6}));

    const QStringList options{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(toggleOption(options, {QStringLiteral("c")}, QStringLiteral("a")), (QStringList{"a", "c"}));
    EXPECT_EQ(toggleOption(options, {QStringLiteral("c")}, QStringLiteral("c")), QStringList{});
    EXPECT_EQ(weekdayLabel(*catalogue("fa"), 2), QStringLiteral("سه\u200Cشنبه"));
    EXPECT_EQ(weekdayLabel(*catalogue("en"), 7), QStringLiteral("Sun"));
}

TEST(TimezonePicker, MatchesAndTheDeviceRow)
{
    const QStringList zones{QStringLiteral("America/New_York"), QStringLiteral("Asia/Tehran"),
                            QStringLiteral("Europe/London"), QStringLiteral("UTC")};
    EXPECT_EQ(timezoneMatches(zones, QStringLiteral("new york")), QStringList{QStringLiteral("America/New_York")});
    EXPECT_EQ(timezoneMatches(zones, QStringLiteral("TEHRAN")), QStringList{QStringLiteral("Asia/Tehran")});
    EXPECT_EQ(timezoneMatches(zones, QStringLiteral("   ")), zones);
    EXPECT_EQ(timezoneMatches(zones, QStringLiteral("tokyo")), QStringList{});

    struct Row {
        const char *name;
        QString device;
        QString current;
        QString query;
        bool offered;
    };
    const Row rows[] = {
        {"known and not the setting", QStringLiteral("Asia/Tehran"), QStringLiteral("Europe/London"), QString(), true},
        {"unknown", QString(), QStringLiteral("Europe/London"), QString(), false},
        {"the setting itself", QStringLiteral("Asia/Tehran"), QStringLiteral("Asia/Tehran"), QString(), false},
        {"excluded by the search", QStringLiteral("Asia/Tehran"), QString(), QStringLiteral("london"), false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(offersDeviceZone(row.device, row.current, timezoneMatches(zones, row.query)), row.offered) << row.name;
}

TEST(ReminderEmailPreview, LinesOfTheCopy)
{
    ReminderEmailCopy copy;
    copy.greeting = QStringLiteral("Dear {name}, hello {name}");
    copy.signOff = QStringLiteral("The team");
    copy.footerNote = QStringLiteral("Park behind");
    copy.replyTo = QStringLiteral("front@clinic.ir");
    const auto lines = emailPreviewLines(*catalogue("en"), copy);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0).text, QStringLiteral("Dear Lirien Dastrel, hello Lirien Dastrel"));
    EXPECT_TRUE(lines.at(1).placeholder);
    EXPECT_EQ(lines.at(1).text, QStringLiteral("\u2026the reminder itself\u2026"));
    EXPECT_EQ(lines.at(2).text, QStringLiteral("Park behind"));
    EXPECT_EQ(lines.at(3).text, QStringLiteral("The team"));
    for (const auto &line : lines)
        EXPECT_FALSE(line.text.contains(QStringLiteral("front@clinic.ir")));

    const auto empty = emailPreviewLines(*catalogue("fa"), ReminderEmailCopy{});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty.front().text, QStringLiteral("\u2026متن خود یادآوری\u2026"));
    ReminderEmailCopy persian;
    persian.greeting = QStringLiteral("سلام {name}");
    EXPECT_EQ(emailPreviewLines(*catalogue("fa"), persian).front().text, QStringLiteral("سلام لیرین داسترل"));
}
