#include "core/logging/app_logger.h"
#include "core/secure/in_memory_secure_storage.h"
#include "core/secure/secure_local_storage.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(SecureLocalStorage, NoEntryEmptyEntryAndLastWriteWins)
{
    auto store = std::make_shared<InMemorySecureStorage>();
    SecureLocalStorage session(store);
    EXPECT_FALSE(test::run(session.hasAccessToken()));
    EXPECT_FALSE(test::run(session.accessToken()).has_value());

    store->entries().insert(QStringLiteral("sb_session_v1"), QString());
    EXPECT_TRUE(test::run(session.hasAccessToken()));
    EXPECT_EQ(test::run(session.accessToken()), QString());

    test::run(session.persistSession(QStringLiteral("{\"v\":1}")));
    test::run(session.persistSession(QStringLiteral("{\"v\":2}")));
    EXPECT_EQ(test::run(session.accessToken()), QStringLiteral("{\"v\":2}"));
    test::run(session.removePersistedSession());
    EXPECT_FALSE(test::run(session.hasAccessToken()));
}

TEST(SecureLocalStorage, UnavailableStoreReadsAsNoSessionAndLogs)
{
    auto store = std::make_shared<InMemorySecureStorage>();
    store->entries().insert(QStringLiteral("sb_session_v1"), QStringLiteral("old"));
    store->setUnavailable(true);
    SecureLocalStorage session(store);
    EXPECT_FALSE(test::run(session.hasAccessToken()));
    EXPECT_FALSE(test::run(session.accessToken()).has_value());
    test::run(session.persistSession(QStringLiteral("new")));
    test::run(session.removePersistedSession());
    store->setUnavailable(false);
    EXPECT_EQ(store->entries().value(QStringLiteral("sb_session_v1")), QStringLiteral("old"));
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    for (const char *line : {"read failed: ", "write failed: ", "delete failed: "})
        EXPECT_TRUE(log.contains(QStringLiteral("[ORVIK/SecureSession] ℹ️  ") + QLatin1String(line))) << line;
}
