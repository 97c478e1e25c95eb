#pragma once

#include "app/bootstrap.h"
#include "app/clinic_sync.h"
#include "app/clinic_sync_state.h"
#include "core/async/fire_and_forget.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/device/device_gate.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/remote_session_backend.h"
#include "data/remote/log_fixture.h"
#include "data/remote/standin_fixture.h"
#include "data/repositories/device_request_watcher.h"
#include "data/repositories/offline_device_repository.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_fixture.h"
#include "platform/notifications/fake_notification_facility.h"
#include "support/test_env.h"

#include <QFile>

#include <functional>
#include <memory>

namespace orvik::test {

// The session's backend reads, counted so that a test ends only once the background refreshes did.
class CountedSessionBackend final : public ClinicSessionBackend {
public:
    int inFlight() const { return *inFlight_; }

    std::optional<QString> currentUserId() const override { return inner_.currentUserId(); }
    QCoro::Task<std::optional<QJsonObject>> profile(QString userId) override { return counted(inner_.profile(userId)); }
    QCoro::Task<std::optional<QJsonObject>> clinic(QString clinicId) override
    {
        return counted(inner_.clinic(clinicId));
    }
    QCoro::Task<std::optional<QJsonObject>> ownMembership(QString userId, QString clinicId) override
    {
        return counted(inner_.ownMembership(userId, clinicId));
    }
    QCoro::Task<QList<QJsonObject>> doctorLinks(QString memberId) override
    {
        return counted(inner_.doctorLinks(memberId));
    }
    QCoro::Task<QList<QJsonObject>> memberProviders(QStringList memberIds) override
    {
        return counted(inner_.memberProviders(memberIds));
    }

private:
    template <class T>
    QCoro::Task<T> counted(QCoro::Task<T> task)
    {
        const auto n = inFlight_;
        ++*n;
        std::exception_ptr failure;
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        --*n;
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*value);
    }

    RemoteSessionBackend inner_;
    std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);
};

// The application as the bootstrap leaves it, its backend being the stand-in behind a relay that can drop
// the network. Notifications go to a fake facility; everything else is the application's own.
struct ClinicSyncWorld {
    Standin standin;
    RecordingProxy proxy{standin.url()};
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<FakeNotificationFacility> facility = std::make_shared<FakeNotificationFacility>();
    // runs last among the overrides
    RegistryOverrides extra;
    int pluginBuilds = 0;
    std::shared_ptr<CountedSessionBackend> sessionBackend = std::make_shared<CountedSessionBackend>();

    ClinicSyncWorld() { resetProcessState(); }
    ~ClinicSyncWorld()
    {
        waitSettled(10000);
        try {
            run(stopSync());
        } catch (...) {
        }
        waitSettled(5000);
        const auto backend = sessionBackend;
        waitUntil([backend] { return backend->inFlight() == 0; }, 10000);
        // a cycle cut off by the dispose runs on to its next request; the engine must outlive it
        if (sl().isRegistered<SyncEngine>()) {
            const auto e = engine();
            waitUntil([e] { return !e->isCycleRunning(); }, 10000);
        }
        resetProcessState();
        SyncEngine::pluginFactory = nullptr; // it counted into this world
    }

    static void resetProcessState()
    {
        DeviceGate::resetForTests();
        SyncEngine::resetProvidersForTests();
        DeviceRequestWatcher::resetSharedForTests();
        ClinicConfig::instance().clear();
        auto &session = ClinicSession::instance();
        session.clinicId.clear();
        session.userId.reset();
        session.role = UserRole::receptionist;
        session.isOwner = false;
        session.capabilities = {};
        session.roleMatrix.reset();
        setClinicSyncClock(nullptr);
        session.setBackend(nullptr);
    }

    static QString emailOf(const QString &user) { return user + QStringLiteral("@members.orvik.local"); }

    void bootstrap()
    {
        const QString env = testHome() + QStringLiteral("/.env");
        QFile f(env);
        f.open(QIODevice::WriteOnly);
        f.write(
            QStringLiteral("SUPABASE_URL_IR=%1\nSUPABASE_ANON_KEY_IR=%2\n").arg(proxy.url(), standin.anonKey()).toUtf8());
        f.close();
        BootstrapOptions options;
        options.envFilePath = env;
        options.secureStorage = secure;
        options.overrides = [this](ServiceLocator &registry) { override(registry); };
        ClinicSession::instance().setBackend(sessionBackend);
        run(bootstrapApp(options));
    }

    void override(ServiceLocator &registry)
    {
        auto notifications = facility;
        registry.registerLazySingleton<NotificationService>([notifications] {
            return std::make_shared<NotificationService>(
                notifications, [](NotificationReminder reminder) -> QCoro::Task<ReminderNotificationText> {
                    co_return ReminderNotificationText::stored(reminder);
                });
        });
        auto factory = SyncEngine::pluginFactory;
        SyncEngine::pluginFactory = [this, factory](SyncEngine &engine) {
            ++pluginBuilds;
            return factory ? factory(engine) : std::vector<std::unique_ptr<SyncEnginePlugin>>{};
        };
        if (extra)
            extra(registry);
    }

    void signIn(const QString &user)
    {
        run(SupabaseClient::instance().auth().signInWithPassword(emailOf(user), standin.demoPassword(user)));
    }

    // Bootstrapped, signed in and past the first cycle of a sync that runs.
    void runningAs(const QString &user)
    {
        bootstrap();
        signIn(user);
        ASSERT_TRUE(waitUntil(firstCycleDone, 20000)) << loggedText().toStdString();
        ASSERT_TRUE(waitSettled());
    }

    // Every start and clinic restart has ended.
    static bool settled()
    {
        const auto &s = clinicSyncState();
        return !s.startInFlight && !s.clinicRestartInFlight;
    }
    static bool waitSettled(int ms = 20000) { return waitUntil(settled, ms); }

    static std::shared_ptr<SyncEngine> engine() { return sl().get<SyncEngine>(); }
    static bool engineStarted() { return sl().isRegistered<SyncEngine>() && engine()->isStarted(); }
    // The first cycle after the engine's start has ended.
    static bool firstCycleDone() { return engineStarted() && engine()->firstCycle().isDone(); }

    // Another device of a user, straight to the stand-in.
    std::shared_ptr<SupabaseClient> otherClient(const QString &user)
    {
        SupabaseConfig config;
        config.url = standin.url();
        config.anonKey = standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        auto client = std::make_shared<SupabaseClient>(config);
        run(client->auth().signInWithPassword(emailOf(user), standin.demoPassword(user)));
        return client;
    }

    std::shared_ptr<PreferencesStore> prefs() { return sl().get<PreferencesStore>(); }

    // Rows of a local table.
    int localRows(const QString &table)
    {
        const auto rs = run(sl().get<db::AppDatabase>()->query(QStringLiteral("SELECT count(*) FROM ") + table, {}));
        return rs.rows.empty() ? 0 : rs.rows.front().front().toInt();
    }
};

} // namespace orvik::test
