#include "app/bootstrap.h"
#include "app/startup_error_view.h"
#include "core/logging/app_logger.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/local/database/app_database.h"
#include "data/local/database/encrypted_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// What the start-up screen would show for the real failure of opening the database.
StartupErrorView::Texts screenFor(std::shared_ptr<InMemorySecureStorage> storage)
{
    db::AppDatabase database(db::openEncryptedDatabase({storage, {}}));
    try {
        test::run(db::verifyDatabaseOpens(database));
    } catch (...) {
        return StartupErrorView::textsFor(std::current_exception(), std::nullopt);
    }
    return {};
}

} // namespace

TEST(StartupDatabaseError, LostKeyAndLockedKeychainShowTheirTexts)
{
    AppLogger::init();
    auto storage = std::make_shared<InMemorySecureStorage>();
    {
        db::AppDatabase first(db::openEncryptedDatabase({storage, {}}));
        test::run(db::verifyDatabaseOpens(first));
    }
    const QString key = storage->entries().value(db::kCipherKeyEntry);
    ASSERT_EQ(key.size(), 44);

    // the key entry is gone while the encrypted file stays
    storage->entries().remove(db::kCipherKeyEntry);
    const auto lost = screenFor(storage);
    EXPECT_EQ(lost.heading, QStringLiteral("🔒  Couldn't open the local database"));
    EXPECT_TRUE(lost.english.startsWith(QStringLiteral("This device no longer has the key")));
    EXPECT_TRUE(lost.errorText.startsWith(QStringLiteral("MissingCipherKeyException")));
    EXPECT_FALSE(lost.showsStack);
    EXPECT_FALSE(storage->entries().contains(db::kCipherKeyEntry)); // no new key minted over the file

    // the credential store refuses access (its text names the keychain)
    storage->entries().insert(db::kCipherKeyEntry, key);
    storage->setUnavailable(true);
    const auto locked = screenFor(storage);
    EXPECT_TRUE(locked.english.startsWith(QStringLiteral("The app couldn't unlock its encrypted data.")));
    EXPECT_TRUE(locked.persian.startsWith(QStringLiteral("برنامه نتوانست داده\u200Cهای رمزگذاری\u200Cشده را باز کند")));

    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(key));
}
