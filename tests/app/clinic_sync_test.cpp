#include "app/clinic_sync_fixture.h"
#include "app/sync_start_order_fixture.h"
#include "app/device_gate_flow.h"
#include "app/reminder_notification_describer.h"
#include "data/repositories/device_request_watcher.h"
#include "core/locale/locale_cubit.h"
#include "core/notifications/device_timezone.h"
#include "data/auth/auth_repository.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/datasources/remote/json_body.h"
#include "data/device/device_check_in.h"
#include "data/device/device_removal.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/local/lifecycle/quarantine_seal.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_reminder_repository.h"
#include "data/sync/device_id.h"
#include "app/clinic_sync_seams.h"
#include "data/alerts/alert_center.h"
#include "data/local/prefs/alert_prefs.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/reminder_repository.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "data/sync/pending_upload_retrier.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::ClinicSyncWorld;
using test::LogLevel;

namespace {

QString userIdOf(SupabaseClient &client)
{
    return client.auth().currentSession()->user.id;
}

QString clinicOf(SupabaseClient &client)
{
    return test::run(
               client.from(QStringLiteral("clinic_members")).select().eq(QStringLiteral("user_id"), userIdOf(client)).get())
        .first()
        .toObject()
        .value(QStringLiteral("clinic_id"))
        .toString();
}

// This installation's row in the clinic's device register, as another member reads it.
QJsonObject deviceRowOf(SupabaseClient &reader, const QString &userId)
{
    const QString deviceId = test::run(DeviceId::get());
    for (const auto &v : test::run(reader.from(QStringLiteral("devices")).select().get())) {
        const QJsonObject row = v.toObject();
        if (row.value(QStringLiteral("device_id")).toString() == deviceId
            && row.value(QStringLiteral("user_id")).toString() == userId)
            return row;
    }
    return {};
}

DeviceAdminDatasource adminOn(SupabaseClient &client)
{
    return DeviceAdminDatasource([] {}, [] { return std::optional<QString>(); }, &client);
}

void patchSettings(std::function<ClinicSettings(ClinicSettings)> change)
{
    const auto store = sl().get<ClinicSettingsRepository>();
    test::run(patchClinicSettings(std::move(change), ClinicSession::instance().clinicId, *store));
}

int linesContaining(const QString &text)
{
    return AppLogger::recentLines().filter(text).size();
}

// The settings store as the application builds it, counting the watches that are listening.
class WatchCountingSettings final : public ClinicSettingsRepository {
public:
    explicit WatchCountingSettings(std::shared_ptr<ClinicSettingsRepository> inner) : inner_(std::move(inner)) { }

    QCoro::Task<std::optional<ClinicSettings>> get(QString clinicId) override { return inner_->get(clinicId); }
    QCoro::Task<ClinicSettings> baseForWrite(QString clinicId) override { return inner_->baseForWrite(clinicId); }
    QCoro::Task<ClinicSettings> save(ClinicSettings settings, std::optional<ClinicSettings> before) override
    {
        return inner_->save(std::move(settings), std::move(before));
    }
    Stream<std::optional<ClinicSettings>> watch(const QString &clinicId) override
    {
        auto stream = inner_->watch(clinicId);
        auto live = live_;
        return Stream<std::optional<ClinicSettings>>([stream, live](auto onData, auto onError) {
            ++*live;
            auto sub = std::make_shared<Subscription>(stream.listen(onData, onError));
            return Subscription([live, sub] {
                --*live;
                sub->cancel();
            });
        });
    }
    int liveWatches() const { return *live_; }

private:
    std::shared_ptr<ClinicSettingsRepository> inner_;
    std::shared_ptr<int> live_ = std::make_shared<int>(0);
};

struct NotifierCount {
    int made = 0;
    int running = 0;
};

// The reminder store, counting the sync start's reads of the pending reminders.
class CountingReminders final : public ReminderRepository {
public:
    explicit CountingReminders(std::shared_ptr<ReminderRepository> inner) : inner_(std::move(inner)) { }
    int reads = 0;
    QCoro::Task<QList<Reminder>> getPendingReminders() override
    {
        ++reads;
        return inner_->getPendingReminders();
    }
    QCoro::Task<QList<Reminder>> getRemindersForPatient(QString patientId) override
    {
        return inner_->getRemindersForPatient(std::move(patientId));
    }
    QCoro::Task<> saveReminder(Reminder reminder) override { return inner_->saveReminder(std::move(reminder)); }
    QCoro::Task<> updateStatus(QString id, QString status) override
    {
        return inner_->updateStatus(std::move(id), std::move(status));
    }
    QCoro::Task<> deleteReminder(QString id) override { return inner_->deleteReminder(std::move(id)); }
    QCoro::Task<> applySendStamp(QString id, QDateTime sentAt) override
    {
        return inner_->applySendStamp(std::move(id), std::move(sentAt));
    }

private:
    std::shared_ptr<ReminderRepository> inner_;
};

class CountingNotifier final : public ClinicAlertNotifier {
public:
    explicit CountingNotifier(NotifierCount *count) : count_(count) { ++count_->made; }
    void start() override { ++count_->running; }
    void stop() override { --count_->running; }

private:
    NotifierCount *count_;
};

// The stand-in's check-in, held back until released (or failing once) so a test can act mid-start.
class ControlledCheckIn final : public DeviceVerdictSource {
public:
    bool failNext = false;
    bool hold = false;
    int calls = 0;
    OneShotSignal released;

    QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject> facts) override
    {
        ++calls;
        if (failNext) {
            failNext = false;
            throw StateError(QStringLiteral("check-in unreachable"));
        }
        if (hold) {
            auto waiting = released.wait();
            co_await waiting;
        }
        auto asking = real_.checkIn(std::move(facts));
        co_return co_await std::move(asking);
    }

private:
    DeviceCheckIn real_;
};

// The process-wide gate asks the controlled check-in from now on.
std::shared_ptr<ControlledCheckIn> controlledGate()
{
    auto source = std::make_shared<ControlledCheckIn>();
    DeviceGateOptions options;
    options.source = source;
    DeviceGate::resetForTests(options);
    return source;
}

} // namespace

TEST(ClinicSync, SignInStartsTheClinicsSyncAndSignOutTakesItAllDown)
{
    ClinicSyncWorld w;
    w.bootstrap();
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());

    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000)) << test::loggedText().toStdString();
    ASSERT_TRUE(w.waitSettled());

    auto &session = ClinicSession::instance();
    const QString clinicId = session.clinicId;
    EXPECT_TRUE(session.hasRealClinic());
    EXPECT_EQ(session.userId, userIdOf(SupabaseClient::instance()));
    EXPECT_EQ(session.role, UserRole::owner);
    EXPECT_EQ(sl().get<LocalDataOwner>()->owner(), clinicId);
    // the stores registered their tables in the sync start's touch order
    EXPECT_EQ(ClinicSyncWorld::engine()->registeredTables(), test::expectedPullOrder(false));
    const auto verdict = DeviceGate::instance().verdict();
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(DeviceGate::instance().verdictIsFresh());
    EXPECT_EQ(verdict->status, DeviceStatus::ok);
    EXPECT_EQ(verdict->clinicId, clinicId);
    EXPECT_EQ(w.pluginBuilds, 1);
    ASSERT_TRUE(test::waitUntil([] { return ClinicConfig::instance().settings.has_value(); }));
    EXPECT_EQ(ClinicConfig::instance().settings->clinicId, clinicId);
    EXPECT_TRUE(DeviceRequestWatcher::shared()->running()); // the owner may manage devices
    EXPECT_TRUE(clinicSyncState().settingsSubscription);
    // the alert centre, engine and a notifier run for the owner
    EXPECT_TRUE(clinicSyncState().alertEngine);
    EXPECT_TRUE(clinicSyncState().alertNotifier);
    EXPECT_TRUE(test::waitUntil([] { return AlertCenter::instance().view().value().loaded; }));
    w.prefs()->setStringList(AlertPrefs::kNotifiedIds, {QStringLiteral("a@1")});

    // a device administration write is followed by a cycle
    ASSERT_TRUE(test::waitUntil([] { return !ClinicSyncWorld::engine()->isCycleRunning(); }));
    int cycles = 0;
    auto counting = ClinicSyncWorld::engine()->status().changes().listen([&](const SyncSnapshot &s) {
        if (s.phase == SyncPhase::syncing && s.tablesDone == 0 && s.progress == 0.0)
            ++cycles;
    });
    const QString ownRow =
        deviceRowOf(SupabaseClient::instance(), *session.userId).value(QStringLiteral("id")).toString();
    test::run(sl().get<DeviceAdminDatasource>()->renameDevice(ownRow, QStringLiteral("Front desk")));
    EXPECT_TRUE(test::waitUntil([&] { return cycles > 0; }));

    // the server cannot be told: the local session goes all the same, before anyone hears of the sign-out
    std::optional<bool> keptAtSignOut;
    auto listening = SupabaseClient::instance().auth().onAuthStateChange().listen([&](const AuthState &state) {
        if (state.event == AuthChangeEvent::signedOut)
            keptAtSignOut = w.secure->entries().contains(SecureLocalStorage::kSessionKey);
    });
    w.proxy.setRefusing(true);
    test::run(sl().get<AuthRepository>()->logout());
    ASSERT_TRUE(keptAtSignOut);
    EXPECT_FALSE(*keptAtSignOut);
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("AuthRepo"), QStringLiteral("Server sign-out unavailable (")));

    ASSERT_TRUE(test::waitUntil([] { return !ClinicConfig::instance().settings && !ClinicSyncWorld::engineStarted(); }));
    EXPECT_TRUE(session.clinicId.isEmpty());
    EXPECT_FALSE(session.userId);
    EXPECT_FALSE(DeviceGate::instance().verdict());
    EXPECT_FALSE(DeviceRequestWatcher::shared()->running());
    EXPECT_FALSE(clinicSyncState().settingsSubscription);
    EXPECT_FALSE(clinicSyncState().syncClinicId);
    EXPECT_FALSE(w.prefs()->containsKey(ClinicSession::kClinicId));
    EXPECT_FALSE(clinicSyncState().alertEngine);
    EXPECT_FALSE(AlertCenter::instance().view().value().loaded);
    EXPECT_FALSE(w.prefs()->containsKey(AlertPrefs::kNotifiedIds));
}

TEST(ClinicSync, OverlappingStartsLeaveOneEngineOneSettingsWatchAndOneAlertNotifier)
{
    // declared before the world: its stop still reaches them
    std::shared_ptr<WatchCountingSettings> settings;
    NotifierCount notifiers;
    std::shared_ptr<CountingReminders> reminders;
    ClinicSyncWorld w;
    {
        // the session an earlier run kept
        SupabaseConfig config;
        config.url = w.proxy.url();
        config.anonKey = w.standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(w.secure);
        SupabaseClient earlier(config);
        test::run(earlier.auth().signInWithPassword(ClinicSyncWorld::emailOf(QStringLiteral("owner")),
                                                    w.standin.demoPassword(QStringLiteral("owner"))));
    }
    w.extra = [&](ServiceLocator &registry) {
        registry.registerLazySingleton<ClinicSettingsRepository>(
            [&settings]() -> std::shared_ptr<ClinicSettingsRepository> {
                settings = std::make_shared<WatchCountingSettings>(
                    OfflineClinicSettingsRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>()));
                return settings;
            });
        registry.registerFactory<ClinicAlertNotifier>([&notifiers]() -> std::shared_ptr<ClinicAlertNotifier> {
            return std::make_shared<CountingNotifier>(&notifiers);
        });
        registry.registerLazySingleton<ReminderRepository>([&reminders]() -> std::shared_ptr<ReminderRepository> {
            reminders = std::make_shared<CountingReminders>(OfflineReminderRepository::create(
                sl().get<db::AppDatabase>(), *sl().get<SyncEngine>(), sl().get<NotificationService>()));
            return reminders;
        });
    };

    // the bootstrap's own start, then the initial-session event's, then two more at once
    w.bootstrap();
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("Init"), QStringLiteral("Sync started for existing session")));
    auto first = startSync();
    auto second = startSync();
    test::run(std::move(first));
    test::run(std::move(second));
    ASSERT_TRUE(w.waitSettled());

    EXPECT_TRUE(ClinicSyncWorld::engineStarted());
    EXPECT_EQ(w.pluginBuilds, 1);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->liveWatches(), 1);
    EXPECT_GE(notifiers.made, 3);
    EXPECT_EQ(notifiers.running, 1);
    ASSERT_TRUE(reminders);
    EXPECT_EQ(reminders->reads, 1); // the alarms of a clinic are re-armed once
}

TEST(ClinicSync, AUserWithoutAClinicIsDeferredAndNothingIsTouched)
{
    ClinicSyncWorld w;
    w.bootstrap();
    const auto auth = sl().get<AuthRepository>();
    test::run(auth->signUp(QStringLiteral("nika@example.com"), QStringLiteral("first-pass"), QStringLiteral("Nika")));
    test::run(auth->verifyEmailCode(QStringLiteral("nika@example.com"),
                                    w.standin.lastMailedCode(QStringLiteral("nika@example.com"))));

    ASSERT_TRUE(test::waitUntil(
        [] {
            return test::logged(LogLevel::info, QStringLiteral("Sync"),
                                QStringLiteral("no real clinic yet, sync deferred"));
        },
        15000));
    ASSERT_TRUE(w.waitSettled());
    EXPECT_TRUE(ClinicSyncWorld::engine()->registeredTables().isEmpty());
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());
    EXPECT_FALSE(sl().get<LocalDataOwner>()->owner());
    EXPECT_FALSE(DeviceGate::instance().verdict());
    EXPECT_EQ(w.pluginBuilds, 0);
}

TEST(ClinicSync, AnotherUserSigningInHasTheSessionClearedBeforeTheirMembershipLoads)
{
    ClinicSyncWorld w;
    w.runningAs(QStringLiteral("owner"));

    struct Seen {
        QString clinic;
        std::optional<QString> user;
    };
    std::vector<Seen> seen;
    auto &session = ClinicSession::instance();
    auto watching = session.revision().changes().listen([&](int) {
        seen.push_back({session.clinicId, session.userId});
    });

    w.signIn(QStringLiteral("dentist"));
    const QString dentist = userIdOf(SupabaseClient::instance());
    ASSERT_TRUE(test::waitUntil([&] { return session.userId == dentist && session.role == UserRole::dentist; }, 15000));
    ASSERT_TRUE(w.waitSettled());

    const auto cleared =
        std::find_if(seen.begin(), seen.end(), [](const Seen &s) { return s.clinic.isEmpty() && !s.user; });
    const auto theirs = std::find_if(seen.begin(), seen.end(), [&](const Seen &s) { return s.user == dentist; });
    ASSERT_NE(cleared, seen.end());
    ASSERT_NE(theirs, seen.end());
    EXPECT_LT(cleared - seen.begin(), theirs - seen.begin());
}

TEST(ClinicSync, AStopDuringAStartMakesItGiveUpWithoutStartingTheEngine)
{
    ClinicSyncWorld w;
    const auto source = controlledGate();
    source->hold = true;
    w.bootstrap();

    w.signIn(QStringLiteral("owner"));
    // the start waits for its first device verdict
    ASSERT_TRUE(test::waitUntil([&] { return source->calls == 1; }, 15000));
    test::run(stopSync());
    source->released.complete();
    ASSERT_TRUE(w.waitSettled());

    EXPECT_FALSE(ClinicSyncWorld::engineStarted());
    EXPECT_EQ(w.pluginBuilds, 0);
    EXPECT_FALSE(clinicSyncState().syncClinicId);
    EXPECT_FALSE(clinicSyncState().parkedAtGate);
    EXPECT_FALSE(clinicSyncState().settingsSubscription);
}

TEST(ClinicSync, AFirstVerdictLaterThanTwelveSecondsParksTheStartUntilItArrives)
{
    ClinicSyncWorld w;
    FakeClock clock;
    setClinicSyncClock(&clock);
    const auto source = controlledGate();
    source->hold = true;
    w.bootstrap();

    int revisions = 0;
    auto counting = DeviceGate::instance().revision().changes().listen([&](int) { ++revisions; });
    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil([&] { return source->calls == 1 && clock.pendingSleeps() > 0; }, 15000));
    const int before = revisions;
    clock.advance(std::chrono::seconds(12));
    ASSERT_TRUE(test::waitUntil([] { return clinicSyncState().parkedAtGate; }));
    EXPECT_EQ(DeviceGate::instance().view(), DeviceGateView::checking);
    EXPECT_GT(revisions, before); // the gate page hears that it is checking
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());

    source->released.complete();
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000));
    EXPECT_FALSE(clinicSyncState().parkedAtGate);
    EXPECT_EQ(w.pluginBuilds, 1);
}

TEST(ClinicSync, AChangeOfTheSessionsClinicRestartsOnACleanLocalDatabase)
{
    ClinicSyncWorld w;
    w.runningAs(QStringLiteral("owner"));
    const QString first = ClinicSession::instance().clinicId;
    ASSERT_TRUE(test::waitUntil([&] { return w.localRows(QStringLiteral("clinic_members")) > 0; }));

    // the owner opens a second clinic on another device: the profile now names it
    auto other = w.otherClient(QStringLiteral("owner"));
    const auto created = test::run(other->invoke(QStringLiteral("create-clinic"),
                                                 jsonBodyOf(QStringLiteral("name"), QStringLiteral("Second Clinic"))));
    const QString second = created.data.toObject().value(QStringLiteral("clinic_id")).toString();
    ASSERT_FALSE(second.isEmpty());
    w.pluginBuilds = 0;

    test::run(ClinicSession::instance().load()); // the membership refresh
    ASSERT_TRUE(test::waitUntil(
        [] {
            return test::logged(LogLevel::info, QStringLiteral("Sync"),
                                QStringLiteral("signed-in clinic changed mid-session, restarting on a clean local DB"));
        },
        10000));
    ASSERT_TRUE(w.waitSettled(30000));
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000));

    EXPECT_EQ(clinicSyncState().syncClinicId, second);
    EXPECT_EQ(sl().get<LocalDataOwner>()->owner(), second);
    EXPECT_EQ(w.pluginBuilds, 1);
    // the first clinic's rows went before the second clinic's sync began
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("LocalData"),
                             QStringLiteral("clinic changed ") + first + QStringLiteral(" → ") + second
                                 + QStringLiteral(": cleared ")));
}

TEST(ClinicSync, TheClinicsDefaultLocaleIsMirroredAndItsAbsenceRemovesTheMirror)
{
    ClinicSyncWorld w;
    auto owner = w.otherClient(QStringLiteral("owner"));
    const QString clinicId = clinicOf(*owner);
    w.standin.putRow(QStringLiteral("clinic_settings"),
                     QJsonObject{{QStringLiteral("id"), clinicId},
                                 {QStringLiteral("clinic_id"), clinicId},
                                 {QStringLiteral("clinic_name"), QStringLiteral("Orvik Demo Clinic")},
                                 {QStringLiteral("default_locale"), QStringLiteral("en")},
                                 {QStringLiteral("deleted"), false}},
                     QStringLiteral("id"));
    w.bootstrap();
    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return w.prefs()->getString(LocaleCubit::kClinicDefaultLocale) == QStringLiteral("en"); }, 20000));
    EXPECT_EQ(ClinicConfig::instance().defaultLocale, QStringLiteral("en"));
    ASSERT_TRUE(w.waitSettled());

    patchSettings([](ClinicSettings s) {
        s.defaultLocale.reset();
        return s;
    });
    EXPECT_TRUE(test::waitUntil([&] { return !w.prefs()->containsKey(LocaleCubit::kClinicDefaultLocale); }));
}

TEST(ClinicSync, AClinicWithoutSettingsIsMarkedAbsentAfterTheFirstCycle)
{
    ClinicSyncWorld w;
    w.standin.exec(QStringLiteral("DELETE FROM rest_rows WHERE tbl = 'clinic_settings'"));
    w.bootstrap();
    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000));
    EXPECT_TRUE(test::waitUntil([] { return ClinicConfig::instance().settingsAbsent; }));
    EXPECT_FALSE(ClinicConfig::instance().settings);
}

TEST(ClinicSync, AnEmptyClinicTimeZoneIsFilledFromTheDevicesAfterTheFirstCycle)
{
    ClinicSyncWorld w;
    DeviceTimezone::setSystemZoneProvider([] { return QStringLiteral("Asia/Tehran"); });
    w.bootstrap();
    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(
        [] {
            return test::logged(LogLevel::info, QStringLiteral("Timezone"),
                                QStringLiteral("clinic time zone set to Asia/Tehran"));
        },
        20000))
        << test::loggedText().toStdString();
    const auto stored = test::run(sl().get<ClinicSettingsRepository>()->get(ClinicSession::instance().clinicId));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->defaultTimezone, QStringLiteral("Asia/Tehran"));
    DeviceTimezone::setSystemZoneProvider({});
}

TEST(ClinicSync, ADeviceAwaitingApprovalIsHeldAtTheGateUntilAnOwnerApprovesItElsewhere)
{
    ClinicSyncWorld w;
    w.bootstrap();
    w.signIn(QStringLiteral("reception"));
    ASSERT_TRUE(test::waitUntil([] { return clinicSyncState().parkedAtGate; }, 20000))
        << test::loggedText().toStdString();
    ASSERT_TRUE(w.waitSettled());
    auto &gate = DeviceGate::instance();
    EXPECT_EQ(gate.view(), DeviceGateView::approval);
    EXPECT_TRUE(gate.isDeviceDenied());
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());
    EXPECT_EQ(w.pluginBuilds, 0);

    auto owner = w.otherClient(QStringLiteral("owner"));
    const QString rowId =
        deviceRowOf(*owner, userIdOf(SupabaseClient::instance())).value(QStringLiteral("id")).toString();
    ASSERT_FALSE(rowId.isEmpty());
    const auto devices = ClinicSyncWorld::engine()->handler(QStringLiteral("devices"));
    // this device's row as it reaches the device store (a pull or the live feed)
    const auto deliverRow = [&] {
        const QJsonArray rows = test::run(
            SupabaseClient::instance().from(QStringLiteral("devices")).select().eq(QStringLiteral("id"), rowId).get());
        ASSERT_EQ(rows.size(), 1);
        test::run(devices->applyRemote(rows.first().toObject()));
    };
    deliverRow(); // still waiting: the gate stays shut
    test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(clinicSyncState().parkedAtGate);

    auto admin = adminOn(*owner);
    test::run(admin.approveDevice(rowId));
    deliverRow();

    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000)) << test::loggedText().toStdString();
    EXPECT_FALSE(clinicSyncState().parkedAtGate);
    EXPECT_EQ(gate.verdict()->status, DeviceStatus::ok);
    EXPECT_EQ(w.pluginBuilds, 1);
}

TEST(ClinicSync, ALabMembersStartTouchesOnlyTheLabStoresAndStartsNoClinicServices)
{
    ClinicSyncWorld w;
    w.bootstrap();
    w.signIn(QStringLiteral("lab"));
    ASSERT_TRUE(test::waitUntil([] { return clinicSyncState().parkedAtGate; }, 20000))
        << test::loggedText().toStdString();
    ASSERT_TRUE(w.waitSettled());
    EXPECT_EQ(ClinicSession::instance().role, UserRole::lab);
    EXPECT_GE(w.facility->cancelAllCalls, 1); // no alarms for lab work: all local notifications go

    auto owner = w.otherClient(QStringLiteral("owner"));
    const QString rowId =
        deviceRowOf(*owner, userIdOf(SupabaseClient::instance())).value(QStringLiteral("id")).toString();
    ASSERT_FALSE(rowId.isEmpty());
    test::run(adminOn(*owner).approveDevice(rowId));
    test::run(recheckDeviceGate());
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000)) << test::loggedText().toStdString();
    ASSERT_TRUE(w.waitSettled());

    // only the lab stores, nothing of the clinic's own
    EXPECT_EQ(ClinicSyncWorld::engine()->registeredTables(), test::expectedPullOrder(true));
    EXPECT_FALSE(sl().get<PendingUploadRetrier>()->isStarted());
    EXPECT_FALSE(DeviceRequestWatcher::shared()->running());
    EXPECT_FALSE(clinicSyncState().alertNotifier);
    EXPECT_FALSE(clinicSyncState().alertEngine);
    EXPECT_FALSE(AlertCenter::instance().view().value().loaded);
    EXPECT_FALSE(clinicSyncState().alarmsArmedFor);
    // the settings watch runs for lab members too
    EXPECT_TRUE(clinicSyncState().settingsSubscription);
}

TEST(ClinicSync, TheGatePagesRecheckStartsASyncThatWasNeverParked)
{
    ClinicSyncWorld w;
    const auto source = controlledGate();
    source->failNext = true;
    w.bootstrap();

    w.signIn(QStringLiteral("owner"));
    ASSERT_TRUE(test::waitUntil(
        [] {
            return test::logged(LogLevel::error, QStringLiteral("Auth"),
                                QStringLiteral("startSync after sign-in failed"));
        },
        15000));
    ASSERT_TRUE(w.waitSettled());
    EXPECT_FALSE(clinicSyncState().parkedAtGate);
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());

    test::run(recheckDeviceGate());
    ASSERT_TRUE(test::waitUntil(ClinicSyncWorld::firstCycleDone, 20000));
    EXPECT_EQ(DeviceGate::instance().verdict()->status, DeviceStatus::ok);
    EXPECT_EQ(w.pluginBuilds, 1);

    // once running, a re-check starts nothing more
    test::run(recheckDeviceGate());
    ASSERT_TRUE(w.waitSettled());
    EXPECT_EQ(w.pluginBuilds, 1);
}

namespace {

// Owner signed in and running, with one change the server will take (a settings edit made offline) and one
// it refuses (a row of a table clients may not write), both still queued.
struct RemovalWorld : ClinicSyncWorld {
    QString clinicId;
    std::shared_ptr<SupabaseClient> other;

    void runningWithUnsentChanges()
    {
        runningAs(QStringLiteral("owner"));
        clinicId = ClinicSession::instance().clinicId;
        other = otherClient(QStringLiteral("owner"));

        proxy.setRefusing(true);
        patchSettings([](ClinicSettings s) {
            s.brandColor = QStringLiteral("#0a7e8c");
            return s;
        });
        json::Object refused{{QStringLiteral("id"), QStringLiteral("refused-role")},
                             {QStringLiteral("clinic_id"), clinicId},
                             {QStringLiteral("role"), QStringLiteral("assistant")}};
        test::run(engine()->enqueueUpsert(QStringLiteral("clinic_roles"), QStringLiteral("refused-role"), refused));
    }

    void revokeThisDevice()
    {
        const QJsonObject row = deviceRowOf(*other, userIdOf(*other));
        ASSERT_FALSE(row.isEmpty());
        auto admin = adminOn(*other);
        test::run(admin.revokeDevice(row.value(QStringLiteral("id")).toString()));
        proxy.setRefusing(false);
        // the daily or resume refresh, or the device store seeing its own row, asks again
        test::run(DeviceGate::instance().refresh());
    }
};

} // namespace

TEST(DeviceRemovalFlow, ARemovedDevicePushesWhatItCanKeepsTheRestAsideWipesAndSignsOut)
{
    RemovalWorld w;
    w.runningWithUnsentChanges();
    w.revokeThisDevice();

    ASSERT_TRUE(test::waitUntil(
        [] {
            return !SupabaseClient::instance().auth().currentSession() && ClinicSyncWorld::settled()
                && ClinicSession::instance().clinicId.isEmpty() && !clinicSyncState().removalInFlight;
        },
        30000))
        << test::loggedText().toStdString();
    EXPECT_TRUE(test::logged(LogLevel::info, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("this device was removed from ") + w.clinicId));

    // sent before the wipe
    const QJsonArray server = test::run(w.other->from(QStringLiteral("clinic_settings")).select().get());
    ASSERT_EQ(server.size(), 1);
    EXPECT_EQ(server.first().toObject().value(QStringLiteral("brand_color")).toString(), QStringLiteral("#0a7e8c"));

    // what the server refused waits in the clinic's quarantine
    QuarantineSeal seal(w.secure);
    const QString outbox = QDir(LocalDataWipe::quarantineFolder(test::testAppSupportDir(), w.clinicId))
                               .filePath(QStringLiteral("outbox.jsonl"));
    const auto lines = test::run(seal.readFile(outbox));
    bool refusedKept = false;
    for (const QByteArray &line : lines)
        refusedKept = refusedKept || (line.contains("clinic_roles") && line.contains("refused-role"));
    EXPECT_TRUE(refusedKept);

    EXPECT_EQ(w.localRows(QStringLiteral("clinic_settings")), 0);
    EXPECT_EQ(w.localRows(QStringLiteral("clinic_members")), 0);
    EXPECT_EQ(w.localRows(QStringLiteral("outbox_entries")), 0);
    EXPECT_TRUE(DeviceRemovalNotice::shown(*w.prefs()));
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());
    EXPECT_FALSE(DeviceGate::instance().removing());
    EXPECT_FALSE(DeviceGate::instance().removed()); // the sign-out's stop cleared it
}

TEST(DeviceRemovalFlow, AWipeThatFailsStaysSignedInAtTheGateAndIsNotTriedAgainForThatClinic)
{
    RemovalWorld w;
    w.runningWithUnsentChanges();
    // the unsent changes cannot be put aside: the quarantine folder cannot be made
    QDir().mkpath(test::testAppSupportDir());
    QFile blocker(QDir(test::testAppSupportDir()).filePath(QStringLiteral("quarantine")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.revokeThisDevice();

    ASSERT_TRUE(test::waitUntil(
        [] { return !clinicSyncState().removalInFlight && clinicSyncState().removalFailedFor.has_value(); }, 30000))
        << test::loggedText().toStdString();
    EXPECT_TRUE(test::logged(LogLevel::error, QStringLiteral("DeviceRemoval"),
                             QStringLiteral("removed device: the local wipe failed; staying at the gate")));
    auto &gate = DeviceGate::instance();
    EXPECT_TRUE(SupabaseClient::instance().auth().currentSession());
    EXPECT_FALSE(gate.removing());
    EXPECT_EQ(gate.view(), DeviceGateView::revoked);
    EXPECT_TRUE(clinicSyncState().parkedAtGate);
    EXPECT_EQ(clinicSyncState().removalFailedFor, w.clinicId);
    EXPECT_FALSE(ClinicSyncWorld::engineStarted());
    EXPECT_GT(w.localRows(QStringLiteral("clinic_settings")), 0); // nothing was destroyed
    EXPECT_FALSE(DeviceRemovalNotice::shown(*w.prefs()));

    // the verdict is heard again: no second removal for that clinic
    test::run(gate.refresh());
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(linesContaining(QStringLiteral("this device was removed from ")), 1);
    EXPECT_FALSE(clinicSyncState().removalInFlight);
}

// The device-request watcher the sync start follows names who signed in from the members store, in the
// language the root view shows.
TEST(ClinicSync, ADeviceRequestNamesWhoSignedInInTheAppLanguage)
{
    struct Case {
        const char *language;
        const char *device;
        QString title;
        QString body;
    };
    const std::vector<Case> cases{
        {"fa", "dentist-laptop-fa", QStringLiteral("دستگاه تازه\u200Cای منتظر تأیید شماست"),
         QStringLiteral("\u2068ویندوز\u2069، ورود با حساب \u2068Dr. Kian Ahmadi\u2069")},
        {"en", "dentist-laptop-en", QStringLiteral("A new device is waiting for your approval"),
         QStringLiteral("\u2068Windows\u2069, signed in by \u2068Dr. Kian Ahmadi\u2069")},
    };
    ClinicSyncWorld w;
    w.runningAs(QStringLiteral("owner"));
    ASSERT_TRUE(DeviceRequestWatcher::shared()->running());
    const auto dentist = w.otherClient(QStringLiteral("dentist"));
    for (const auto &c : cases) {
        ReminderCopy::setLanguage(QString::fromUtf8(c.language)); // the root view's language now
        test::run(dentist->invoke(QStringLiteral("device-check-in"),
                                  jsonBytes(QJsonObject{{QStringLiteral("clinic_id"), ClinicSession::instance().clinicId},
                                                        {QStringLiteral("device_id"), QString::fromUtf8(c.device)},
                                                        {QStringLiteral("platform"), QStringLiteral("windows")}})));
        test::run(ClinicSyncWorld::engine()->syncNow());
        const auto shownFor = [&] {
            for (const auto &e : w.facility->shown)
                if (e.title == c.title)
                    return std::optional(e);
            return std::optional<FakeNotificationFacility::Entry>();
        };
        ASSERT_TRUE(test::waitUntil([&] { return shownFor().has_value(); }, 10000)) << c.language;
        EXPECT_EQ(shownFor()->body.value_or(QString()), c.body) << c.language;
    }
    ReminderCopy::resetForTests();
}

TEST(ClinicSync, TheStartReArmsThePendingNotificationRemindersOfTheStore)
{
    ClinicSyncWorld w;
    w.runningAs(QStringLiteral("owner"));
    const auto reminders = sl().get<ReminderRepository>();
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    QList<int> expected;
    for (const char *id : {"r1", "r2", "r3"}) {
        Reminder r;
        r.id = QString::fromLatin1(id);
        r.patientId = QStringLiteral("p1");
        r.title = QStringLiteral("Cleaning");
        r.dueDate = tomorrow;
        r.channel = QStringLiteral("notification");
        r.status = QByteArray(id) == "r3" ? QStringLiteral("done") : QStringLiteral("pending");
        test::run(reminders->saveReminder(r));
        if (r.status == QLatin1String("pending"))
            expected << r.notificationId();
    }
    test::run(stopSync());
    ASSERT_TRUE(w.facility->scheduled.isEmpty());

    auto starting = startSync();
    test::run(std::move(starting));
    QList<int> armed = w.facility->scheduled.keys();
    std::sort(armed.begin(), armed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(armed, expected);
}
