#include "core/logging/app_logger.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/sync/device_id.h"
#include "support/test_env.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

TEST(DeviceId, MintedOnceKeptAndEphemeralWhileTheStoreFails)
{
    auto storage = std::make_shared<InMemorySecureStorage>();
    const QString first = test::run(DeviceId::get(storage));
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
    EXPECT_EQ(test::run(DeviceId::get(storage)), first);
    EXPECT_EQ(test::run(storage->read(DeviceId::kEntry)), first);

    // an empty entry counts as missing
    test::run(storage->write(DeviceId::kEntry, QString()));
    const QString minted = test::run(DeviceId::get(storage));
    EXPECT_NE(minted, first);
    EXPECT_EQ(test::run(storage->read(DeviceId::kEntry)), minted);

    storage->setUnavailable(true);
    const QString a = test::run(DeviceId::get(storage));
    const QString b = test::run(DeviceId::get(storage));
    EXPECT_NE(a, b);
    EXPECT_NE(a, minted);
    EXPECT_EQ(AppLogger::recentLines().filter(QStringLiteral("mint/read failed; using ephemeral id")).size(), 2);
}
