#include "presentation/features/setup/bloc/setup_wizard_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "domain/entities/onboarding_progress.h"
#include "presentation/features/setup/setup_wizard_fakes.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

struct Edit {
    QString key;
    QString text;
};
struct Chairs {
    int count;
};
struct Currency {
    QString text;
};
struct Day {
    int weekday;
};
struct Hour {
    SetupHour hour;
    int value;
};
struct Shifts {
    bool on;
};
struct Numbering {
    QString value;
};
struct Category {
    QString name;
};
struct AllCategories {
    bool on;
};
struct Insurance {
    bool on;
};
struct Next { };
struct Back { };
struct Finish {
    SetupFirstMove move;
};
// The first sync ends (the fake engine's last-synced time is set).
struct Synced { };
// The held calls go on.
struct Release { };
using Intent = std::variant<Edit, Chairs, Currency, Day, Hour, Shifts, Numbering, Category, AllCategories, Insurance,
                            Next, Back, Finish, Synced, Release>;

struct Driver {
    test::FakeSetupWorld &world;
    SetupWizardCubit &cubit;

    void send(const Intent &intent)
    {
        if (const auto *e = std::get_if<Edit>(&intent))
            cubit.editClinicField(e->key, e->text);
        else if (const auto *c = std::get_if<Chairs>(&intent))
            cubit.pickChairs(c->count);
        else if (const auto *m = std::get_if<Currency>(&intent))
            cubit.editCurrency(m->text);
        else if (const auto *d = std::get_if<Day>(&intent))
            cubit.toggleDay(d->weekday);
        else if (const auto *h = std::get_if<Hour>(&intent))
            cubit.setHour(h->hour, h->value);
        else if (const auto *s = std::get_if<Shifts>(&intent))
            cubit.setTwoShifts(s->on);
        else if (const auto *n = std::get_if<Numbering>(&intent))
            cubit.chooseNumbering(n->value);
        else if (const auto *k = std::get_if<Category>(&intent))
            cubit.toggleCategory(k->name);
        else if (const auto *a = std::get_if<AllCategories>(&intent))
            cubit.setAllCategories(a->on);
        else if (const auto *i = std::get_if<Insurance>(&intent))
            cubit.setBillsInsurance(i->on);
        else if (std::holds_alternative<Next>(intent))
            cubit.next();
        else if (std::holds_alternative<Back>(intent))
            cubit.back();
        else if (const auto *f = std::get_if<Finish>(&intent))
            fireAndForget(cubit.finish(f->move), QStringLiteral("test"), QStringLiteral("finish"));
        else if (std::holds_alternative<Synced>(intent))
            world.synced.set(QDateTime::fromSecsSinceEpoch(1767229200, Qt::UTC));
        else if (std::holds_alternative<Release>(intent))
            world.clock.advance(1s);
        test::drainEvents();
    }
};

ClinicSettings storedWith(const std::function<void(ClinicSettings &)> &fill)
{
    ClinicSettings s;
    s.clinicId = QStringLiteral("clinic-1");
    fill(s);
    return s;
}

// The three clinic fields filled, then on to the last step.
std::vector<Intent> answeredToTheEnd()
{
    return {Edit{QStringLiteral("clinicName"), QStringLiteral(" Lotus Dental ")},
            Edit{QStringLiteral("clinicPhone"), QStringLiteral("021 5550 1234")},
            Edit{QStringLiteral("clinicAddress"), QStringLiteral("12 Vali-e Asr St")},
            Next{}, Next{}, Next{}, Next{}};
}

std::vector<Intent> plus(std::vector<Intent> a, const std::vector<Intent> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int loggedLines(const QString &text)
{
    return int(AppLogger::recentLines().filter(text).size());
}

} // namespace

TEST(SetupWizardCubit, SeedsTheAnswersFromWhatIsStoredTheLanguageAndTheCountry)
{
    struct Row {
        const char *name;
        const char *language;
        std::optional<QString> country;
        std::optional<ClinicSettings> stored;
        QStringList configured;
        SetupWizardForm expected;
    };
    const QStringList eight{"A", "B", "C", "D", "E", "F", "G", "H"};
    const std::vector<Row> rows{
        {"no row in Persian in Iran: the session's name, toman, Saturday to Wednesday, 9 to 18, one shift, FDI",
         "fa",
         QStringLiteral("IR"),
         std::nullopt,
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .currency = QStringLiteral("تومان"),
          .workingDays = {1, 2, 3, 6, 7},
          .language = QStringLiteral("fa")}},
        {"no row in English in the United States: dollars, Monday to Friday, Universal",
         "en",
         QStringLiteral("us"),
         std::nullopt,
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .currency = QStringLiteral("$"),
          .workingDays = {1, 2, 3, 4, 5},
          .numbering = QStringLiteral("universal"),
          .language = QStringLiteral("en")}},
        {"a day stored as 18 to 9 opens 9 to 18",
         "en",
         std::nullopt,
         storedWith([](ClinicSettings &s) {
             s.dayStartHour = 18;
             s.dayEndHour = 9;
             s.workingDays = {6, 7};
         }),
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .currency = QStringLiteral("$"),
          .workingDays = {6, 7},
          .language = QStringLiteral("en")}},
        {"a break outside the day leaves two shifts off at 13 and 16",
         "en",
         std::nullopt,
         storedWith([](ClinicSettings &s) {
             s.dayStartHour = 9;
             s.dayEndHour = 18;
             s.breakStartHour = 7;
             s.breakEndHour = 8;
         }),
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .currency = QStringLiteral("$"),
          .workingDays = {1, 2, 3, 4, 5},
          .language = QStringLiteral("en")}},
        {"a break inside the day is two shifts",
         "en",
         std::nullopt,
         storedWith([](ClinicSettings &s) {
             s.dayStartHour = 8;
             s.dayEndHour = 20;
             s.breakStartHour = 12;
             s.breakEndHour = 15;
             s.clinicPhone = QStringLiteral("021 555");
             s.currencySymbol = QStringLiteral(" € ");
             s.defaultLocale = QStringLiteral("fa");
             s.onboardingJson = QStringLiteral(R"({"focus":["ortho","endo"],"insurance":true})");
         }),
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .phone = QStringLiteral("021 555"),
          .currency = QStringLiteral("€"),
          .workingDays = {1, 2, 3, 4, 5},
          .twoShifts = true,
          .morningEnd = 12,
          .afternoonStart = 15,
          .opens = 8,
          .closes = 20,
          .language = QStringLiteral("fa"),
          .focus = {QStringLiteral("endo"), QStringLiteral("ortho")},
          .billsInsurance = true}},
        {"eight stored chairs are kept, and no chip stands for them",
         "en",
         std::nullopt,
         storedWith([&eight](ClinicSettings &s) { s.operatories = eight; }),
         {},
         {.clinicName = QStringLiteral("Lotus Dental"),
          .chairs = 8,
          .chairNames = eight,
          .currency = QStringLiteral("$"),
          .workingDays = {1, 2, 3, 4, 5},
          .opens = 8,
          .closes = 19,
          .language = QStringLiteral("en")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSetupWorld world;
        world.country = row.country;
        world.configRow = row.stored;
        world.configuredChairs = row.configured;
        SetupWizardCubit cubit(world.actions());
        cubit.seed(QString::fromLatin1(row.language), QStringLiteral("Chair"));
        test::drainEvents();
        EXPECT_TRUE(cubit.state().seeded);
        EXPECT_EQ(cubit.state().step, 0);
        EXPECT_EQ(cubit.state().form, row.expected);
        // a second seeding changes nothing
        cubit.editClinicField(QStringLiteral("clinicName"), QStringLiteral("Typed"));
        cubit.seed(QStringLiteral("fa"), QStringLiteral("یونیت"));
        EXPECT_EQ(cubit.state().form.clinicName, QStringLiteral("Typed"));
    }
}

TEST(SetupWizardCubit, TheChairsInUseLookupWaitsForTheFirstSyncAndYieldsToAPickedCount)
{
    struct Row {
        const char *name;
        QStringList configured;
        QStringList storedChairs;
        std::optional<QStringList> inUse; // none: no analytics service
        bool syncedBefore;
        bool failing;
        std::vector<Intent> intents;
        int chairs;
        QStringList names;
        bool pending;
        QStringList calls;
    };
    const QStringList ops{"Op A", "Op B", "Op C"};
    const std::vector<Row> rows{
        {"no chairs and no appointments: two chairs without names after the first sync",
         {}, {}, QStringList(), false, false, {}, 2, {}, true, {}},
        {"the first sync ends: the lookup reads the chairs in use",
         {}, {}, QStringList(), false, false, {Synced{}}, 2, {}, false, {"chairsInUse"}},
        {"the configuration's chairs used by appointments are kept",
         ops, {}, QStringList{"Op B"}, true, false, {}, 3, ops, false, {"chairsInUse"}},
        {"the configuration's chairs that no appointment uses give way to two",
         ops, {}, QStringList{"Somewhere"}, true, false, {}, 2, {}, false, {"chairsInUse"}},
        {"stored chairs stand: nothing is read",
         ops, {"Left", "Right"}, QStringList{"Op B"}, true, false, {}, 2, {"Left", "Right"}, false, {}},
        {"without the analytics service the seeded chairs stay",
         ops, {}, std::nullopt, true, false, {}, 3, ops, false, {}},
        {"a failed read is only logged",
         ops, {}, QStringList{"Somewhere"}, true, true, {}, 3, ops, false, {"chairsInUse"}},
        {"a count picked before the lookup ends is not overwritten",
         ops, {}, QStringList{"Somewhere"}, true, false, {Chairs{4}, Release{}}, 4, ops, false, {"chairsInUse"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSetupWorld world;
        world.configuredChairs = row.configured;
        if (!row.storedChairs.isEmpty())
            world.configRow = storedWith([&row](ClinicSettings &s) { s.operatories = row.storedChairs; });
        world.chairsInUse = row.inUse;
        world.chairsFailure = row.failing ? std::make_exception_ptr(std::runtime_error("disk")) : nullptr;
        world.holdChairs = std::any_of(row.intents.begin(), row.intents.end(),
                                       [](const Intent &i) { return std::holds_alternative<Release>(i); });
        if (!row.syncedBefore)
            world.synced.set(std::nullopt);
        const int failuresBefore = loggedLines(QStringLiteral("reading chairs in use failed"));
        SetupWizardCubit cubit(world.actions());
        cubit.seed(QStringLiteral("en"), QStringLiteral("Chair"));
        test::drainEvents();
        Driver driver{world, cubit};
        for (const Intent &intent : row.intents)
            driver.send(intent);
        EXPECT_EQ(cubit.state().form.chairs, row.chairs);
        EXPECT_EQ(cubit.state().form.chairNames, row.names);
        EXPECT_EQ(cubit.state().chairLookupPending, row.pending);
        EXPECT_EQ(world.calls, row.calls);
        EXPECT_EQ(loggedLines(QStringLiteral("reading chairs in use failed")) - failuresBefore, row.failing ? 1 : 0);
    }
}

TEST(SetupWizardCubit, StepsMoveOnOnlyWhenTheirAnswersAllowIt)
{
    struct Row {
        const char *name;
        std::vector<Intent> intents;
        int step;
        bool mayAdvance;
        bool mayGoBack;
        std::optional<DayHoursProblem> hours;
    };
    const Edit name{QStringLiteral("clinicName"), QStringLiteral("Lotus")};
    const Edit phone{QStringLiteral("clinicPhone"), QStringLiteral("021")};
    const Edit address{QStringLiteral("clinicAddress"), QStringLiteral("Tehran")};
    const std::vector<Row> rows{
        {"step 0 opens without a way back, waiting for the phone and the address", {}, 0, false, false, std::nullopt},
        {"a blank address after trimming still holds step 0",
         {name, phone, Edit{QStringLiteral("clinicAddress"), QStringLiteral("   ")}, Next{}}, 0, false, false, {}},
        {"the three fields filled move on to step 1", {name, phone, address, Next{}}, 1, true, true, {}},
        {"back returns to step 0 with the answers kept", {name, phone, address, Next{}, Back{}}, 0, true, false, {}},
        {"no chosen day holds step 2",
         {name, phone, address, Next{}, Next{}, Day{1}, Day{2}, Day{3}, Day{4}, Day{5}, Next{}}, 2, false, true, {}},
        {"closing at opening time holds step 2",
         {name, phone, address, Next{}, Next{}, Hour{SetupHour::closes, 9}, Next{}}, 2, false, true,
         DayHoursProblem::closesBeforeOpening},
        {"a morning ending before the day opens holds step 2",
         {name, phone, address, Next{}, Next{}, Shifts{true}, Hour{SetupHour::morningEnd, 8}}, 2, false, true,
         DayHoursProblem::breakOutsideDay},
        {"the last step has no Next", {name, phone, address, Next{}, Next{}, Next{}, Next{}, Next{}}, 4, false, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSetupWorld world;
        SetupWizardCubit cubit(world.actions());
        cubit.seed(QStringLiteral("en"), QStringLiteral("Chair"));
        Driver driver{world, cubit};
        for (const Intent &intent : row.intents)
            driver.send(intent);
        EXPECT_EQ(cubit.state().step, row.step);
        EXPECT_EQ(cubit.mayAdvance(), row.mayAdvance);
        EXPECT_EQ(cubit.mayGoBack(), row.mayGoBack);
        EXPECT_EQ(cubit.hoursProblem(), row.hours);
    }
}

TEST(SetupWizardCubit, FinishingSavesTheAnswersAppliesThemAndLeadsOn)
{
    struct Row {
        const char *name;
        std::vector<Intent> intents;
        std::function<void(test::FakeSetupWorld &)> arrange;
        int step;
        bool busy;
        std::optional<SetupWizardFailure> failure;
        QMap<QString, SettingProblem> refused;
        QMap<QString, SettingProblem> cardRefusals;
        QStringList calls;
        QStringList navigations;
        bool arrangesNoLookup = false;
    };
    const auto none = [](test::FakeSetupWorld &) {};
    const std::vector<Row> rows{
        {"just take me in saves, applies, then goes home",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}}), none, 4, true, {}, {}, {},
         {"patch", "apply"}, {"/home"}},
        {"the first patient", plus(answeredToTheEnd(), {Finish{SetupFirstMove::patient}}), none, 4, true, {}, {}, {},
         {"patch", "apply"}, {"/patients/new"}},
        {"bringing patients across", plus(answeredToTheEnd(), {Finish{SetupFirstMove::import}}), none, 4, true, {}, {},
         {}, {"patch", "apply"}, {"/patients/import"}},
        {"sample data seeds the demo patient after the save",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::demo}}), none, 4, true, {}, {}, {},
         {"patch", "apply", "seedDemo"}, {"/home"}},
        {"settings that are not ready fail the save; the step stays",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}}),
         [](test::FakeSetupWorld &w) { w.notReady = true; }, 4, false, SetupWizardFailure::saveFailed, {}, {},
         {"patch"}, {}},
        {"a refused write fails the save",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}}),
         [](test::FakeSetupWorld &w) { w.saveFailure = std::make_exception_ptr(std::runtime_error("403")); }, 4, false,
         SetupWizardFailure::saveFailed, {}, {}, {"patch"}, {}},
        {"a failed demo seed keeps the settings saved",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::demo}}),
         [](test::FakeSetupWorld &w) { w.demoFailure = std::make_exception_ptr(std::runtime_error("full")); }, 4, false,
         SetupWizardFailure::demoFailed, {}, {}, {"patch", "apply", "seedDemo"}, {}},
        {"after a failed demo seed, just take me in saves again and goes home",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::demo}, Finish{SetupFirstMove::app}}),
         [](test::FakeSetupWorld &w) { w.demoFailure = std::make_exception_ptr(std::runtime_error("full")); }, 4, true,
         {}, {}, {}, {"patch", "apply", "seedDemo", "patch", "apply"}, {"/home"}},
        {"a chair name with a comma goes back to step 1 with its text under the card",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}}),
         [](test::FakeSetupWorld &w) {
             w.configuredChairs = {QStringLiteral("Left, window"), QStringLiteral("Right")};
             w.chairsInUse = std::nullopt;
         },
         1, false, {}, {{"operatories", SettingProblem::comma}}, {{"operatories", SettingProblem::comma}}, {"patch"}, {},
         true},
        {"picking a count drops the chairs' refusal but the text under the card stays",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}, Chairs{3}}),
         [](test::FakeSetupWorld &w) {
             w.configuredChairs = {QStringLiteral("Left, window"), QStringLiteral("Right")};
             w.chairsInUse = std::nullopt;
         },
         1, false, {}, {}, {{"operatories", SettingProblem::comma}}, {"patch"}, {}, true},
        {"a clinic name over its limit shows at its field on step 0",
         plus(answeredToTheEnd(), {Edit{QStringLiteral("clinicName"), QString(201, u'n')}, Finish{SetupFirstMove::app}}),
         none, 0, false, {}, {{"clinicName", SettingProblem::tooLong}}, {}, {"patch"}, {}},
        {"editing the refused field drops its refusal",
         plus(answeredToTheEnd(), {Edit{QStringLiteral("clinicName"), QString(201, u'n')}, Finish{SetupFirstMove::app},
                                   Edit{QStringLiteral("clinicName"), QStringLiteral("Lotus")}}),
         none, 0, false, {}, {}, {}, {"patch"}, {}},
        {"hours that do not hold return to step 2 without a save",
         plus(answeredToTheEnd(), {Hour{SetupHour::closes, 9}, Finish{SetupFirstMove::app}}), none, 2, false, {}, {}, {},
         {}, {}},
        {"a second finish while the first runs does nothing",
         plus(answeredToTheEnd(), {Finish{SetupFirstMove::app}, Finish{SetupFirstMove::patient}, Release{}}),
         [](test::FakeSetupWorld &w) { w.holdSave = true; }, 4, true, {}, {}, {}, {"patch", "apply"}, {"/home"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeSetupWorld world;
        row.arrange(world);
        SetupWizardCubit cubit(world.actions());
        QStringList navigations;
        QObject::connect(&cubit, &SetupWizardCubit::navigate, [&](const QString &to) {
            navigations << to;
            // the configuration holds the saved row before the page goes
            EXPECT_TRUE(world.applied.has_value());
        });
        cubit.seed(QStringLiteral("en"), QStringLiteral("Chair"));
        Driver driver{world, cubit};
        for (const Intent &intent : row.intents)
            driver.send(intent);
        EXPECT_EQ(cubit.state().step, row.step);
        EXPECT_EQ(cubit.state().busy, row.busy);
        EXPECT_EQ(cubit.state().failure, row.failure);
        EXPECT_EQ(cubit.state().refused, row.refused);
        EXPECT_EQ(cubit.state().cardRefusals, row.cardRefusals);
        EXPECT_EQ(world.calls.filter(QStringLiteral("chairsInUse")).size(), row.arrangesNoLookup ? 0 : 1);
        world.calls.removeAll(QStringLiteral("chairsInUse"));
        EXPECT_EQ(world.calls, row.calls);
        EXPECT_EQ(navigations, row.navigations);
    }
}

TEST(SetupWizardCubit, TheSavedRowHoldsTheAnswersAndLeavesTheOtherKeysAlone)
{
    test::FakeSetupWorld world;
    world.configRow = storedWith([](ClinicSettings &s) {
        s.currencySymbol = QStringLiteral("€");
        s.recallIntervalMonths = 9;
        s.doctorName = QStringLiteral("Dr. Saba");
        s.onboardingJson = QStringLiteral(R"({"done":["team"]})");
    });
    world.storeRow = world.configRow;
    world.synced.set(std::nullopt);
    SetupWizardCubit cubit(world.actions());
    cubit.seed(QStringLiteral("fa"), QStringLiteral("یونیت"));
    Driver driver{world, cubit};
    for (const Intent &intent : std::vector<Intent>{
             Synced{}, Edit{QStringLiteral("clinicName"), QStringLiteral("مطب لوتوس")},
             Edit{QStringLiteral("clinicPhone"), QStringLiteral("021 5550 1234")},
             Edit{QStringLiteral("clinicAddress"), QStringLiteral("تهران، ولیعصر")}, Next{}, Currency{QStringLiteral("  ")},
             Next{}, Shifts{true}, Next{}, Numbering{QStringLiteral("universal")}, Category{QStringLiteral("ortho")},
             Category{QStringLiteral("endo")}, Insurance{true}, Next{}, Finish{SetupFirstMove::app}})
        driver.send(intent);
    ASSERT_TRUE(world.storeRow);
    const ClinicSettings &saved = *world.storeRow;
    EXPECT_EQ(saved.clinicName, QStringLiteral("مطب لوتوس"));
    EXPECT_EQ(saved.clinicAddress, QStringLiteral("تهران، ولیعصر"));
    EXPECT_EQ(saved.operatories, (QStringList{QStringLiteral("یونیت ۱"), QStringLiteral("یونیت ۲")}));
    EXPECT_EQ(saved.workingDays, (QList<int>{1, 2, 3, 6, 7}));
    // the stored day (8 to 19) stands
    EXPECT_EQ(saved.dayStartHour, 8);
    EXPECT_EQ(saved.dayEndHour, 19);
    EXPECT_EQ(saved.breakStartHour, 13);
    EXPECT_EQ(saved.breakEndHour, 16);
    // a blank currency keeps the stored one
    EXPECT_EQ(saved.currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(saved.toothNumbering, QStringLiteral("universal"));
    EXPECT_EQ(saved.defaultLocale, QStringLiteral("fa"));
    EXPECT_EQ(saved.onboardingJson,
              QStringLiteral(R"({"wizard":true,"done":["team"],"focus":["endo","ortho"],"insurance":true})"));
    EXPECT_EQ(saved.recallIntervalMonths, 9);
    EXPECT_EQ(saved.doctorName, QStringLiteral("Dr. Saba"));
    ASSERT_TRUE(world.applied);
    EXPECT_EQ(world.applied->onboardingJson, saved.onboardingJson);
    EXPECT_EQ(world.applied->operatories, saved.operatories);
}
