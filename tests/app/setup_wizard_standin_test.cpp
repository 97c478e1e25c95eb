#include "app/areas/areas.h"
#include "app/clinic_sync_fixture.h"
#include "app/root_view.h"

#include "data/analytics/analytics_service.h"
#include "core/locale/locale_cubit.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "domain/entities/onboarding_progress.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "presentation/features/setup/bloc/setup_checklist_cubit.h"
#include "presentation/features/setup/bloc/setup_wizard_cubit.h"
#include "presentation/features/setup/setup_checklist_card.h"
#include "presentation/features/setup/setup_wizard_page.h"
#include "presentation/features/setup/widgets/setup_steps.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/kit/controls.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device of the demo clinic with the real settings store and its own configuration.
struct SetupDevice {
    test::StandinDevice device;
    std::shared_ptr<OfflineClinicSettingsRepository> store;
    std::unique_ptr<ClinicConfig> config;

    SetupDevice(test::SyncWorld &w, const QString &file) : device(w, QStringLiteral("owner"), file)
    {
        store = OfflineClinicSettingsRepository::create(device.db, *device.engine, [](const QString &) { return true; });
        config = std::make_unique<ClinicConfig>(device.session);
    }
    // The stored row, as the clinic configuration of a running device applies it.
    void pull()
    {
        device.sync();
        if (const auto row = test::run(store->get(device.session.clinicId)))
            config->apply(*row);
        else
            config->markSettingsAbsent();
    }
    std::function<QCoro::Task<ClinicSettings>(std::function<ClinicSettings(ClinicSettings)>)> patch()
    {
        auto s = store;
        const QString clinic = device.session.clinicId;
        return [s, clinic](std::function<ClinicSettings(ClinicSettings)> change) -> QCoro::Task<ClinicSettings> {
            auto patching = patchClinicSettings(std::move(change), clinic, *s);
            co_return co_await std::move(patching);
        };
    }
    SetupWizardActions wizardActions()
    {
        SetupWizardActions a;
        a.storedSettings = [this] { return config->settings; };
        a.configuredChairs = [this] { return config->operatories; };
        a.clinicName = [] { return QStringLiteral("Demo Clinic"); };
        a.countryCode = [] { return std::optional<QString>(QStringLiteral("IR")); };
        a.patchSettings = patch();
        a.applyConfig = [this](const ClinicSettings &row) { config->apply(row); };
        // the chairs appointments use, read from this device's database after its first sync
        auto analytics = std::make_shared<AnalyticsService>(device.db, *config);
        a.chairsInUse = [analytics]() -> QCoro::Task<QStringList> {
            auto reading = analytics->operatoriesInUse();
            co_return co_await std::move(reading);
        };
        a.lastSyncedAt = [] { return std::optional<QDateTime>(QDateTime::currentDateTimeUtc()); };
        return a;
    }
    SetupChecklistActions checklistActions()
    {
        SetupChecklistActions a;
        auto s = store;
        const QString clinic = device.session.clinicId;
        a.readSettings = [s, clinic]() -> QCoro::Task<std::optional<ClinicSettings>> {
            auto reading = s->get(clinic);
            co_return co_await std::move(reading);
        };
        a.configSettings = [this] { return config->settings; };
        a.adminHere = [] { return true; };
        a.patchSettings = patch();
        return a;
    }
    // The queued settings payloads, oldest first.
    QList<QJsonObject> payloads()
    {
        QList<QJsonObject> out;
        for (const auto &row : test::run(device.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                                           {QStringLiteral("clinic_settings")}, QStringLiteral("id"))))
            out << QJsonDocument::fromJson(db::OutboxEntry::fromRow(row).payload.value_or(QString()).toUtf8()).object();
        return out;
    }
};

OnboardingChecklistItem itemOf(const SetupChecklistCubit &cubit, OnboardingTask task)
{
    for (const OnboardingChecklistItem &item : *cubit.state().items)
        if (item.task == task)
            return item;
    return {};
}

} // namespace

TEST(SetupWizardAgainstTheStandIn, TheAnswersBecomeTheClinicsFirstSettingsOnEveryDevice)
{
    test::SyncWorld w;
    // a key the wizard does not own, already on the server
    test::run(w.client->from(QStringLiteral("clinic_settings"))
                  .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), w.clinicId},
                                                    {QStringLiteral("recall_interval_months"), 9},
                                                    {QStringLiteral("doctor_name"), QStringLiteral("Dr. Sara Rahimi")}})
                              .toJson()));
    SetupDevice a(w, QStringLiteral("setup-a.db"));
    SetupDevice b(w, QStringLiteral("setup-b.db"));
    a.pull();
    b.pull();
    ASSERT_FALSE(a.config->onboarding.wizardCompleted);

    SetupWizardCubit wizard(a.wizardActions());
    wizard.seed(QStringLiteral("en"), QStringLiteral("Chair"));
    wizard.editClinicField(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental"));
    wizard.editClinicField(QStringLiteral("clinicPhone"), QStringLiteral("021 5550 1234"));
    wizard.editClinicField(QStringLiteral("clinicAddress"), QStringLiteral("12 Vali-e Asr St"));
    wizard.next();
    // the stored row (the stand-in's defaults) has five chairs and no appointment uses them: two chairs, named anew
    wizard.pickChairs(2);
    wizard.editCurrency(QStringLiteral("تومان"));
    wizard.next();
    wizard.setHour(SetupHour::opens, 9);
    wizard.setHour(SetupHour::closes, 18);
    wizard.setTwoShifts(true);
    wizard.next();
    wizard.chooseNumbering(QStringLiteral("universal"));
    wizard.toggleCategory(QStringLiteral("ortho"));
    wizard.toggleCategory(QStringLiteral("endo"));
    wizard.setBillsInsurance(true);
    wizard.next();
    QStringList navigations;
    QObject::connect(&wizard, &SetupWizardCubit::navigate, [&](const QString &to) {
        navigations << to;
        // the configuration holds the new row before the page goes: the guard lets "/home" through
        EXPECT_TRUE(a.config->onboarding.wizardCompleted);
    });
    test::run(wizard.finish(SetupFirstMove::app));
    ASSERT_EQ(navigations, QStringList{QStringLiteral("/home")});

    // one settings patch
    const QList<QJsonObject> payloads = a.payloads();
    ASSERT_EQ(payloads.size(), 1);
    EXPECT_FALSE(payloads.first().contains(QStringLiteral("recall_interval_months")));
    ASSERT_TRUE(a.device.settle());
    const QJsonObject server = test::serverRow(w, QStringLiteral("clinic_settings"), w.clinicId);
    EXPECT_EQ(server.value(QStringLiteral("clinic_name")).toString(), QStringLiteral("Lotus Dental"));
    EXPECT_EQ(server.value(QStringLiteral("clinic_phone")).toString(), QStringLiteral("021 5550 1234"));
    EXPECT_EQ(server.value(QStringLiteral("clinic_address")).toString(), QStringLiteral("12 Vali-e Asr St"));
    EXPECT_EQ(server.value(QStringLiteral("operatories_csv")).toString(), QStringLiteral("Chair 1,Chair 2"));
    EXPECT_EQ(server.value(QStringLiteral("working_days_csv")).toString(), QStringLiteral("1,2,3,4,5"));
    EXPECT_EQ(server.value(QStringLiteral("day_start_hour")).toInt(), 9);
    EXPECT_EQ(server.value(QStringLiteral("day_end_hour")).toInt(), 18);
    EXPECT_EQ(server.value(QStringLiteral("break_start_hour")).toInt(), 13);
    EXPECT_EQ(server.value(QStringLiteral("break_end_hour")).toInt(), 16);
    EXPECT_EQ(server.value(QStringLiteral("currency_symbol")).toString(), QStringLiteral("تومان"));
    EXPECT_EQ(server.value(QStringLiteral("tooth_numbering")).toString(), QStringLiteral("universal"));
    EXPECT_EQ(server.value(QStringLiteral("default_locale")).toString(), QStringLiteral("en"));
    EXPECT_EQ(server.value(QStringLiteral("onboarding_json")).toString(),
              QStringLiteral(R"({"wizard":true,"focus":["endo","ortho"],"insurance":true})"));
    // untouched
    EXPECT_EQ(server.value(QStringLiteral("recall_interval_months")).toInt(), 9);
    EXPECT_EQ(server.value(QStringLiteral("doctor_name")).toString(), QStringLiteral("Dr. Sara Rahimi"));

    // the second device, after its pull, is not sent to the wizard either
    EXPECT_FALSE(b.config->onboarding.wizardCompleted);
    b.pull();
    EXPECT_TRUE(b.config->onboarding.wizardCompleted);
    EXPECT_EQ(b.config->operatories, (QStringList{QStringLiteral("Chair 1"), QStringLiteral("Chair 2")}));
}

TEST(SetupWizardAgainstTheStandIn, AClinicWhoseSettingsAreNotReadyKeepsTheStep)
{
    test::SyncWorld w;
    SetupDevice a(w, QStringLiteral("setup-c.db"));
    // not synced, and the configuration has not recorded that the clinic has no row
    a.store =
        OfflineClinicSettingsRepository::create(a.device.db, *a.device.engine, [](const QString &) { return false; });
    SetupWizardCubit wizard(a.wizardActions());
    wizard.seed(QStringLiteral("en"), QStringLiteral("Chair"));
    wizard.editClinicField(QStringLiteral("clinicName"), QStringLiteral("Lotus Dental"));
    wizard.editClinicField(QStringLiteral("clinicPhone"), QStringLiteral("021"));
    wizard.editClinicField(QStringLiteral("clinicAddress"), QStringLiteral("Tehran"));
    for (int i = 0; i < 4; ++i)
        wizard.next();
    test::run(wizard.finish(SetupFirstMove::app));
    EXPECT_EQ(wizard.state().failure, SetupWizardFailure::saveFailed);
    EXPECT_EQ(wizard.state().step, 4);
    EXPECT_FALSE(wizard.state().busy);
    EXPECT_TRUE(a.payloads().isEmpty());
}

TEST(SetupChecklistAgainstTheStandIn, ATaskTickedByHandIsDoneForTheWholeClinic)
{
    test::SyncWorld w;
    test::run(w.client->from(QStringLiteral("clinic_settings"))
                  .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), w.clinicId},
                                                    {QStringLiteral("clinic_phone"), QStringLiteral("021 555")},
                                                    {QStringLiteral("onboarding_json"),
                                                     QStringLiteral(R"({"wizard":true,"focus":["endo"]})")}})
                              .toJson()));
    sl().setAllowReassignment(true);
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    SetupDevice a(w, QStringLiteral("checklist-a.db"));
    SetupDevice b(w, QStringLiteral("checklist-b.db"));
    a.pull();
    b.pull();
    SetupChecklistCubit onA(a.checklistActions());
    SetupChecklistCubit onB(b.checklistActions());
    test::run(onA.load());
    test::run(onB.load());
    ASSERT_TRUE(onA.state().items);
    EXPECT_FALSE(itemOf(onA, OnboardingTask::team).done);

    test::run(onA.markDone(OnboardingTask::team));
    EXPECT_TRUE(itemOf(onA, OnboardingTask::team).done);
    ASSERT_TRUE(a.device.settle());
    const QJsonObject server = test::serverRow(w, QStringLiteral("clinic_settings"), w.clinicId);
    EXPECT_EQ(server.value(QStringLiteral("onboarding_json")).toString().toStdString(),
              R"({"wizard":true,"focus":["endo"],"done":["team"]})");
    EXPECT_EQ(server.value(QStringLiteral("clinic_phone")).toString(), QStringLiteral("021 555"));

    // the other device after its pull
    EXPECT_FALSE(itemOf(onB, OnboardingTask::team).done);
    b.pull();
    test::run(onB.load());
    EXPECT_TRUE(itemOf(onB, OnboardingTask::team).done);

    // hiding is this device's alone: nothing goes to the clinic's settings
    onA.hide();
    EXPECT_TRUE(SetupChecklistVisibility::isHiddenHere());
    EXPECT_TRUE(a.payloads().isEmpty());
    SetupChecklistVisibility::setHiddenHere(false);
}

TEST(SetupWizardInTheApplication, TheDemoOwnerAnswersWithMouseAndKeyboardAndReachesTheShell)
{
    test::ClinicSyncWorld w;
    w.bootstrap();
    sl().get<PreferencesStore>()->setString(LocaleCubit::kAppLocale, QStringLiteral("en"));
    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(test::ClinicSyncWorld::firstCycleDone, 20000)) << test::loggedText().toStdString();
    ASSERT_TRUE(w.waitSettled());
    PageRegistry::resetForTests();
    registerAreaPages();
    auto app = std::make_unique<App>(createAppRouter());
    app->resize(1280, 860);
    app->show();
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/onboarding/setup"); }, 20000))
        << app->router().location().toStdString();
    SetupWizardPage *page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (page = app->findChild<SetupWizardPage *>()) != nullptr; }, 5000));
    QTest::qWait(1300); // the splash fades

    // step 0 by the keyboard
    auto *name = page->clinicStep()->field(QStringLiteral("clinicName"))->lineEdit();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Lotus Dental"));
    QTest::keyClick(name, Qt::Key_Tab);
    QTest::keyClicks(page->clinicStep()->field(QStringLiteral("clinicPhone"))->lineEdit(),
                     QStringLiteral("021 5550 1234"));
    QTest::keyClicks(page->clinicStep()->field(QStringLiteral("clinicAddress"))->textEdit(), QStringLiteral("Tehran"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(page->cubit().state().step, 1);
    // steps 1 to 3 by the mouse
    QTest::mouseClick(page->chairsStep()->chip(3), Qt::LeftButton);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    ASSERT_EQ(page->cubit().state().step, 4);
    QTest::mouseClick(page->firstMoveStep()->tile(SetupFirstMove::app), Qt::LeftButton);

    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/home"); }, 20000))
        << app->router().location().toStdString() << test::loggedText().toStdString();
    EXPECT_TRUE(ClinicConfig::instance().onboarding.wizardCompleted);
    EXPECT_EQ(ClinicConfig::instance().operatories.size(), 3);
    // the shell with the checklist at the top of home
    SetupChecklistCard *card = nullptr;
    ASSERT_TRUE(
        test::waitUntil([&] { return (card = app->findChild<SetupChecklistCard *>()) && card->showing(); }, 10000));
    EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("setupChecklist:title")) != nullptr, true);

    // the row is on the server
    auto owner = w.otherClient(QStringLiteral("owner"));
    const QString clinic = ClinicSession::instance().clinicId;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const QJsonValue &v : test::run(owner->from(QStringLiteral("clinic_settings")).select().get()))
                if (v.toObject().value(QStringLiteral("id")).toString() == clinic)
                    return v.toObject()
                        .value(QStringLiteral("onboarding_json"))
                        .toString()
                        .contains(QStringLiteral("\"wizard\":true"));
            return false;
        },
        20000));

    // the next start opens the shell directly
    app.reset();
    app = std::make_unique<App>(createAppRouter());
    app->show();
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/home"); }, 20000))
        << app->router().location().toStdString();
    app.reset();
}
