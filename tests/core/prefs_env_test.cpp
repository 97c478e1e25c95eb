#include "core/config/env_file.h"
#include "core/errors/app_exception.h"
#include "core/prefs/preferences_store.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

TEST(PreferencesStore, ValuesSurviveReopenAndWrongTypesReadAsAbsent)
{
    auto prefs = test::run(PreferencesStore::open());
    EXPECT_TRUE(prefs->setString(QStringLiteral("app_locale"), QStringLiteral("fa")));
    EXPECT_TRUE(prefs->setBool(QStringLiteral("crash_reports_enabled"), true));
    EXPECT_TRUE(prefs->setInt(QStringLiteral("dicom_port"), 11112));
    EXPECT_TRUE(prefs->setStringList(QStringLiteral("ids"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(prefs->remove(QStringLiteral("missing")));

    auto again = test::run(PreferencesStore::open());
    EXPECT_EQ(again->getString(QStringLiteral("app_locale")), QStringLiteral("fa"));
    EXPECT_EQ(again->getBool(QStringLiteral("crash_reports_enabled")), true);
    EXPECT_EQ(again->getInt(QStringLiteral("dicom_port")), 11112);
    EXPECT_EQ(again->getStringList(QStringLiteral("ids")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(again->getBool(QStringLiteral("app_locale")).has_value());
    EXPECT_FALSE(again->getString(QStringLiteral("dicom_port")).has_value());
    EXPECT_TRUE(again->remove(QStringLiteral("app_locale")));
    EXPECT_FALSE(test::run(PreferencesStore::open())->containsKey(QStringLiteral("app_locale")));
}

TEST(PreferencesStore, DamagedFileStartsEmptyAndIsKeptAside)
{
    const QString path = test::testAppSupportDir() + QStringLiteral("/shared_preferences.json");
    QDir().mkpath(test::testAppSupportDir());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
    f.close();
    auto prefs = test::run(PreferencesStore::open());
    EXPECT_TRUE(prefs->keys().isEmpty());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".corrupt")));
}

TEST(EnvFile, ParsesKeyValueLines)
{
    const auto env = EnvFile::parse(QStringLiteral("# backend\n"
                                                   "SUPABASE_URL_IR=http://127.0.0.1:5431\n"
                                                   "export SUPABASE_ANON_KEY_IR = \"anon key\"\n"
                                                   "EMPTY=\n"
                                                   "TRAIL=value # note\n"
                                                   "garbage line\n"));
    EXPECT_EQ(env.value(QStringLiteral("SUPABASE_URL_IR")), QStringLiteral("http://127.0.0.1:5431"));
    EXPECT_EQ(env.value(QStringLiteral("SUPABASE_ANON_KEY_IR")), QStringLiteral("anon key"));
    EXPECT_TRUE(env.contains(QStringLiteral("EMPTY")));
    EXPECT_EQ(env.value(QStringLiteral("EMPTY")), QString());
    EXPECT_EQ(env.value(QStringLiteral("TRAIL")), QStringLiteral("value"));
    EXPECT_EQ(env.size(), 4);
}

TEST(EnvFile, MissingFileFails)
{
    EXPECT_THROW(EnvFile::load(test::testHome() + QStringLiteral("/nothing/.env")), AppException);
}
