#include "core/prefs/preferences_store.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/local/session/clinic_session.h"
#include "data/local/session/remote_session_backend.h"
#include "data/remote/standin_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

// The session's membership comes from the stand-in's rows over the real client.
TEST(RemoteSessionBackend, LoadFillsTheSessionFromTheSignedInMembersRows)
{
    test::Standin standin;
    auto c = standin.client();
    auto prefs = PreferencesStore::inMemory();
    SupabaseAuthRepositoryImpl repo(
        std::make_shared<DaroIdentityStrategy>(prefs, DaroIdentityStrategy::Resolver{}, c.client.get()), {},
        c.client.get());
    test::run(repo.login(QStringLiteral("dentist"), standin.demoPassword(QStringLiteral("dentist"))));

    auto backend = std::make_shared<RemoteSessionBackend>(c.client.get());
    ASSERT_TRUE(backend->currentUserId().has_value());
    ClinicSession session(backend);
    test::run(session.hydrate(prefs));
    const int before = session.revision().value();
    test::run(session.load());

    EXPECT_TRUE(session.hasRealClinic());
    EXPECT_EQ(session.userId, backend->currentUserId());
    EXPECT_EQ(session.role, UserRole::dentist);
    EXPECT_TRUE(session.isProvider);
    EXPECT_TRUE(session.providerId.has_value());
    EXPECT_EQ(session.clinicName, QStringLiteral("Orvik Demo Clinic"));
    EXPECT_GT(session.revision().value(), before);
    EXPECT_EQ(prefs->getString(ClinicSession::kClinicId), session.clinicId);

    // signed out: nobody to load for
    test::run(repo.logout());
    EXPECT_FALSE(backend->currentUserId().has_value());
}
