#include "data/remote/standin_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

void signInOwner(test::Standin &standin, SupabaseClient &client)
{
    test::run(client.auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                               standin.demoPassword(QStringLiteral("owner"))));
}

} // namespace

TEST(SessionRefresh, ConcurrentRefreshesShareOneRequestAndTheRotatedTokenStaysValid)
{
    test::Standin standin;
    auto c = standin.client();
    signInOwner(standin, *c.client);
    int refreshed = 0;
    auto sub = c.client->auth().onAuthStateChange().listen([&](const AuthState &s) {
        if (s.event == AuthChangeEvent::tokenRefreshed)
            ++refreshed;
    });
    auto first = c.client->auth().refreshSession();
    auto second = c.client->auth().refreshSession();
    const AuthSession a = test::run(std::move(first));
    const AuthSession b = test::run(std::move(second));
    EXPECT_EQ(a.accessToken, b.accessToken);
    EXPECT_EQ(refreshed, 1);
    // the one refresh token the server handed out is still good
    EXPECT_NO_THROW(test::run(c.client->auth().refreshSession()));
    EXPECT_EQ(test::run(c.client->from(QStringLiteral("clinic_members")).select().get()).size(), 4);
}

TEST(SessionRefresh, ATokenNearItsExpiryIsRefreshedBeforeTheRequestAndARefusedRefreshEndsTheSession)
{
    test::Standin standin({QStringLiteral("--access-ttl"), QStringLiteral("30")});
    auto c = standin.client();
    signInOwner(standin, *c.client);
    QList<AuthChangeEvent> events;
    auto sub = c.client->auth().onAuthStateChange().listen([&](const AuthState &s) { events << s.event; });
    const QString before = c.client->auth().currentSession()->accessToken;

    // 30 s left is inside the 60 s margin: the read goes out with a fresh token
    EXPECT_EQ(test::run(c.client->from(QStringLiteral("clinic_members")).select().get()).size(), 4);
    EXPECT_NE(c.client->auth().currentSession()->accessToken, before);
    EXPECT_EQ(events, (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::tokenRefreshed}));
    EXPECT_TRUE(
        c.secure->entries().value(SecureLocalStorage::kSessionKey).contains(c.client->auth().currentSession()->accessToken));

    // the server ends the session: the next refresh is refused, the session ends here too, and the
    // request goes out as the anonymous caller (which sees no clinic rows)
    standin.exec(QStringLiteral("UPDATE auth_sessions SET revoked = 1"));
    EXPECT_TRUE(test::run(c.client->from(QStringLiteral("clinic_members")).select().get()).isEmpty());
    EXPECT_FALSE(c.client->auth().currentSession());
    EXPECT_EQ(events.last(), AuthChangeEvent::signedOut);
    EXPECT_FALSE(c.secure->entries().contains(SecureLocalStorage::kSessionKey));
}
