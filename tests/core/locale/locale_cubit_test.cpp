#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

TEST(LocaleCubit, FirstStateAndChoiceFromPreferences)
{
    const struct {
        const char *what;
        QJsonValue appLocale; // undefined: absent
        QJsonValue clinicDefault; // undefined: absent
        const char *expected;
        bool chosen;
    } cases[] = {
        {"nothing stored", QJsonValue::Undefined, QJsonValue::Undefined, "fa", false},
        {"chosen English", "en", "fa", "en", true},
        {"chosen Persian over the clinic's English", "fa", "en", "fa", true},
        {"clinic default only", QJsonValue::Undefined, "en", "en", false},
        {"unsupported choice falls to the clinic", "de", "en", "en", false},
        {"unsupported everywhere", "de", "fr", "fa", false},
        {"a region-qualified code is not a language code", "en_US", QJsonValue::Undefined, "fa", false},
        {"case counts", "EN", QJsonValue::Undefined, "fa", false},
        {"a value of another type", true, "en", "en", false},
    };
    for (const auto &c : cases) {
        auto prefs = PreferencesStore::inMemory();
        if (c.appLocale.isString())
            prefs->setString(LocaleCubit::kAppLocale, c.appLocale.toString());
        else if (c.appLocale.isBool())
            prefs->setBool(LocaleCubit::kAppLocale, c.appLocale.toBool());
        if (c.clinicDefault.isString())
            prefs->setString(LocaleCubit::kClinicDefaultLocale, c.clinicDefault.toString());
        EXPECT_EQ(LocaleCubit(prefs).languageCode(), QString::fromLatin1(c.expected)) << c.what;
        EXPECT_EQ(LocaleCubit::hasChosenLanguage(*prefs), c.chosen) << c.what;
    }
}

TEST(LocaleCubit, ChoosingTheShownLanguageStoresItWithoutARebuild)
{
    auto prefs = PreferencesStore::inMemory();
    prefs->setString(LocaleCubit::kClinicDefaultLocale, QStringLiteral("en"));
    LocaleCubit cubit(prefs);
    QStringList emitted;
    auto sub = cubit.state().changes().listen([&emitted](const QString &code) { emitted << code; });

    test::run(cubit.setLocale(QStringLiteral("en")));
    EXPECT_EQ(prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("en"));
    EXPECT_TRUE(LocaleCubit::hasChosenLanguage(*prefs));
    EXPECT_TRUE(emitted.isEmpty());

    test::run(cubit.setLocale(QStringLiteral("fa")));
    EXPECT_EQ(emitted, QStringList{QStringLiteral("fa")});
    EXPECT_EQ(cubit.locale().language(), QLocale::Persian);
    EXPECT_EQ(LocaleCubit(prefs).languageCode(), QStringLiteral("fa")); // the next start
}

TEST(LocaleCubit, RefusedChoicesEmitNothing)
{
    auto prefs = PreferencesStore::inMemory();
    LocaleCubit cubit(prefs);
    QStringList emitted;
    auto sub = cubit.state().changes().listen([&emitted](const QString &code) { emitted << code; });
    EXPECT_THROW(test::run(cubit.setLocale(QStringLiteral("de"))), AppException);
    EXPECT_FALSE(prefs->containsKey(LocaleCubit::kAppLocale));

    // a store whose folder cannot be made: the write fails and reaches the caller
    QFile blocker(test::testHome() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto unwritable = test::run(PreferencesStore::open(blocker.fileName() + QStringLiteral("/prefs.json")));
    LocaleCubit stuck(unwritable);
    auto stuckSub = stuck.state().changes().listen([&emitted](const QString &code) { emitted << code; });
    EXPECT_THROW(test::run(stuck.setLocale(QStringLiteral("en"))), AppException);
    EXPECT_EQ(stuck.languageCode(), QStringLiteral("fa"));
    EXPECT_TRUE(emitted.isEmpty());
}
