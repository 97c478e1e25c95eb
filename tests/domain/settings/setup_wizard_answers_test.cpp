#include "domain/entities/onboarding_progress.h"
#include "domain/settings/onboarding_defaults.h"
#include "domain/settings/setup_wizard_answers.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvik;

namespace {

const QString kChair = QStringLiteral("یونیت");

ClinicSettings storedClinic()
{
    ClinicSettings s(QStringLiteral("c1"));
    s.clinicName = QStringLiteral("Stored name");
    s.clinicPhone = QStringLiteral("02188776655");
    s.clinicAddress = QStringLiteral("Valiasr St.");
    s.currencySymbol = QStringLiteral("ریال");
    s.toothNumbering = QStringLiteral("universal");
    s.defaultLocale = QStringLiteral("en");
    s.dayStartHour = 8;
    s.dayEndHour = 16;
    s.breakStartHour = 12;
    s.breakEndHour = 13;
    s.workingDays = {1, 2, 3, 4};
    s.operatories = {QStringLiteral("Blue room"), QStringLiteral("Green room")};
    s.onboardingJson = QStringLiteral(R"({"done":["team"],"focus":["Endodontics"],"insurance":true})");
    return s;
}

} // namespace

TEST(OnboardingDefaults, ByLanguageAndCountry)
{
    EXPECT_EQ(defaultWorkingDays(QStringLiteral("fa")), (QList<int>{1, 2, 3, 6, 7}));
    EXPECT_EQ(defaultWorkingDays(QStringLiteral("en")), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(defaultCurrencySymbol(QStringLiteral("fa")), QStringLiteral("تومان"));
    EXPECT_EQ(defaultCurrencySymbol(QStringLiteral("de")), QStringLiteral("$"));
    EXPECT_EQ(defaultToothNumbering(QStringLiteral("us")), QStringLiteral("universal"));
    EXPECT_EQ(defaultToothNumbering(QStringLiteral("IR")), QStringLiteral("fdi"));
    EXPECT_EQ(defaultToothNumbering(std::nullopt), QStringLiteral("fdi"));
    EXPECT_EQ(defaultOperatoryNames(QStringLiteral("Chair"), 3),
              (QStringList{QStringLiteral("Chair 1"), QStringLiteral("Chair 2"), QStringLiteral("Chair 3")}));
    EXPECT_TRUE(defaultOperatoryNames(QStringLiteral("Chair"), 0).isEmpty());
    const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(operatoryNamesForCount(QStringLiteral("Chair"), 2, two), two);
    EXPECT_EQ(operatoryNamesForCount(QStringLiteral("Chair"), 1, two), QStringList{QStringLiteral("Chair 1")});
    EXPECT_TRUE(operatoryNamesForCount(QStringLiteral("Chair"), -1, two).isEmpty());

    using W = std::pair<int, int>;
    EXPECT_EQ(normalizeDayWindow(8, 19), W(8, 19));
    EXPECT_EQ(normalizeDayWindow(20, 18), W(20, 21));
    EXPECT_EQ(normalizeDayWindow(-3, 30), W(0, 24));
    EXPECT_EQ(normalizeDayWindow(23, 23), W(23, 24));
}

TEST(SetupWizardAnswers, SeedsFromTheDeviceWithoutSettingsAndFromWhatIsStored)
{
    const auto fresh =
        SetupWizardAnswers::seed(kChair, QStringLiteral("Mehr"), std::nullopt, std::nullopt, {}, QStringLiteral("fa"));
    EXPECT_EQ(fresh.currencySymbol, QStringLiteral("تومان"));
    EXPECT_EQ(fresh.workingDays, (std::set<int>{1, 2, 3, 6, 7}));
    EXPECT_EQ(std::tuple(fresh.dayStartHour, fresh.dayEndHour, fresh.breakStartHour, fresh.breakEndHour),
              std::tuple(9, 18, 0, 0));
    EXPECT_EQ(fresh.toothNumbering, QStringLiteral("fdi"));
    EXPECT_EQ(fresh.languageCode, QStringLiteral("fa"));
    EXPECT_EQ(fresh.clinicName, QStringLiteral("Mehr"));
    EXPECT_EQ(fresh.chairCount, 2);
    EXPECT_TRUE(fresh.chairNames.isEmpty());
    EXPECT_FALSE(fresh.billsInsurance);
    EXPECT_EQ(SetupWizardAnswers::seed(kChair, {}, QStringLiteral("US"), std::nullopt, {}, QStringLiteral("fa"))
                  .toothNumbering,
              QStringLiteral("universal"));

    const auto stored =
        SetupWizardAnswers::seed(kChair, QStringLiteral("Mehr"), QStringLiteral("US"), storedClinic(), {},
                                 QStringLiteral("fa"));
    EXPECT_EQ(stored.currencySymbol, QStringLiteral("ریال"));
    EXPECT_EQ(stored.toothNumbering, QStringLiteral("universal"));
    EXPECT_EQ(stored.languageCode, QStringLiteral("en"));
    EXPECT_EQ(std::tuple(stored.dayStartHour, stored.dayEndHour, stored.breakStartHour, stored.breakEndHour),
              std::tuple(8, 16, 12, 13));
    EXPECT_EQ(stored.workingDays, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(stored.chairNames, storedClinic().operatories);
    EXPECT_EQ(stored.phone, QStringLiteral("02188776655"));
    EXPECT_EQ(stored.address, QStringLiteral("Valiasr St."));
    EXPECT_EQ(stored.clinicName, QStringLiteral("Mehr")) << "the name passed in, not the stored one";
    EXPECT_EQ(stored.focusCategories, QSet<QString>{QStringLiteral("Endodontics")});
    EXPECT_TRUE(stored.billsInsurance);

    ClinicSettings backwards = storedClinic();
    backwards.dayStartHour = 19;
    backwards.dayEndHour = 8;
    const auto seeded = SetupWizardAnswers::seed(kChair, {}, std::nullopt, backwards, {}, QStringLiteral("fa"));
    EXPECT_EQ(std::pair(seeded.dayStartHour, seeded.dayEndHour), std::pair(9, 18));
}

TEST(SetupWizardAnswers, ChairsAreSeededFromStoredThenConfiguredNames)
{
    const QStringList configured{QStringLiteral("Chair 1"), QStringLiteral("Chair 2"), QStringLiteral("Chair 3")};
    using R = std::pair<int, QStringList>;
    EXPECT_EQ(SetupWizardAnswers::seedChairs(configured, std::nullopt, {QStringLiteral("  "), QStringLiteral("")}),
              R(3, configured))
        << "blank stored names are ignored";
    EXPECT_EQ(SetupWizardAnswers::seedChairs(configured, std::nullopt, {QStringLiteral(" Room A"), QStringLiteral(" ")}),
              R(1, QStringList{QStringLiteral(" Room A")}))
        << "a stored name is kept as stored";
    EXPECT_EQ(SetupWizardAnswers::seedChairs(configured, QSet<QString>{QStringLiteral("Chair 2")}, {}), R(3, configured));
    EXPECT_EQ(SetupWizardAnswers::seedChairs(configured, QSet<QString>{QStringLiteral("Elsewhere")}, {}),
              R(2, QStringList{}))
        << "none of the configured names is in use";
    EXPECT_EQ(SetupWizardAnswers::seedChairs({}, std::nullopt, {}), R(2, QStringList{}));
}

TEST(SetupWizardAnswers, ApplyingWritesTheAnswersAndFinishesTheWizard)
{
    const ClinicSettings current = storedClinic();
    SetupWizardAnswers a = SetupWizardAnswers::seed(kChair, QStringLiteral("  "), std::nullopt, current, {},
                                                    QStringLiteral("fa"));
    a.phone = QStringLiteral(" ");
    a.address.clear();
    a.currencySymbol = QStringLiteral("  ");
    a.chairCount = 3;
    a.workingDays = {6, 1, 7};
    a.dayStartHour = 9;
    a.dayEndHour = 17;
    a.breakStartHour = 13;
    a.breakEndHour = 14;
    a.toothNumbering = QStringLiteral("fdi");
    a.languageCode = QStringLiteral("fa");
    a.focusCategories = {QStringLiteral("Orthodontics"), QStringLiteral("Endodontics")};
    a.billsInsurance = false;

    const ClinicSettings s = a.applyTo(current);
    EXPECT_EQ(s.clinicName, current.clinicName);
    EXPECT_EQ(s.clinicPhone, current.clinicPhone);
    EXPECT_EQ(s.clinicAddress, current.clinicAddress);
    EXPECT_EQ(s.currencySymbol, current.currencySymbol);
    EXPECT_EQ(s.operatories, (QStringList{QStringLiteral("یونیت ۱"), QStringLiteral("یونیت ۲"),
                                          QStringLiteral("یونیت ۳")}))
        << "three chairs from two known names";
    EXPECT_EQ(s.workingDays, (QList<int>{1, 6, 7}));
    EXPECT_EQ(std::tuple(s.dayStartHour, s.dayEndHour, s.breakStartHour, s.breakEndHour), std::tuple(9, 17, 13, 14));
    EXPECT_EQ(s.toothNumbering, QStringLiteral("fdi"));
    EXPECT_EQ(s.defaultLocale, QStringLiteral("fa"));
    const OnboardingProgress progress = OnboardingProgress::fromJson(s.onboardingJson);
    EXPECT_TRUE(progress.wizardCompleted);
    EXPECT_EQ(progress.completed, std::set<OnboardingTask>{OnboardingTask::team}) << "tasks already done are kept";
    EXPECT_EQ(progress.focusCategories, (QStringList{QStringLiteral("Endodontics"), QStringLiteral("Orthodontics")}));
    EXPECT_FALSE(progress.billsInsurance);

    a.chairCount = 2;
    a.clinicName = QStringLiteral("Mehr Dental");
    EXPECT_EQ(a.applyTo(current).operatories, current.operatories) << "the count equals the known names";
    EXPECT_EQ(a.applyTo(current).clinicName, QStringLiteral("Mehr Dental"));

    SetupWizardAnswers english = a;
    english.chairWord = QStringLiteral("Chair");
    english.chairNames.clear();
    english.chairCount = 3;
    EXPECT_EQ(english.applyTo(ClinicSettings(QStringLiteral("c1"))).operatories,
              (QStringList{QStringLiteral("Chair 1"), QStringLiteral("Chair 2"), QStringLiteral("Chair 3")}));

    SetupWizardAnswers outside = a;
    outside.breakStartHour = 7;
    outside.breakEndHour = 8;
    const ClinicSettings normalised = outside.applyTo(current);
    EXPECT_EQ(std::pair(normalised.breakStartHour, normalised.breakEndHour), std::pair(0, 0))
        << "a break outside the day is dropped";
}

TEST(SetupWizardAnswers, ProblemsOnlyOfWhatTheAnswersChange)
{
    const ClinicSettings current = storedClinic();
    SetupWizardAnswers a = SetupWizardAnswers::seed(kChair, {}, std::nullopt, current, {}, QStringLiteral("fa"));
    EXPECT_TRUE(a.problems(current).isEmpty());
    a.clinicName = QString(201, QLatin1Char('x'));
    a.workingDays.clear();
    const auto problems = a.problems(current);
    EXPECT_EQ(problems.value(QStringLiteral("clinicName")), SettingProblem::tooLong);
    EXPECT_EQ(problems.value(QStringLiteral("workingDays")), SettingProblem::empty);
    EXPECT_EQ(problems.size(), 2);
}

TEST(SetupWizardAnswers, DayHoursProblemsAndTheirTexts)
{
    using P = DayHoursProblem;
    struct Case {
        int start, end, breakStart, breakEnd;
        std::optional<P> expected;
    };
    const Case cases[] = {
        {9, 18, 13, 14, std::nullopt}, {9, 18, 0, 0, std::nullopt}, {9, 18, 13, 0, P::breakIncomplete},
        {9, 18, 14, 13, P::breakIncomplete}, {9, 18, 7, 8, P::breakOutsideDay}, {18, 9, 0, 0, P::closesBeforeOpening},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SetupWizardAnswers::hoursProblem(c.start, c.end, c.breakStart, c.breakEnd), c.expected)
            << c.start << "-" << c.end << " break " << c.breakStart << "-" << c.breakEnd;
    }
    SetupWizardAnswers a;
    a.breakStartHour = 13;
    EXPECT_EQ(a.dayHoursProblem(), P::breakIncomplete);

    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    EXPECT_EQ(dayHoursProblemText(*en, P::closesBeforeOpening), QStringLiteral("Closing time has to be after opening time."));
    EXPECT_EQ(dayHoursProblemText(*fa, P::closesBeforeOpening),
              QStringLiteral("ساعت پایان کار باید بعد از ساعت شروع کار باشد."));
    EXPECT_EQ(dayHoursProblemText(*en, P::breakIncomplete),
              QStringLiteral("The break needs both times, and has to reopen after it closes. To work straight through, "
                             "set both to 00:00."));
    EXPECT_EQ(dayHoursProblemText(*fa, P::breakIncomplete),
              QStringLiteral("استراحت هر دو ساعت را لازم دارد و ساعت بازگشایی باید بعد از شروع استراحت باشد. برای کار "
                             "یکسره، هر دو را روی ۰۰:۰۰ بگذارید."));
    EXPECT_EQ(dayHoursProblemText(*en, P::breakOutsideDay),
              QStringLiteral("The break has to start and end within opening hours. To work straight through, set both "
                             "to 00:00."));
    EXPECT_EQ(dayHoursProblemText(*fa, P::breakOutsideDay),
              QStringLiteral("استراحت باید در ساعت کاری شروع و تمام شود. برای کار یکسره، هر دو را روی ۰۰:۰۰ بگذارید."));
    // the wizard's shifts: a morning 7 to 8 with the day from 9, then an afternoon starting before the morning ends
    EXPECT_EQ(wizardHoursProblemText(*en, P::breakOutsideDay, 8, 13), QStringLiteral("Each shift has to end after it starts."));
    EXPECT_EQ(wizardHoursProblemText(*fa, P::breakOutsideDay, 8, 13), QStringLiteral("پایان هر شیفت باید بعد از شروع آن باشد."));
    EXPECT_EQ(wizardHoursProblemText(*en, P::breakIncomplete, 14, 13),
              QStringLiteral("The afternoon has to start after the morning ends."));
    EXPECT_EQ(wizardHoursProblemText(*fa, P::breakIncomplete, 14, 13),
              QStringLiteral("شروع بعدازظهر باید بعد از پایان صبح باشد."));
    EXPECT_EQ(wizardHoursProblemText(*en, P::closesBeforeOpening, 0, 0),
              QStringLiteral("Closing time has to be after opening time."));
}
