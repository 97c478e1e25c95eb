#pragma once

#include "app/access_wiring.h"
#include "app/reminder_notification_describer.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/notifications/notification_routing.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_service.h"
#include "data/auth/auth_repository.h"
#include "data/device/device_gate.h"
#include "data/local/config/clinic_config.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/clinic_session_backend.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "support/https_loopback.h"
#include "support/test_env.h"

#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include <qcorotimer.h>

namespace orvik::test {

template <class T>
QCoro::Task<T> unused()
{
    throw StateError(QStringLiteral("not used by these tests"));
    co_return T{};
}

inline QCoro::Task<> unusedVoid()
{
    throw StateError(QStringLiteral("not used by these tests"));
    co_return;
}

// Signed in or not, as the test says; isLoggedIn can also fail.
struct FakeAuth final : AuthRepository {
    bool loggedIn = true;
    bool failing = false;
    mutable int asked = 0;

    QCoro::Task<User> login(QString, QString) override { return unused<User>(); }
    QCoro::Task<User> signUp(QString, QString, QString) override { return unused<User>(); }
    QCoro::Task<User> verifyEmailCode(QString, QString) override { return unused<User>(); }
    QCoro::Task<> resendEmailCode(QString) override { return unusedVoid(); }
    QCoro::Task<> sendPasswordResetCode(QString) override { return unusedVoid(); }
    QCoro::Task<> resetPassword(QString, QString, QString) override { return unusedVoid(); }
    QCoro::Task<> resetWithRecoveryCode(QString, QString, QString) override { return unusedVoid(); }
    QCoro::Task<User> changeOwnPassword(QString) override { return unused<User>(); }
    QCoro::Task<> logout() override { return unusedVoid(); }
    QCoro::Task<std::optional<User>> getCurrentUser() override { return unused<std::optional<User>>(); }
    bool isLoggedIn() const override
    {
        ++asked;
        if (failing)
            throw StateError(QStringLiteral("auth state unreadable"));
        return loggedIn;
    }
};

// The backend reads of the clinic session: a profile naming the clinic (or none), the member's own row.
struct FakeSessionBackend final : ClinicSessionBackend {
    std::optional<QString> profileClinic;
    int profileDelayMs = 0;
    bool profileYields = false; // each read waits one turn of the event loop (a loop of reads shows in drainEvents)
    int profileReads = 0;

    std::optional<QString> currentUserId() const override { return QStringLiteral("user-1"); }
    QCoro::Task<std::optional<QJsonObject>> profile(QString) override
    {
        ++profileReads;
        if (profileDelayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(profileDelayMs);
            co_await timer;
        } else if (profileYields) {
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(0);
            co_await turn;
        }
        QJsonObject row{{QStringLiteral("id"), QStringLiteral("user-1")}};
        if (profileClinic)
            row.insert(QStringLiteral("clinic_id"), *profileClinic);
        co_return row;
    }
    QCoro::Task<std::optional<QJsonObject>> clinic(QString) override
    {
        co_return QJsonObject{{QStringLiteral("name"), QStringLiteral("Clinic")}};
    }
    QCoro::Task<std::optional<QJsonObject>> ownMembership(QString, QString) override
    {
        co_return QJsonObject{{QStringLiteral("id"), QStringLiteral("member-1")},
                              {QStringLiteral("role"), QStringLiteral("owner")},
                              {QStringLiteral("is_owner"), true},
                              {QStringLiteral("status"), QStringLiteral("active")}};
    }
    QCoro::Task<QList<QJsonObject>> doctorLinks(QString) override { co_return QList<QJsonObject>(); }
    QCoro::Task<QList<QJsonObject>> memberProviders(QStringList) override { co_return QList<QJsonObject>(); }
};

// The services the router asks, set up for a signed-in owner of "clinic-1" whose setup is done and whose
// language is English; each test changes what it needs. Pages are recorded as they are built.
struct RouterWorld {
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeSessionBackend> backend = std::make_shared<FakeSessionBackend>();
    // The update manifest the maker's server publishes (running version 1.0.0); empty: none (404).
    QByteArray publishedManifest;
    test::HttpsLoopback updateServer{[this](const test::HttpsLoopback::Request &) {
        return publishedManifest.isEmpty() ? test::HttpsLoopback::answer(404, {})
                                           : test::HttpsLoopback::answer(200, publishedManifest);
    }};
    std::shared_ptr<UpdateService> update = std::make_shared<UpdateService>(
        prefs, updateServer.url(QStringLiteral("/manifest.json")),
        UpdateService::Sources{[] { return std::make_unique<UpdateHttpClient>(Clock::system(), test::HttpsLoopback::trust()); },
                               [] { return QStringLiteral("1.0.0"); }, nullptr});
    std::optional<QString> otherOwner; // the clinic whose data the probe finds on the device
    bool wipeFails = false;
    int wipes = 0;
    QList<PageArguments> built;

    RouterWorld()
    {
        resetProcessState();
        prefs->setString(QStringLiteral("app_locale"), QStringLiteral("en"));
        sl().registerSingleton<PreferencesStore>(prefs);
        sl().registerSingleton<AuthRepository>(auth);
        sl().registerSingleton<UpdateService>(update);
        sl().registerSingleton<ClinicSessionBackend>(backend);
        registerAccessSeams(sl());
        sl().registerLazySingleton<LocalDataOwner>([this] {
            return std::make_shared<LocalDataOwner>(
                prefs, [this](QString) -> QCoro::Task<std::optional<QString>> { co_return otherOwner; },
                [this](QString, QString) -> QCoro::Task<> {
                    ++wipes;
                    if (wipeFails)
                        throw StateError(QStringLiteral("wipe failed"));
                    otherOwner.reset();
                    co_return;
                });
        });
        signInAs(UserRole::owner, true);
        ClinicSettings row;
        row.onboardingJson = QStringLiteral("{\"wizard\":true}");
        ClinicConfig::instance().apply(row);
    }

    ~RouterWorld() { resetProcessState(); }

    static void resetProcessState()
    {
        sl().reset();
        auto &session = ClinicSession::instance();
        test::run(session.clear());
        ClinicConfig::instance().clear();
        DeviceGate::resetForTests();
        NotificationRouting::resetForTests();
        PageRegistry::resetForTests();
        ReminderCopy::resetForTests();
        ReminderAutomation::copySource = {};
        ReminderAutomation::workingDayTest = {};
    }

    void signInAs(UserRole role, bool owner = false, const QString &clinic = QStringLiteral("clinic-1"))
    {
        auto &session = ClinicSession::instance();
        session.clinicId = clinic;
        session.userId = QStringLiteral("user-1");
        session.role = role;
        session.isOwner = owner;
        session.bumpRevision();
    }

    // Pages of these classes record their arguments and show their location.
    void record(const QStringList &pageClasses)
    {
        for (const QString &cls : pageClasses)
            PageRegistry::add(cls, [this](const PageArguments &args, QWidget *parent) -> QWidget * {
                built << args;
                auto *label = new QLabel(args.location, parent);
                label->setObjectName(args.pageClass);
                return label;
            });
    }
};

// The router placed in a window that carries the message catalogue, as the root view would.
struct RouterHost {
    std::shared_ptr<AppRouter> router;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    explicit RouterHost(const QString &language = QStringLiteral("en")) : router(createAppRouter())
    {
        AppLocalizations::install(window.get(), lookupAppLocalizations(QLocale(language)));
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(router->navigator());
        window->resize(800, 600);
    }
    ~RouterHost()
    {
        window.reset();
        router.reset();
    }

    QString go(const QString &location, QVariant extra = {})
    {
        test::run(router->go(location, std::move(extra)));
        return router->location();
    }
    bool settlesAt(const QString &location)
    {
        return test::waitUntil([&] { return router->location() == location; }, 3000);
    }
};

} // namespace orvik::test
