#include "presentation/features/settings/bloc/admin_clinic_cubit.h"

#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/admin_clinic_rules.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The holder over the settings fakes; what it reports and calls is recorded.
struct ClinicWorld {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<test::FakeProviders> providers = std::make_shared<test::FakeProviders>();
    FakeClock clock;
    bool canEdit = true;
    QStringList slugCalls;
    std::function<QCoro::Task<QJsonValue>(QString)> slugAnswer = [](QString) -> QCoro::Task<QJsonValue> {
        co_return QJsonValue(true);
    };
    QList<ClinicSettings> applied;
    std::optional<QString> defaultProvider;
    QStringList notices;
    QStringList refusedCards;
    QList<std::exception_ptr> failures;
    QStringList deviceWrites;
    bool alertsOn = false;
    QString language = QStringLiteral("fa");
    DisplaySettings display;
    std::unique_ptr<AdminClinicCubit> cubit;
    std::shared_ptr<const AppLocalizations> en = lookupAppLocalizations(QLocale(QStringLiteral("en")));

    explicit ClinicWorld(std::optional<ClinicSettings> row = test::storedRow()) { store->row = std::move(row); }

    void open()
    {
        AdminClinicActions a;
        a.clinicId = [] { return QStringLiteral("c1"); };
        a.settings = store;
        a.providers = providers;
        a.defaultProviderId = [this] { return defaultProvider; };
        a.setDefaultProviderId = [this](std::optional<QString> id) -> QCoro::Task<> {
            defaultProvider = id;
            co_return;
        };
        a.slugCall = [this](QString name) {
            slugCalls << name;
            return slugAnswer(name);
        };
        a.applyConfig = [this](const ClinicSettings &saved) { applied << saved; };
        a.configuredChairs = [] { return QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2")}; };
        a.canEdit = [this] { return canEdit; };
        a.clock = &clock;
        a.alertsEnabled = [this] { return alertsOn; };
        a.alertKindOn = [](AlertKind kind) { return kind != allAlertKinds[0]; };
        a.setAlertsEnabled = [this](bool on) -> QCoro::Task<> {
            deviceWrites << QStringLiteral("alerts|%1").arg(on);
            alertsOn = on;
            co_return;
        };
        a.language = [this] { return language; };
        a.setLanguage = [this](QString code) -> QCoro::Task<> {
            deviceWrites << QStringLiteral("language|") + code;
            language = code;
            co_return;
        };
        a.display = [this] { return display; };
        a.setThemeMode = [this](ThemeMode mode) -> QCoro::Task<> {
            deviceWrites << QStringLiteral("theme|%1").arg(static_cast<int>(mode));
            display.themeMode = mode;
            co_return;
        };
        a.setTextScale = [this](double scale) -> QCoro::Task<> {
            deviceWrites << QStringLiteral("scale|%1").arg(scale);
            display.textScale = scale;
            co_return;
        };
        a.setGlassEnabled = [this](bool on) -> QCoro::Task<> {
            deviceWrites << QStringLiteral("glass|%1").arg(on);
            display.glassEnabled = on;
            co_return;
        };
        cubit = std::make_unique<AdminClinicCubit>(std::move(a));
        QObject::connect(cubit.get(), &AdminClinicCubit::notice,
                         [this](const QString &text, SettingsNoticeTone) { notices << text; });
        QObject::connect(cubit.get(), &AdminClinicCubit::refusedAt, [this](const QString &key) { refusedCards << key; });
        QObject::connect(cubit.get(), &AdminClinicCubit::failed, [this](std::exception_ptr e) { failures << e; });
        test::run(cubit->load());
    }
    void save() { test::run(cubit->save(en)); }
};

using Intent = std::function<void(AdminClinicCubit &)>;

Intent box(const char *key, const QString &text)
{
    return [=](AdminClinicCubit &c) { c.setBoxText(QString::fromLatin1(key), text); };
}

Intent value(const char *key, const QVariant &v)
{
    return [=](AdminClinicCubit &c) { c.setValue(QString::fromLatin1(key), v); };
}

Intent task(std::function<QCoro::Task<>(AdminClinicCubit &)> run)
{
    return [=](AdminClinicCubit &c) { test::run(run(c)); };
}

} // namespace

// The value after each list of intents is the loaded value with the row's changes; the bar and the calls
// follow from it.
TEST(AdminClinicCubit, IntentsLeadToTheirStateValue)
{
    struct Row {
        const char *name;
        std::vector<Intent> intents;
        std::function<void(AdminClinicState &)> change; // from the value the load gave
        bool bar = false;
        QStringList deviceWrites;
    };
    const Row rows[] = {
        {"a typed chair shows the bar", {box("operatories", QStringLiteral("Op 3"))},
         [](AdminClinicState &s) {
             s.boxes[QStringLiteral("operatories")] = QStringLiteral("Op 3");
             s.pendingTag = true;
         },
         true},
        {"a chair typed and taken back to spaces shows none",
         {box("operatories", QStringLiteral("Op 3")), box("operatories", QStringLiteral("  "))},
         [](AdminClinicState &s) { s.boxes[QStringLiteral("operatories")] = QStringLiteral("  "); }},
        {"a renamed clinic shows the bar", {box("clinicName", QStringLiteral("Lotus Dental Care"))},
         [](AdminClinicState &s) {
             s.boxes[QStringLiteral("clinicName")] = QStringLiteral("Lotus Dental Care");
             s.editing.clinicName = QStringLiteral("Lotus Dental Care");
         },
         true},
        {"the name typed back is no change",
         {box("clinicName", QStringLiteral("Lotus Dental Care")), box("clinicName", QStringLiteral("Lotus Dental"))},
         [](AdminClinicState &) {}},
        {"another numbering and back", {value("toothNumbering", QStringLiteral("universal")), value("toothNumbering", QStringLiteral("fdi"))},
         [](AdminClinicState &) {}},
        {"letters in a number are kept as typed, written nowhere, and change nothing to save",
         {box("overdueBalanceDays", QStringLiteral("30x"))},
         [](AdminClinicState &s) { s.boxes[QStringLiteral("overdueBalanceDays")] = QStringLiteral("30x"); }},
        {"a status colour is part of the value",
         {[](AdminClinicCubit &c) { c.setStatusColour(StatusColourMap::visit, QStringLiteral("arrived"), QStringLiteral("#F97316")); }},
         [](AdminClinicState &s) { s.visitColours = {{QStringLiteral("arrived"), QStringLiteral("#F97316")}}; },
         true},
        {"a colour set and reset again",
         {[](AdminClinicCubit &c) { c.setStatusColour(StatusColourMap::tooth, QStringLiteral("EXISTING"), QStringLiteral("#000000")); },
          [](AdminClinicCubit &c) { c.setStatusColour(StatusColourMap::tooth, QStringLiteral("EXISTING"), std::nullopt); }},
         [](AdminClinicState &) {}},
        {"the section and the search", {[](AdminClinicCubit &c) { c.setSection(SettingSection::reminders); },
                                        [](AdminClinicCubit &c) { c.setSearchText(QStringLiteral("email")); }},
         [](AdminClinicState &s) {
             s.section = SettingSection::reminders;
             s.searchText = QStringLiteral("email");
         }},
        {"the brand colour and the default language",
         {[](AdminClinicCubit &c) { c.setBrandColour(QStringLiteral("#EC4899")); },
          [](AdminClinicCubit &c) { c.setDefaultLanguage(QStringLiteral("en")); }},
         [](AdminClinicState &s) {
             s.brandColour = QStringLiteral("#EC4899");
             s.defaultLanguage = QStringLiteral("en");
         },
         true},
        {"the language is written and read back",
         {task([](AdminClinicCubit &c) { return c.chooseLanguage(QStringLiteral("en")); })},
         [](AdminClinicState &s) { s.device.language = QStringLiteral("en"); }, false, {QStringLiteral("language|en")}},
        {"the theme, the text size and less transparency",
         {task([](AdminClinicCubit &c) { return c.chooseThemeMode(ThemeMode::dark); }),
          task([](AdminClinicCubit &c) { return c.chooseTextScale(1.15); }),
          task([](AdminClinicCubit &c) { return c.setReduceTransparency(true); })},
         [](AdminClinicState &s) {
             s.device.display.themeMode = ThemeMode::dark;
             s.device.display.textScale = 1.15;
             s.device.display.glassEnabled = false;
         },
         false,
         {QStringLiteral("theme|%1").arg(static_cast<int>(ThemeMode::dark)), QStringLiteral("scale|1.15"),
          QStringLiteral("glass|0")}},
        {"the alert notifications switched on",
         {task([](AdminClinicCubit &c) { return c.setAlertsEnabled(true); })},
         [](AdminClinicState &s) { s.device.alertsEnabled = true; }, false, {QStringLiteral("alerts|1")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ClinicWorld w;
        w.open();
        AdminClinicState expected = w.cubit->state();
        for (const Intent &intent : row.intents)
            intent(*w.cubit);
        row.change(expected);
        EXPECT_TRUE(w.cubit->state() == expected);
        EXPECT_EQ(showsSaveBar(w.cubit->state()), row.bar);
        EXPECT_EQ(w.deviceWrites, row.deviceWrites);
        EXPECT_TRUE(w.store->saves.isEmpty());
    }
}

TEST(AdminClinicCubit, TheLoadReadsTheRowTheProvidersTheRightAndThisDevice)
{
    ClinicWorld w;
    w.providers->providers = {Provider{QStringLiteral("p1"), QStringLiteral("Dr Ava"), QString(), std::nullopt, true}};
    w.defaultProvider = QStringLiteral("gone");
    w.alertsOn = true;
    w.open();
    const AdminClinicState &s = w.cubit->state();
    EXPECT_FALSE(s.loading);
    EXPECT_TRUE(s.canEdit);
    EXPECT_EQ(s.boxText(QStringLiteral("clinicName")), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(s.editing.operatories, (QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2")}));
    EXPECT_EQ(s.defaultProvider, std::nullopt) << "a default that is no active provider is not shown";
    EXPECT_EQ(w.defaultProvider, QStringLiteral("gone")) << "the preference itself is left";
    EXPECT_EQ(s.device.language, QStringLiteral("fa"));
    EXPECT_TRUE(s.device.alertsEnabled);
    EXPECT_FALSE(s.device.alertKindsOn.contains(allAlertKinds[0]));
    EXPECT_FALSE(showsSaveBar(s));

    test::run(w.cubit->setDefaultProvider(QStringLiteral("p1")));
    EXPECT_EQ(w.cubit->state().defaultProvider, QStringLiteral("p1"));
    test::run(w.cubit->setDefaultProvider(std::nullopt));
    EXPECT_EQ(w.defaultProvider, std::nullopt);

    // without a stored row: the configuration's chairs
    ClinicWorld none(std::nullopt);
    none.open();
    EXPECT_EQ(none.cubit->state().loaded, std::nullopt);
    EXPECT_EQ(none.cubit->state().editing.operatories, (QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2")}));
}

TEST(AdminClinicCubit, WithoutTheRightThereIsNoBarAndASaveInFlightNeverChangesTheRight)
{
    ClinicWorld w;
    w.canEdit = false;
    w.open();
    w.cubit->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Other"));
    EXPECT_TRUE(settingsDirty(w.cubit->state()));
    EXPECT_FALSE(showsSaveBar(w.cubit->state()));

    // the configuration is applied while the save runs: the member's facts read "no right" meanwhile
    ClinicWorld owner;
    owner.open();
    owner.store->row->clinicName = QStringLiteral("Lotus Dental");
    QObject::connect(owner.cubit.get(), &AdminClinicCubit::stateChanged, [&owner] {
        if (owner.cubit->state().saving)
            owner.cubit->refreshRights();
    });
    owner.canEdit = false;
    owner.cubit->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental Care"));
    owner.save();
    EXPECT_TRUE(owner.cubit->state().canEdit);
    ASSERT_EQ(owner.store->saves.size(), 1);
}

TEST(AdminClinicCubit, RefusalsNameTheSettingAndWriteNothing)
{
    struct Row {
        const char *name;
        std::vector<Intent> intents;
        QString notice;
        QString card;
    };
    const Row rows[] = {
        {"a chair entry with a comma", {box("operatories", QStringLiteral("Op 3, Op 4"))},
         QStringLiteral("Check \u201COperatories\u201D before saving."), QStringLiteral("operatories")},
        {"letters in a number", {box("overdueBalanceDays", QStringLiteral("30x"))},
         QStringLiteral("Check \u201COverdue after\u201D before saving."), QStringLiteral("overdueBalanceDays")},
        {"a number out of bounds", {box("reminderLeadDays", QStringLiteral("61"))},
         QStringLiteral("Check \u201CReminder lead time (days)\u201D before saving."), QStringLiteral("reminderLeadDays")},
        {"a bad reply-to address", {box("emailReplyTo", QStringLiteral("front@clinic"))},
         QStringLiteral("Check \u201CReply-to address\u201D before saving."), QStringLiteral("emailReplyTo")},
        {"an empty currency", {box("currencySymbol", QStringLiteral(" "))},
         QStringLiteral("Check \u201CCurrency symbol\u201D before saving."), QStringLiteral("currencySymbol")},
        {"closing before opening", {value("dayStartHour", 14), value("dayEndHour", 9)},
         QStringLiteral("Check \u201CSchedule hours\u201D before saving."), QStringLiteral("dayStartHour")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ClinicWorld w;
        w.open();
        for (const Intent &intent : row.intents)
            intent(*w.cubit);
        w.save();
        EXPECT_EQ(w.notices, QStringList{row.notice});
        EXPECT_EQ(w.refusedCards, QStringList{row.card});
        EXPECT_TRUE(w.store->saves.isEmpty());
        EXPECT_FALSE(w.cubit->state().saving);
    }
}

TEST(AdminClinicCubit, TheHoursProblemShowsAfterARefusalAndAnyHourChangeClearsIt)
{
    ClinicWorld w;
    w.open();
    w.cubit->setValue(QStringLiteral("dayEndHour"), 6);
    EXPECT_EQ(w.cubit->state().hoursProblem, std::nullopt);
    w.save();
    EXPECT_EQ(w.cubit->state().hoursProblem, QStringLiteral("Closing time has to be after opening time."));
    w.cubit->setValue(QStringLiteral("breakEndHour"), 0);
    EXPECT_EQ(w.cubit->state().hoursProblem, std::nullopt);

    // hours stored with a problem do not stop a save of something else
    ClinicSettings bad = test::storedRow();
    bad.dayStartHour = 18;
    bad.dayEndHour = 9;
    ClinicWorld stored(bad);
    stored.open();
    stored.cubit->setBoxText(QStringLiteral("clinicPhone"), QStringLiteral("021 555 0199"));
    stored.save();
    ASSERT_EQ(stored.store->saves.size(), 1);
    EXPECT_EQ(stored.store->saves.front().first.clinicPhone, QStringLiteral("021 555 0199"));
    EXPECT_EQ(stored.notices, QStringList{QStringLiteral("Settings saved.")});
}

TEST(AdminClinicCubit, SavingAddsTheTypedChairAppliesTheConfigAndAdoptsTheSavedRow)
{
    ClinicWorld w;
    w.open();
    w.cubit->setBoxText(QStringLiteral("operatories"), QStringLiteral(" Op 3 "));
    w.cubit->setBoxText(QStringLiteral("currencySymbol"), QStringLiteral("تومان"));
    w.save();
    ASSERT_EQ(w.store->saves.size(), 1);
    const auto &[saved, base] = w.store->saves.front();
    EXPECT_EQ(saved.operatories, (QStringList{"Op 1", "Op 2", "Op 3"}));
    EXPECT_EQ(saved.currencySymbol, QStringLiteral("تومان"));
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->operatories, (QStringList{"Op 1", "Op 2"}));
    ASSERT_EQ(w.applied.size(), 1);
    EXPECT_EQ(w.applied.front().operatories.size(), 3);
    const AdminClinicState &s = w.cubit->state();
    EXPECT_EQ(s.boxText(QStringLiteral("operatories")), QString());
    ASSERT_TRUE(s.loaded.has_value());
    EXPECT_EQ(s.loaded->operatories, (QStringList{"Op 1", "Op 2", "Op 3"}));
    EXPECT_FALSE(showsSaveBar(s));
    EXPECT_FALSE(s.saving);
    EXPECT_EQ(w.notices, QStringList{QStringLiteral("Settings saved.")});
}

TEST(AdminClinicCubit, TheBookingLinkName)
{
    struct Row {
        const char *name;
        bool bookingOn;
        QString typed;
        bool taken;
        QStringList notices;
        QStringList calls;
        std::optional<QString> stored; // none: nothing written
        bool alsoRename = false;
    };
    const Row rows[] = {
        {"booking on without a name", true, QString(), false,
         {QStringLiteral("Enter a booking link name to enable public booking.")}, {}, std::nullopt},
        {"a name off the pattern", true, QStringLiteral("my clinic!"), false,
         {QStringLiteral("Use 3\u201340 lowercase letters, numbers or hyphens.")}, {}, std::nullopt},
        {"a taken name", true, QStringLiteral("taken-one"), true,
         {QStringLiteral("That booking link name is already taken \u2014 try another.")}, {QStringLiteral("taken-one")},
         std::nullopt},
        {"trimmed and lower-cased", true, QStringLiteral("  My-Clinic "), false, {QStringLiteral("Settings saved.")},
         {QStringLiteral("my-clinic")}, QStringLiteral("my-clinic")},
        {"booking off, a changed name another clinic holds", false, QStringLiteral("taken-one"), true,
         {QStringLiteral("That booking link name is already taken \u2014 try another.")}, {QStringLiteral("taken-one")},
         std::nullopt},
        {"the stored name is not looked up", true, QStringLiteral("lotus"), true, {QStringLiteral("Settings saved.")}, {},
         QStringLiteral("lotus"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ClinicSettings stored = test::storedRow();
        stored.publicBookingSlug = QStringLiteral("lotus");
        ClinicWorld w(stored);
        const bool taken = row.taken;
        w.slugAnswer = [taken](QString) -> QCoro::Task<QJsonValue> { co_return QJsonValue(!taken); };
        w.open();
        w.cubit->setBookingOn(row.bookingOn);
        w.cubit->setSlugText(row.typed);
        if (row.alsoRename)
            w.cubit->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus"));
        w.save();
        EXPECT_EQ(w.notices, row.notices);
        EXPECT_EQ(w.slugCalls, row.calls);
        if (row.stored) {
            ASSERT_EQ(w.store->saves.size(), 1);
            EXPECT_EQ(w.store->saves.front().first.publicBookingSlug, row.stored);
        } else {
            EXPECT_TRUE(w.store->saves.isEmpty());
        }
    }
}

TEST(AdminClinicCubit, AnUnansweredAvailabilityCallLetsTheSaveGoOnAfterSixSeconds)
{
    ClinicWorld w;
    w.slugAnswer = [&w](QString) -> QCoro::Task<QJsonValue> {
        co_await w.clock.sleep(std::chrono::hours(1));
        co_return QJsonValue(false);
    };
    w.open();
    w.cubit->setBookingOn(true);
    w.cubit->setSlugText(QStringLiteral("new-name"));
    auto saving = w.cubit->save(w.en);
    test::drainEvents();
    EXPECT_TRUE(w.cubit->state().saving);
    w.clock.advance(std::chrono::milliseconds(5999));
    test::drainEvents();
    EXPECT_TRUE(w.store->saves.isEmpty());
    w.clock.advance(std::chrono::milliseconds(1));
    test::run(std::move(saving));
    ASSERT_EQ(w.store->saves.size(), 1);
    EXPECT_EQ(w.store->saves.front().first.publicBookingSlug, QStringLiteral("new-name"));

    EXPECT_EQ(test::run(AdminClinicCubit::slugAvailability(
                  []() -> QCoro::Task<QJsonValue> { throw StateError(QStringLiteral("offline")); }, w.clock)),
              std::nullopt);
    EXPECT_EQ(test::run(AdminClinicCubit::slugAvailability(
                  []() -> QCoro::Task<QJsonValue> { co_return QJsonValue(QStringLiteral("true")); }, w.clock)),
              false);
}

TEST(AdminClinicCubit, ARefusalAtAHiddenCardClearsTheFilterAndOneAtAShownCardKeepsIt)
{
    struct Row {
        const char *name;
        SettingSection section;
        QString search;
        std::optional<SettingSection> sectionAfter;
        QString searchAfter;
    };
    const Row rows[] = {
        {"the card is hidden by the section and the search", SettingSection::reminders, QStringLiteral("email"),
         std::nullopt, QString()},
        {"the card is shown", SettingSection::schedule, QStringLiteral("chair"), SettingSection::schedule,
         QStringLiteral("chair")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ClinicWorld w;
        w.open();
        w.cubit->setSection(row.section);
        w.cubit->setSearchText(row.search);
        w.cubit->setBoxText(QStringLiteral("operatories"), QStringLiteral("A,B"));
        w.save();
        EXPECT_EQ(w.cubit->state().section, row.sectionAfter);
        EXPECT_EQ(w.cubit->state().searchText, row.searchAfter);
        EXPECT_EQ(w.refusedCards, QStringList{QStringLiteral("operatories")});
    }
}

TEST(AdminClinicCubit, ARowThatArrivedMeanwhileIsAdoptedAndAFailingWriteKeepsTheEdits)
{
    ClinicWorld w(std::nullopt);
    w.open();
    w.cubit->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Typed before the row came"));
    w.store->row = test::storedRow();
    w.save();
    EXPECT_TRUE(w.store->saves.isEmpty());
    EXPECT_EQ(w.cubit->state().boxText(QStringLiteral("clinicName")), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(w.notices,
              QStringList{QStringLiteral("The clinic's settings have just arrived and are shown now. Your changes were "
                                         "not saved \u2014 please make them again.")});
    EXPECT_FALSE(showsSaveBar(w.cubit->state()));

    ClinicWorld failing;
    failing.open();
    failing.store->failSave = std::make_exception_ptr(WriteBlockedException());
    failing.cubit->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Renamed"));
    failing.save();
    ASSERT_EQ(failing.failures.size(), 1);
    EXPECT_EQ(failing.cubit->state().boxText(QStringLiteral("clinicName")), QStringLiteral("Renamed"));
    EXPECT_TRUE(showsSaveBar(failing.cubit->state()));
    EXPECT_FALSE(failing.cubit->state().saving);
}
