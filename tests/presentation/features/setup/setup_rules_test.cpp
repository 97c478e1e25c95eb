#include "presentation/features/setup/rules/setup_checklist_rules.h"
#include "presentation/features/setup/rules/setup_wizard_rules.h"

#include "core/utils/app_date.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_rules.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> texts(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

SetupWizardForm hours(int opens, int closes, bool twoShifts, int morningEnd = 13, int afternoonStart = 16)
{
    SetupWizardForm form;
    form.opens = opens;
    form.closes = closes;
    form.twoShifts = twoShifts;
    form.morningEnd = morningEnd;
    form.afternoonStart = afternoonStart;
    form.workingDays = {1};
    return form;
}

OnboardingChecklistItem item(OnboardingTask task, bool done)
{
    return {task, QStringLiteral("/x"), done, true};
}

} // namespace

TEST(SetupWizardRules, TheTextUnderTheHoursNamesWhatIsWrong)
{
    struct Row {
        const char *name;
        SetupWizardForm form;
        const char *english;
        const char *persian;
    };
    const Row rows[] = {
        {"closing at opening time", hours(9, 9, false), "Closing time has to be after opening time.",
         "ساعت پایان کار باید بعد از ساعت شروع کار باشد."},
        {"a morning ending before the day opens", hours(9, 18, true, 8, 16), "Each shift has to end after it starts.",
         "پایان هر شیفت باید بعد از شروع آن باشد."},
        {"an afternoon starting before the morning ends", hours(9, 18, true, 14, 13),
         "The afternoon has to start after the morning ends.", "شروع بعدازظهر باید بعد از پایان صبح باشد."},
        {"two shifts inside the day", hours(9, 18, true, 13, 16), "", ""},
        {"one shift ignores the shift hours", hours(9, 18, false, 14, 13), "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto problem = setupHoursProblem(row.form);
        EXPECT_EQ(problem ? setupHoursProblemText(*texts("en"), row.form, *problem) : QString(),
                  QString::fromUtf8(row.english));
        EXPECT_EQ(problem ? setupHoursProblemText(*texts("fa"), row.form, *problem) : QString(),
                  QString::fromUtf8(row.persian));
        EXPECT_EQ(setupStepMayAdvance(row.form, 2), !problem);
    }
}

TEST(SetupWizardRules, StepsTextsAndTheStepOfAKey)
{
    EXPECT_EQ(setupStepText(*texts("en"), 0), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(setupStepText(*texts("en"), 4), QStringLiteral("Step 5 of 5"));
    EXPECT_EQ(setupStepText(*texts("fa"), 4), QStringLiteral("گام ۵ از ۵"));
    struct Row {
        const char *key;
        int step;
        bool atField;
    };
    const Row rows[] = {
        {"clinicName", 0, true},       {"clinicPhone", 0, true},     {"clinicAddress", 0, true},
        {"operatories", 1, false},     {"currencySymbol", 1, true},  {"workingDays", 2, false},
        {"dayStartHour", 2, false},    {"dayEndHour", 2, false},     {"breakStartHour", 2, false},
        {"breakEndHour", 2, false},    {"toothNumbering", 3, false}, {"focusCategories", 3, false},
        {"billsInsurance", 3, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(setupStepOf(QString::fromLatin1(row.key)), row.step);
        EXPECT_EQ(setupRefusalShowsAtField(QString::fromLatin1(row.key)), row.atField);
    }
}

TEST(SetupWizardRules, TheErrorUnderTheCard)
{
    struct Row {
        const char *name;
        const char *language;
        std::optional<SetupWizardFailure> failure;
        QMap<QString, SettingProblem> refusals;
        const char *expected;
    };
    const Row rows[] = {
        {"nothing", "en", {}, {}, ""},
        {"a failed save", "en", SetupWizardFailure::saveFailed, {}, "Couldn't save your setup. Try again."},
        {"a failed save in Persian", "fa", SetupWizardFailure::saveFailed, {}, "تنظیمات ذخیره نشد. دوباره تلاش کنید."},
        {"a failed demo seed", "en", SetupWizardFailure::demoFailed, {}, "Couldn't add the sample patient."},
        {"a failed demo seed in Persian", "fa", SetupWizardFailure::demoFailed, {}, "بیمار نمونه اضافه نشد."},
        {"a chair name with a comma", "en", {}, {{"operatories", SettingProblem::comma}},
         "A chair name can't contain a comma."},
        {"a chair name with a comma in Persian", "fa", {}, {{"operatories", SettingProblem::comma}},
         "نام یونیت نمی\u200Cتواند ویرگول (,) داشته باشد."},
        {"no working day", "en", {}, {{"workingDays", SettingProblem::empty}}, "Pick at least one day."},
        {"two refusals, one a line", "en", {},
         {{"workingDays", SettingProblem::empty}, {"operatories", SettingProblem::empty}},
         "Keep at least one chair.\nPick at least one day."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(setupErrorText(*texts(row.language), row.failure, row.refusals), QString::fromUtf8(row.expected));
    }
    // a refusal of the focus alone opens step 3 with its text under the card
    const QMap<QString, SettingProblem> focus{{QStringLiteral("focusCategories"), SettingProblem::empty}};
    EXPECT_EQ(setupStepOf(QStringLiteral("focusCategories")), 3);
    EXPECT_FALSE(setupErrorText(*texts("en"), std::nullopt, focus).isEmpty());
    EXPECT_EQ(setupRefusedText(*texts("en"), {{QStringLiteral("clinicName"), SettingProblem::tooLong}},
                               QStringLiteral("clinicName")),
              QStringLiteral("Too long \u2014 at most 200 characters."));
    EXPECT_EQ(setupRefusedText(*texts("en"), {}, QStringLiteral("clinicName")), QString());
}

TEST(SetupWizardRules, WeekdaysHoursCountersAndToggles)
{
    // Sunday first in English, Saturday first (at the right) in Persian
    EXPECT_EQ(setupWeekdayLabel(*texts("en"), AppDate::weekdayOrder(false).first()), QStringLiteral("Sun"));
    EXPECT_EQ(setupWeekdayLabel(*texts("fa"), AppDate::weekdayOrder(true).first()), QStringLiteral("ش"));
    QStringList persian;
    for (const int day : AppDate::weekdayOrder(true))
        persian << setupWeekdayLabel(*texts("fa"), day);
    EXPECT_EQ(persian.join(u' '), QStringLiteral("ش ی د س چ پ ج"));

    struct HourRow {
        const char *key;
        int current;
        int first;
        int last;
        int count;
    };
    const HourRow hourRows[] = {
        {"dayStartHour", 9, 0, 23, 24}, {"dayEndHour", 18, 1, 24, 24}, {"breakStartHour", 13, 0, 23, 24},
        {"breakEndHour", 16, 0, 24, 25}, {"dayEndHour", 0, 0, 24, 25}, // outside: offered in its place
    };
    for (const HourRow &row : hourRows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.current));
        const QList<int> choices = setupHourChoices(QString::fromLatin1(row.key), row.current);
        EXPECT_EQ(choices.first(), row.first);
        EXPECT_EQ(choices.last(), row.last);
        EXPECT_EQ(choices.size(), row.count);
        EXPECT_TRUE(choices.contains(row.current));
        EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
    }
    EXPECT_EQ(hourLabel(false, 9), QStringLiteral("09:00"));
    EXPECT_EQ(hourLabel(true, 18), QStringLiteral("۱۸:۰۰"));

    // the currency counter shows from the 13th character
    EXPECT_EQ(nearCapCounter(false, 12, 16), std::nullopt);
    EXPECT_EQ(nearCapCounter(false, 13, 16), QStringLiteral("13/16"));
    EXPECT_EQ(nearCapCounter(true, 13, 16), QStringLiteral("۱۳/۱۶"));

    const QList<int> days{1, 3};
    EXPECT_EQ(toggled(days, 3), (QList<int>{1}));
    EXPECT_EQ(toggled(days, 5), (QList<int>{1, 3, 5}));
    EXPECT_EQ(days, (QList<int>{1, 3})); // the given list is never changed

    QStringList all = setupFocusCategories();
    EXPECT_EQ(all.size(), 10);
    EXPECT_TRUE(setupAllFocusChosen(all));
    EXPECT_FALSE(setupAllFocusChosen(toggled(all, QStringLiteral("ortho"))));

    EXPECT_EQ(setupFirstMoveLocation(SetupFirstMove::patient), QStringLiteral("/patients/new"));
    EXPECT_EQ(setupFirstMoveLocation(SetupFirstMove::import), QStringLiteral("/patients/import"));
    EXPECT_EQ(setupFirstMoveLocation(SetupFirstMove::demo), QStringLiteral("/home"));
    EXPECT_EQ(setupFirstMoveLocation(SetupFirstMove::app), QStringLiteral("/home"));
}

TEST(SetupChecklistRules, RowsShownCountsAndLines)
{
    const QList<OnboardingChecklistItem> four{item(OnboardingTask::providers, true), item(OnboardingTask::fees, false),
                                              item(OnboardingTask::clinicContact, false),
                                              item(OnboardingTask::imaging, false)};
    struct Row {
        const char *name;
        std::optional<QList<OnboardingChecklistItem>> items;
        bool dismissed;
        bool hidden;
        bool expanded;
        bool shows;
        int rows;
        bool more;
    };
    const Row rows[] = {
        {"no load yet", std::nullopt, false, false, false, false, 0, false},
        {"nothing listed", QList<OnboardingChecklistItem>{}, false, false, false, false, 0, false},
        {"all done", QList<OnboardingChecklistItem>{item(OnboardingTask::imaging, true)}, false, false, false, false, 1,
         false},
        {"four rows collapsed: the first three, done ones too", four, false, false, false, true, 3, true},
        {"four rows expanded", four, false, false, true, true, 4, true},
        {"dismissed", four, true, false, false, false, 3, true},
        {"hidden here", four, false, true, false, false, 3, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(checklistShows(row.items, row.dismissed, row.hidden), row.shows);
        const QList<OnboardingChecklistItem> items = row.items.value_or(QList<OnboardingChecklistItem>{});
        EXPECT_EQ(checklistRowsShown(items, row.expanded).size(), row.rows);
        EXPECT_EQ(checklistHasMore(items), row.more);
    }
    EXPECT_EQ(checklistDoneText(*texts("en"), four), QStringLiteral("1 of 4 done"));
    EXPECT_EQ(checklistDoneText(*texts("fa"), four), QStringLiteral("۱ از ۴ انجام شد"));
    EXPECT_DOUBLE_EQ(checklistFraction(four), 0.25);
    EXPECT_DOUBLE_EQ(checklistFraction({}), 0.0);

    const OnboardingChecklistItem fees = item(OnboardingTask::fees, false);
    EXPECT_EQ(checklistRowLine(*texts("en"), fees, 5),
              QStringLiteral("5 services on your treatment plans have no price yet."));
    EXPECT_EQ(checklistRowLine(*texts("en"), fees, 1),
              QStringLiteral("1 service on your treatment plans has no price yet."));
    EXPECT_EQ(checklistRowLine(*texts("fa"), fees, 5), QStringLiteral("۵ خدمتِ طرح\u200Cهای درمان هنوز تعرفه ندارد."));
    EXPECT_EQ(checklistRowLine(*texts("en"), fees, 0), QStringLiteral("Estimates, invoices and treatment plans all need prices."));
    EXPECT_EQ(checklistRowLine(*texts("en"), item(OnboardingTask::fees, true), 5), QString());
}

TEST(SetupChecklistRules, FeesAndTheFactsOfARow)
{
    const QString d0150 = builtInProcedures().first().code;
    const QString d0120 = builtInProcedures().at(1).code;
    const ProcedureCatalog priced = ProcedureCatalog::fromSettingsJson(QStringLiteral(R"({"fees":{"%1":850000}})").arg(d0150));
    struct Row {
        const char *name;
        ProcedureCatalog catalog;
        QSet<QString> inUse;
        QStringList unpriced;
        bool feesSetUp;
    };
    const Row rows[] = {
        {"no fees at all", ProcedureCatalog::builtIn(), {}, {}, false},
        {"a fee and nothing planned", priced, {}, {}, true},
        {"a planned service without a price", priced, {d0150, d0120}, {d0120}, false},
        {"a code the catalogue does not know counts for nothing", priced, {QStringLiteral("ZZ999")}, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList unpriced = unpricedServicesInUse(row.inUse, row.catalog);
        EXPECT_EQ(unpriced, row.unpriced);
        EXPECT_EQ(checklistFeesSetUp(row.catalog, unpriced), row.feesSetUp);
    }
    ClinicSettings s;
    EXPECT_EQ(checklistRowFacts(std::nullopt), ChecklistRowFacts{});
    s.clinicPhone = QStringLiteral("021");
    s.clinicAddress = QStringLiteral("  ");
    EXPECT_FALSE(checklistRowFacts(s).contactSet);
    s.clinicAddress = QStringLiteral("Tehran");
    s.brandColor = QStringLiteral("#0E7C86");
    s.publicBookingEnabled = true;
    EXPECT_EQ(checklistRowFacts(s), (ChecklistRowFacts{.contactSet = true, .brandingSet = true, .bookingEnabled = true}));
}
