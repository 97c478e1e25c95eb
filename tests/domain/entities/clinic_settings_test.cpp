#include "domain/entities/clinic_settings.h"
#include "domain/entities/onboarding_progress.h"
#include "domain/entities/reminder_email_copy.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(ClinicSettings, DefaultsOfANewClinic)
{
    const ClinicSettings s(QStringLiteral("clinic-1"));
    EXPECT_EQ(s.clinicId, QStringLiteral("clinic-1"));
    EXPECT_EQ(s.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(std::tuple(s.recallIntervalMonths, s.reminderLeadDays, s.inactiveAfterMonths, s.dayStartHour,
                         s.dayEndHour, s.breakStartHour, s.breakEndHour, s.overdueBalanceDays),
              std::tuple(6, 1, 18, 8, 19, 0, 0, 60));
    EXPECT_EQ(s.dailyProductionGoal, 0);
    EXPECT_EQ(s.toothNumbering, QStringLiteral("fdi"));
    EXPECT_EQ(s.procedureCatalogJson, QStringLiteral("{}"));
    EXPECT_EQ(s.onboardingJson, QStringLiteral("{}"));
    EXPECT_TRUE(s.operatories.isEmpty() && s.workingDays.isEmpty() && s.mutedAlertKinds.isEmpty());
    EXPECT_TRUE(s.toothStatusColors.isEmpty() && s.visitStatusColors.isEmpty() && s.confirmationStatusColors.isEmpty());
    EXPECT_FALSE(s.publicBookingEnabled);
    EXPECT_FALSE(s.publicBookingSlug || s.brandColor || s.logoUrl || s.documentLogoUrl || s.defaultLocale
                 || s.defaultTimezone);
    EXPECT_TRUE(s.reminderEmail.isEmpty());
}

TEST(ClinicSettings, CopyWithKeepsSetsAndClearsOptionalTexts)
{
    ClinicSettings s(QStringLiteral("c"));
    s.clinicName = QStringLiteral("Smile");
    s.brandColor = QStringLiteral("#112233");
    s.logoUrl = QStringLiteral("https://x/logo.png");

    const ClinicSettings cleared = s.copyWith({.brandColor = std::nullopt});
    EXPECT_FALSE(cleared.brandColor);
    EXPECT_EQ(cleared.clinicName, QStringLiteral("Smile")); // left out: kept
    EXPECT_EQ(cleared.logoUrl, s.logoUrl);
    EXPECT_EQ(cleared.clinicId, QStringLiteral("c"));

    const ClinicSettings changed =
        s.copyWith({.clinicName = QStringLiteral("Smile 2"), .dayEndHour = 20, .defaultLocale = QStringLiteral("fa")});
    EXPECT_EQ(changed.clinicName, QStringLiteral("Smile 2"));
    EXPECT_EQ(changed.dayEndHour, 20);
    EXPECT_EQ(changed.defaultLocale, QStringLiteral("fa"));
    EXPECT_EQ(changed.brandColor, s.brandColor);

    // A required text has no absent state: leaving it out is the only "absent".
    EXPECT_EQ(s.copyWith({.currencySymbol = std::nullopt}).currencySymbol, QStringLiteral("$"));
}

TEST(ReminderEmailCopy, WritesOnlyTheTextsThatAreSet)
{
    EXPECT_EQ(ReminderEmailCopy().toJson(), QStringLiteral("{}"));
    EXPECT_EQ(ReminderEmailCopy{.replyTo = QStringLiteral("desk@clinic.ir")}.toJson(),
              QStringLiteral(R"({"replyTo":"desk@clinic.ir"})"));
    const ReminderEmailCopy full{QStringLiteral("سلام"), QStringLiteral("Bye"), QStringLiteral("Line 1\n\"2\""),
                                 QStringLiteral("a@b.c")};
    EXPECT_EQ(full.toJson(),
              QStringLiteral(R"({"greeting":"سلام","signOff":"Bye","footerNote":"Line 1\n\"2\"","replyTo":"a@b.c"})"));
    EXPECT_EQ(ReminderEmailCopy::fromJson(full.toJson()), full);
    EXPECT_EQ(full.toString(), QStringLiteral("ReminderEmailCopy(") + full.toJson() + QStringLiteral(")"));
    EXPECT_EQ(full.copyWith({.signOff = QStringLiteral("Regards")}).signOff, QStringLiteral("Regards"));
    EXPECT_EQ(full.copyWith({.signOff = QStringLiteral("Regards")}).greeting, full.greeting);
}

TEST(ReminderEmailCopy, LenientReads)
{
    const ReminderEmailCopy padded = ReminderEmailCopy::fromJson(QStringLiteral(
        R"({"greeting": "  Hi there  ", "signOff": 5, "footerNote": ["x"], "replyTo": null, "other": "y"})"));
    EXPECT_EQ(padded, ReminderEmailCopy{.greeting = QStringLiteral("Hi there")});
    for (const char *odd : {"", "   ", "[1,2]", "\"text\"", "{broken", "null", "42"})
        EXPECT_TRUE(ReminderEmailCopy::fromJson(QString::fromUtf8(odd)).isEmpty()) << odd;
}

TEST(OnboardingProgress, WritesSortedListsAndLeavesOutFalseFlags)
{
    EXPECT_EQ(OnboardingProgress().toJson(), QStringLiteral("{}"));
    const OnboardingProgress p =
        OnboardingProgress().markCompleted(OnboardingTask::team).markCompleted(OnboardingTask::booking);
    EXPECT_EQ(p.toJson(), QStringLiteral(R"({"done":["booking","team"]})"));

    OnboardingProgress full;
    full.wizardCompleted = true;
    full.billsInsurance = true;
    full.completed = {OnboardingTask::fees, OnboardingTask::clinicContact, OnboardingTask::branding};
    full.focusCategories = {QStringLiteral("perio"), QStringLiteral("endo")};
    EXPECT_EQ(
        full.toJson(),
        QStringLiteral(
            R"({"wizard":true,"done":["branding","clinicContact","fees"],"focus":["endo","perio"],"insurance":true})"));
    const OnboardingProgress back = OnboardingProgress::fromJson(full.toJson());
    EXPECT_EQ(back.completed, full.completed);
    EXPECT_TRUE(back.wizardCompleted && back.billsInsurance);
    EXPECT_EQ(back.focusCategories, (QStringList{QStringLiteral("endo"), QStringLiteral("perio")}));

    // Marking a done task again adds nothing; the original stays unchanged.
    const OnboardingProgress again = p.markCompleted(OnboardingTask::team);
    EXPECT_EQ(again.completed, p.completed);
    EXPECT_TRUE(OnboardingProgress().completed.empty());
}

TEST(OnboardingProgress, LenientReads)
{
    const OnboardingProgress odd = OnboardingProgress::fromJson(QStringLiteral(
        R"({"wizard":"true","insurance":1,"done":["Team","fees","nope",3],"focus":[" ortho ","",7,"endo"]})"));
    EXPECT_FALSE(odd.wizardCompleted);
    EXPECT_FALSE(odd.billsInsurance);
    EXPECT_EQ(odd.completed, std::set<OnboardingTask>{OnboardingTask::fees});
    EXPECT_EQ(odd.focusCategories, (QStringList{QStringLiteral("ortho"), QStringLiteral("7"), QStringLiteral("endo")}));

    const OnboardingProgress notLists =
        OnboardingProgress::fromJson(QStringLiteral(R"({"done":"fees","focus":{"a":1}})"));
    EXPECT_EQ(notLists, OnboardingProgress());
    for (const std::optional<QString> &text :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral(" ")),
          std::optional<QString>(QStringLiteral("[]")), std::optional<QString>(QStringLiteral("{oops"))})
        EXPECT_EQ(OnboardingProgress::fromJson(text), OnboardingProgress());
}
