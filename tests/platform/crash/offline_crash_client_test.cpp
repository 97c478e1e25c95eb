#include "core/errors/app_exception.h"
#include "platform/crash/offline_crash_client.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
const QString kDsn = QStringLiteral("https://publickey@reports.example.test/42");
} // namespace

TEST(OfflineCrashClient, AcceptsAndDropsAndRefusesABadDsn)
{
    OfflineCrashClient client;
    CrashClientOptions bad;
    bad.dsn = QStringLiteral("not a dsn");
    EXPECT_THROW(test::run(client.init(bad)), StateError);
    EXPECT_FALSE(client.isOpen());
    CrashClientOptions good;
    good.dsn = kDsn;
    test::run(client.init(good));
    client.captureMessage(QStringLiteral("x"), {});
    client.captureException(LoggedError{QStringLiteral("T"), QStringLiteral("d")}, std::nullopt, {});
    EXPECT_EQ(client.droppedEvents(), 2);
    test::run(client.close());
    client.captureMessage(QStringLiteral("after close"), {});
    EXPECT_EQ(client.droppedEvents(), 2);
}
