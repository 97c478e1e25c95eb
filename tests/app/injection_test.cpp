#include "app/injection.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/datasources/remote/comms_sender.h"
#include "data/datasources/remote/radiograph_ai_service.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "domain/access/doctor_scope.h"
#include "domain/access/permissions.h"
#include "data/sync/sync_engine.h"
#include "domain/repositories/account_deletion_request_repository.h"
#include "domain/repositories/audit_repository.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/clinic_role_repository.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/device_repository.h"
#include "domain/repositories/provider_repository.h"
#include "data/local/session/clinic_session.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
void registerStartUpInstances()
{
    sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
    sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
}
} // namespace

TEST(SetupInjection, RegionSeamsSingletonsAndTheProcessWideSession)
{
    registerStartUpInstances();
    test::run(setupInjection());

    // this build's region messages patients over Telegram
    EXPECT_NE(dynamic_cast<TelegramCommsSender *>(sl().get<CommsSender>().get()), nullptr);
    EXPECT_EQ(sl().get<RadiographAiService>().get(), sl().get<RadiographAiService>().get());
    EXPECT_EQ(sl().get<ClinicSession>().get(), &ClinicSession::instance());
    EXPECT_EQ(sl().get<db::AppDatabase>().get(), sl().get<db::AppDatabase>().get());
    EXPECT_NE(sl().get<LocalDataOwner>(), nullptr);

    // the first lookup of a store registers its table with the engine, once
    const auto engine = sl().get<SyncEngine>();
    EXPECT_EQ(engine->handler(QStringLiteral("clinic_settings")), nullptr);
    const auto settings = sl().get<ClinicSettingsRepository>();
    const auto handler = engine->handler(QStringLiteral("clinic_settings"));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(sl().get<ClinicSettingsRepository>().get(), settings.get());
    EXPECT_EQ(engine->handler(QStringLiteral("clinic_settings")).get(), handler.get());

    sl().get<ClinicRoleRepository>();
    sl().get<AuditRepository>();
    sl().get<AccountDeletionRequestRepository>();
    sl().get<ProviderRepository>();
    sl().get<ClinicMemberRepository>();
    sl().get<DeviceRepository>();
    for (const char *table : {"clinic_roles", "audit_log", "account_deletion_requests", "providers", "clinic_members",
                              "member_doctor_links", "devices"})
        EXPECT_NE(engine->handler(QString::fromLatin1(table)), nullptr) << table;
}

TEST(SetupInjection, AccessRulesReadTheSessionAndTheLocalDatabase)
{
    registerStartUpInstances();
    test::run(setupInjection());
    const auto member = sl().get<SignedInMember>();
    auto &session = ClinicSession::instance();
    test::run(session.hydrate(sl().get<PreferencesStore>()));
    const int seen = member->sessionRevision.value();
    session.bumpRevision();
    EXPECT_EQ(member->sessionRevision.value(), seen + 1);
    EXPECT_EQ(member->facts().clinicId, session.clinicId);

    const auto scope = registeredScopeDatabase();
    ASSERT_NE(scope, nullptr);
    const auto values = test::run(scope->firstColumn(QStringLiteral("SELECT ? UNION ALL SELECT ?"), {1, 2}));
    EXPECT_EQ(values, (QVariantList{1, 2}));
}

TEST(SetupInjection, OverridesRunLastAndReplaceAnEntry)
{
    registerStartUpInstances();
    auto replacement = std::make_shared<TelegramCommsSender>();
    test::run(setupInjection([&](ServiceLocator &registry) { registry.registerSingleton<CommsSender>(replacement); }));
    EXPECT_EQ(sl().get<CommsSender>().get(), replacement.get());
}
