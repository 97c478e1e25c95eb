#include "presentation/features/settings/bloc/admin_clinic_state.h"

#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct PageWorld {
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
    std::unique_ptr<AdminClinicState> state;
    std::shared_ptr<const AppLocalizations> en = lookupAppLocalizations(QLocale(QStringLiteral("en")));

    explicit PageWorld(std::optional<ClinicSettings> row = test::storedRow()) { store->row = std::move(row); }

    void open()
    {
        AdminClinicServices s;
        s.clinicId = [] { return QStringLiteral("c1"); };
        s.settings = store;
        s.providers = providers;
        s.defaultProviderId = [this] { return defaultProvider; };
        s.setDefaultProviderId = [this](std::optional<QString> id) -> QCoro::Task<> {
            defaultProvider = id;
            co_return;
        };
        s.slugCall = [this](QString name) {
            slugCalls << name;
            return slugAnswer(name);
        };
        s.applyConfig = [this](const ClinicSettings &saved) { applied << saved; };
        s.configuredChairs = [] { return QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2")}; };
        s.canEdit = [this] { return canEdit; };
        s.clock = &clock;
        state = std::make_unique<AdminClinicState>(std::move(s));
        QObject::connect(state.get(), &AdminClinicState::notice,
                         [this](const QString &text, SettingsNoticeTone) { notices << text; });
        QObject::connect(state.get(), &AdminClinicState::refusedAt, [this](const QString &key) { refusedCards << key; });
        QObject::connect(state.get(), &AdminClinicState::failed, [this](std::exception_ptr e) { failures << e; });
        test::run(state->load());
    }
    void save() { test::run(state->save(en)); }
};

} // namespace

TEST(AdminClinicState, ATypedChairOrAChangedValueShowsTheBarUntilUndone)
{
    PageWorld w;
    w.open();
    ASSERT_FALSE(w.state->loading());
    EXPECT_FALSE(w.state->showsSaveBar());
    EXPECT_EQ(w.state->boxText(QStringLiteral("clinicName")), QStringLiteral("Lotus Dental"));

    w.state->setBoxText(QStringLiteral("operatories"), QStringLiteral("Op 3"));
    EXPECT_TRUE(w.state->showsSaveBar());
    w.state->setBoxText(QStringLiteral("operatories"), QStringLiteral("  "));
    EXPECT_FALSE(w.state->showsSaveBar());

    w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental Care"));
    EXPECT_TRUE(w.state->showsSaveBar());
    w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental"));
    EXPECT_FALSE(w.state->showsSaveBar());

    w.state->setValue(QStringLiteral("toothNumbering"), QStringLiteral("universal"));
    EXPECT_TRUE(w.state->showsSaveBar());
    w.state->setValue(QStringLiteral("toothNumbering"), QStringLiteral("fdi"));
    EXPECT_FALSE(w.state->showsSaveBar());
}

TEST(AdminClinicState, RefusalsNameTheSettingAndWriteNothing)
{
    struct Row {
        const char *name;
        std::function<void(AdminClinicState &)> edit;
        QString notice;
        QString card;
    };
    const Row rows[] = {
        {"a chair entry with a comma",
         [](AdminClinicState &s) { s.setBoxText(QStringLiteral("operatories"), QStringLiteral("Op 3, Op 4")); },
         QStringLiteral("Check \u201COperatories\u201D before saving."), QStringLiteral("operatories")},
        {"letters in a number",
         [](AdminClinicState &s) { s.setBoxText(QStringLiteral("overdueBalanceDays"), QStringLiteral("30x")); },
         QStringLiteral("Check \u201COverdue after\u201D before saving."), QStringLiteral("overdueBalanceDays")},
        {"a number out of bounds",
         [](AdminClinicState &s) { s.setBoxText(QStringLiteral("reminderLeadDays"), QStringLiteral("61")); },
         QStringLiteral("Check \u201CReminder lead time (days)\u201D before saving."), QStringLiteral("reminderLeadDays")},
        {"a bad reply-to address",
         [](AdminClinicState &s) { s.setBoxText(QStringLiteral("emailReplyTo"), QStringLiteral("front@clinic")); },
         QStringLiteral("Check \u201CReply-to address\u201D before saving."), QStringLiteral("emailReplyTo")},
        {"an empty currency",
         [](AdminClinicState &s) { s.setBoxText(QStringLiteral("currencySymbol"), QStringLiteral(" ")); },
         QStringLiteral("Check \u201CCurrency symbol\u201D before saving."), QStringLiteral("currencySymbol")},
        {"closing before opening",
         [](AdminClinicState &s) {
             s.setValue(QStringLiteral("dayStartHour"), 14);
             s.setValue(QStringLiteral("dayEndHour"), 9);
         },
         QStringLiteral("Check \u201CSchedule hours\u201D before saving."), QStringLiteral("dayStartHour")},
    };
    for (const Row &row : rows) {
        PageWorld w;
        w.open();
        row.edit(*w.state);
        w.save();
        EXPECT_EQ(w.notices, QStringList{row.notice}) << row.name;
        EXPECT_EQ(w.refusedCards, QStringList{row.card}) << row.name;
        EXPECT_TRUE(w.store->saves.isEmpty()) << row.name;
        EXPECT_FALSE(w.state->saving()) << row.name;
    }
}

TEST(AdminClinicState, TheHoursProblemShowsAfterARefusalAndAnyHourChangeClearsIt)
{
    PageWorld w;
    w.open();
    w.state->setValue(QStringLiteral("dayEndHour"), 6);
    EXPECT_EQ(w.state->hoursProblem(), std::nullopt);
    w.save();
    EXPECT_EQ(w.state->hoursProblem(), QStringLiteral("Closing time has to be after opening time."));
    w.state->setValue(QStringLiteral("breakEndHour"), 0);
    EXPECT_EQ(w.state->hoursProblem(), std::nullopt);

    // hours stored with a problem do not stop a save of something else
    ClinicSettings bad = test::storedRow();
    bad.dayStartHour = 18;
    bad.dayEndHour = 9;
    PageWorld stored(bad);
    stored.open();
    stored.state->setBoxText(QStringLiteral("clinicPhone"), QStringLiteral("021 555 0199"));
    stored.save();
    ASSERT_EQ(stored.store->saves.size(), 1);
    EXPECT_EQ(stored.store->saves.front().first.clinicPhone, QStringLiteral("021 555 0199"));
    EXPECT_EQ(stored.notices, QStringList{QStringLiteral("Settings saved.")});
}

TEST(AdminClinicState, SavingAddsTheTypedChairAppliesTheConfigAndAdoptsTheSavedRow)
{
    PageWorld w;
    w.open();
    w.state->setBoxText(QStringLiteral("operatories"), QStringLiteral(" Op 3 "));
    w.state->setBoxText(QStringLiteral("currencySymbol"), QStringLiteral("تومان"));
    w.save();
    ASSERT_EQ(w.store->saves.size(), 1);
    const auto &[saved, base] = w.store->saves.front();
    EXPECT_EQ(saved.operatories, (QStringList{"Op 1", "Op 2", "Op 3"}));
    EXPECT_EQ(saved.currencySymbol, QStringLiteral("تومان"));
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->operatories, (QStringList{"Op 1", "Op 2"}));
    ASSERT_EQ(w.applied.size(), 1);
    EXPECT_EQ(w.applied.front().operatories.size(), 3);
    EXPECT_EQ(w.state->boxText(QStringLiteral("operatories")), QString());
    EXPECT_FALSE(w.state->showsSaveBar());
    EXPECT_EQ(w.notices, QStringList{QStringLiteral("Settings saved.")});
}

TEST(AdminClinicState, TheBookingLinkName)
{
    struct Row {
        const char *name;
        bool bookingOn;
        QString typed;
        bool taken;
        QStringList notices;
        QStringList calls;
        std::optional<QString> stored; // none: nothing written
    };
    const Row rows[] = {
        {"booking on without a name",
         true,
         QString(),
         false,
         {QStringLiteral("Enter a booking link name to enable public booking.")},
         {},
         std::nullopt},
        {"a name off the pattern",
         true,
         QStringLiteral("my clinic!"),
         false,
         {QStringLiteral("Use 3\u201340 lowercase letters, numbers or hyphens.")},
         {},
         std::nullopt},
        {"a taken name",
         true,
         QStringLiteral("taken-one"),
         true,
         {QStringLiteral("That booking link name is already taken \u2014 try another.")},
         {QStringLiteral("taken-one")},
         std::nullopt},
        {"trimmed and lower-cased",
         true,
         QStringLiteral("  My-Clinic "),
         false,
         {QStringLiteral("Settings saved.")},
         {QStringLiteral("my-clinic")},
         QStringLiteral("my-clinic")},
        {"booking off, a changed name another clinic holds",
         false,
         QStringLiteral("taken-one"),
         true,
         {QStringLiteral("That booking link name is already taken \u2014 try another.")},
         {QStringLiteral("taken-one")},
         std::nullopt},
        {"the stored name is not looked up",
         true,
         QStringLiteral("lotus"),
         true,
         {QStringLiteral("Settings saved.")},
         {},
         QStringLiteral("lotus")},
    };
    for (const Row &row : rows) {
        ClinicSettings stored = test::storedRow();
        stored.publicBookingSlug = QStringLiteral("lotus");
        PageWorld w(stored);
        const bool taken = row.taken;
        w.slugAnswer = [taken](QString) -> QCoro::Task<QJsonValue> { co_return QJsonValue(!taken); };
        w.open();
        w.state->setBookingOn(row.bookingOn);
        w.state->setSlugText(row.typed);
        if (QString(row.name) == QStringLiteral("the stored name is not looked up"))
            w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Lotus"));
        w.save();
        EXPECT_EQ(w.notices, row.notices) << row.name;
        EXPECT_EQ(w.slugCalls, row.calls) << row.name;
        if (row.stored) {
            ASSERT_EQ(w.store->saves.size(), 1) << row.name;
            EXPECT_EQ(w.store->saves.front().first.publicBookingSlug, row.stored) << row.name;
        } else {
            EXPECT_TRUE(w.store->saves.isEmpty()) << row.name;
        }
    }
}

TEST(AdminClinicState, AnUnansweredAvailabilityCallLetsTheSaveGoOnAfterSixSeconds)
{
    PageWorld w;
    w.slugAnswer = [&w](QString) -> QCoro::Task<QJsonValue> {
        co_await w.clock.sleep(std::chrono::hours(1));
        co_return QJsonValue(false);
    };
    w.open();
    w.state->setBookingOn(true);
    w.state->setSlugText(QStringLiteral("new-name"));
    auto saving = w.state->save(w.en);
    test::drainEvents();
    EXPECT_TRUE(w.state->saving());
    w.clock.advance(std::chrono::milliseconds(5999));
    test::drainEvents();
    EXPECT_TRUE(w.store->saves.isEmpty());
    w.clock.advance(std::chrono::milliseconds(1));
    test::run(std::move(saving));
    ASSERT_EQ(w.store->saves.size(), 1);
    EXPECT_EQ(w.store->saves.front().first.publicBookingSlug, QStringLiteral("new-name"));

    EXPECT_EQ(test::run(AdminClinicState::slugAvailability(
                  []() -> QCoro::Task<QJsonValue> { throw StateError(QStringLiteral("offline")); }, w.clock)),
              std::nullopt);
    EXPECT_EQ(test::run(AdminClinicState::slugAvailability(
                  []() -> QCoro::Task<QJsonValue> { co_return QJsonValue(QStringLiteral("true")); }, w.clock)),
              false);
}

TEST(AdminClinicState, ARefusalAtAHiddenCardClearsTheFilterAndBringsItIntoView)
{
    PageWorld w;
    w.open();
    w.state->setSection(SettingSection::reminders);
    w.state->setSearchText(QStringLiteral("email"));
    w.state->setBoxText(QStringLiteral("operatories"), QStringLiteral("A,B"));
    w.save();
    EXPECT_EQ(w.state->section(), std::nullopt);
    EXPECT_EQ(w.state->searchText(), QString());
    EXPECT_EQ(w.refusedCards, QStringList{QStringLiteral("operatories")});

    // a refusal at a card the filter shows keeps the filter
    PageWorld shown;
    shown.open();
    shown.state->setSection(SettingSection::schedule);
    shown.state->setSearchText(QStringLiteral("chair"));
    shown.state->setBoxText(QStringLiteral("operatories"), QStringLiteral("A,B"));
    shown.save();
    EXPECT_EQ(shown.state->section(), SettingSection::schedule);
    EXPECT_EQ(shown.state->searchText(), QStringLiteral("chair"));
}

TEST(AdminClinicState, WithoutTheRightThereIsNoBar)
{
    PageWorld w;
    w.canEdit = false;
    w.open();
    w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Other"));
    EXPECT_TRUE(w.state->dirty());
    EXPECT_FALSE(w.state->showsSaveBar());
}

TEST(AdminClinicState, ARowThatArrivedMeanwhileIsAdoptedAndNothingIsStored)
{
    PageWorld w(std::nullopt);
    w.open();
    EXPECT_EQ(w.state->editing().operatories, (QStringList{"Op 1", "Op 2"}));
    w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Typed before the row came"));
    w.store->row = test::storedRow();
    w.save();
    EXPECT_TRUE(w.store->saves.isEmpty());
    EXPECT_EQ(w.state->boxText(QStringLiteral("clinicName")), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(w.notices,
              QStringList{QStringLiteral("The clinic's settings have just arrived and are shown now. Your changes were "
                                         "not saved \u2014 please make them again.")});
    EXPECT_FALSE(w.state->showsSaveBar());
}

TEST(AdminClinicState, AFailingWriteIsReportedAndKeepsTheEdits)
{
    PageWorld w;
    w.open();
    w.store->failSave = std::make_exception_ptr(WriteBlockedException());
    w.state->setBoxText(QStringLiteral("clinicName"), QStringLiteral("Renamed"));
    w.save();
    ASSERT_EQ(w.failures.size(), 1);
    EXPECT_EQ(w.state->boxText(QStringLiteral("clinicName")), QStringLiteral("Renamed"));
    EXPECT_TRUE(w.state->showsSaveBar());
    EXPECT_FALSE(w.state->saving());
}

TEST(AdminClinicState, DefaultProviderMustBeActiveAndAllRemovesIt)
{
    PageWorld w;
    w.providers->providers = {Provider{QStringLiteral("p1"), QStringLiteral("Dr Ava"), QString(), std::nullopt, true}};
    w.defaultProvider = QStringLiteral("gone");
    w.open();
    EXPECT_EQ(w.state->defaultProvider(), std::nullopt);
    EXPECT_EQ(w.defaultProvider, QStringLiteral("gone")); // the preference itself is left
    test::run(w.state->setDefaultProvider(QStringLiteral("p1")));
    EXPECT_EQ(w.state->defaultProvider(), QStringLiteral("p1"));
    test::run(w.state->setDefaultProvider(std::nullopt));
    EXPECT_EQ(w.defaultProvider, std::nullopt);
}
