#include "core/logging/app_logger.h"
#include "data/auth/daro_identity_strategy.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A resolver that answers from a table and records every name it was asked for.
struct Directory {
    QMap<QString, QString> emails;
    QStringList asked;

    DaroIdentityStrategy::Resolver resolver()
    {
        return [this](QString username) -> QCoro::Task<QString> {
            asked << username;
            if (!emails.contains(username))
                throw AppException(QStringLiteral("Invalid username or password."));
            co_return emails.value(username);
        };
    }
};

QString logText()
{
    return AppLogger::recentLines().join(QLatin1Char('\n'));
}

} // namespace

TEST(DaroIdentity, UserNamesAreKeyedLowerCaseAndResolvedOnce)
{
    auto prefs = PreferencesStore::inMemory();
    Directory dir;
    dir.emails.insert(QStringLiteral("ruvo.k"), QStringLiteral("ruvo.k@members.orvik.local"));
    DaroIdentityStrategy strategy(prefs, dir.resolver());

    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("  Ruvo.K "))), QStringLiteral("ruvo.k@members.orvik.local"));
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("RUVO.K"))), QStringLiteral("ruvo.k@members.orvik.local"));
    EXPECT_EQ(dir.asked, QStringList{QStringLiteral("ruvo.k")});
    EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey),
              QStringLiteral(R"({"ruvo.k":"ruvo.k@members.orvik.local"})"));

    // a fresh strategy over the same preference needs no server either
    DaroIdentityStrategy restarted(prefs, dir.resolver());
    EXPECT_EQ(test::run(restarted.toAuthEmail(QStringLiteral("ruvo.k"))), QStringLiteral("ruvo.k@members.orvik.local"));
    EXPECT_EQ(dir.asked.size(), 1);
    EXPECT_FALSE(strategy.offersEmailReset());
}

TEST(DaroIdentity, AddressesAndEmptyInputPassTrimmedWithoutTouchingTheCache)
{
    auto prefs = PreferencesStore::inMemory();
    prefs->setString(DaroIdentityStrategy::kCacheKey, QStringLiteral("not json"));
    Directory dir;
    DaroIdentityStrategy strategy(prefs, dir.resolver());
    AppLogger::resetForTests();

    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("  Sara.R@Example.COM "))),
              QStringLiteral("Sara.R@Example.COM"));
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("   "))), QString());
    EXPECT_TRUE(dir.asked.isEmpty());
    EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey), QStringLiteral("not json"));
    EXPECT_FALSE(logText().contains(QStringLiteral("hydrate"))); // the cache was never read
}

TEST(DaroIdentity, StoredCacheCornerCases)
{
    struct Case {
        const char *name;
        QString stored;
        QString typed;
        bool resolves; // whether the server is asked
        QString storedAfter; // the preference afterwards
        bool logsHydrateSkip;
    };
    const QString fresh = QStringLiteral("fresh@members.orvik.local");
    const std::vector<Case> cases{
        {"a cached empty address counts as absent", QStringLiteral(R"({"ruvo":""})"), QStringLiteral("ruvo"), true,
         QStringLiteral(R"({"ruvo":"fresh@members.orvik.local"})"), false},
        {"a member that is not a text is dropped, the others load",
         QStringLiteral(R"({"ruvo":"kept@members.orvik.local","odd":7})"), QStringLiteral("ruvo"), false,
         QStringLiteral(R"({"ruvo":"kept@members.orvik.local","odd":7})"), false},
        {"the dropped member is resolved afresh and the map written whole",
         QStringLiteral(R"({"ruvo":"kept@members.orvik.local","odd":7})"), QStringLiteral("odd"), true,
         QStringLiteral(R"({"odd":"fresh@members.orvik.local","ruvo":"kept@members.orvik.local"})"), false},
        {"a text that is not JSON loads nothing and is overwritten", QStringLiteral("{broken"), QStringLiteral("ruvo"),
         true, QStringLiteral(R"({"ruvo":"fresh@members.orvik.local"})"), true},
        {"JSON that is not an object loads nothing", QStringLiteral(R"(["ruvo"])"), QStringLiteral("ruvo"), true,
         QStringLiteral(R"({"ruvo":"fresh@members.orvik.local"})"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppLogger::resetForTests();
        auto prefs = PreferencesStore::inMemory();
        prefs->setString(DaroIdentityStrategy::kCacheKey, c.stored);
        Directory dir;
        dir.emails.insert(c.typed, fresh);
        DaroIdentityStrategy strategy(prefs, dir.resolver());
        const QString email = test::run(strategy.toAuthEmail(c.typed));
        EXPECT_EQ(dir.asked.size(), c.resolves ? 1 : 0);
        EXPECT_EQ(email, c.resolves ? fresh : QStringLiteral("kept@members.orvik.local"));
        EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey), c.storedAfter);
        EXPECT_EQ(logText().contains(QStringLiteral("[ORVIK/DaroIdentity]"))
                      && logText().contains(QStringLiteral("username cache hydrate skipped: ")),
                  c.logsHydrateSkip);
    }
}

TEST(DaroIdentity, NamesResolvedInThisRunWinOverStoredOnesAndHydrationRunsOnce)
{
    auto prefs = PreferencesStore::inMemory();
    Directory dir;
    dir.emails.insert(QStringLiteral("a"), QStringLiteral("a-new@x.local"));
    dir.emails.insert(QStringLiteral("b"), QStringLiteral("b@x.local"));
    DaroIdentityStrategy strategy(prefs, dir.resolver());
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("a"))), QStringLiteral("a-new@x.local"));
    // another device wrote the preference meanwhile; this instance has hydrated already and keeps its map
    prefs->setString(DaroIdentityStrategy::kCacheKey, QStringLiteral(R"({"a":"a-old@x.local","c":"c@x.local"})"));
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("b"))), QStringLiteral("b@x.local"));
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("a"))), QStringLiteral("a-new@x.local"));
    EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey),
              QStringLiteral(R"({"a":"a-new@x.local","b":"b@x.local"})"));
}

TEST(DaroIdentity, AFailedResolutionCachesNothingAndAFailedWriteNeverFailsTheSignIn)
{
    auto prefs = PreferencesStore::inMemory();
    Directory dir;
    DaroIdentityStrategy strategy(prefs, dir.resolver());
    EXPECT_THROW(test::run(strategy.toAuthEmail(QStringLiteral("ghost"))), AppException);
    EXPECT_FALSE(prefs->getString(DaroIdentityStrategy::kCacheKey));

    // a preference file that cannot be saved: the folder is a plain file
    QFile blocker(test::testHome() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto unsaveable = test::run(PreferencesStore::open(blocker.fileName() + QStringLiteral("/prefs.json")));
    dir.emails.insert(QStringLiteral("ruvo"), QStringLiteral("ruvo@x.local"));
    DaroIdentityStrategy writer(unsaveable, dir.resolver());
    AppLogger::resetForTests();
    EXPECT_EQ(test::run(writer.toAuthEmail(QStringLiteral("ruvo"))), QStringLiteral("ruvo@x.local"));
    EXPECT_TRUE(logText().contains(QStringLiteral("username cache persist skipped: ")));
    // still cached in memory for this run
    EXPECT_EQ(test::run(writer.toAuthEmail(QStringLiteral("RUVO"))), QStringLiteral("ruvo@x.local"));
    EXPECT_EQ(dir.asked.count(QStringLiteral("ruvo")), 1);
}

TEST(DaroIdentity, ForgettingAMappingMakesTheNextSignInAskAgain)
{
    auto prefs = PreferencesStore::inMemory();
    Directory dir;
    dir.emails.insert(QStringLiteral("ruvo"), QStringLiteral("old@x.local"));
    DaroIdentityStrategy strategy(prefs, dir.resolver());
    test::run(strategy.toAuthEmail(QStringLiteral("ruvo")));
    dir.emails.insert(QStringLiteral("ruvo"), QStringLiteral("new@x.local"));
    strategy.forget(QStringLiteral(" Ruvo "));
    EXPECT_EQ(prefs->getString(DaroIdentityStrategy::kCacheKey), QStringLiteral("{}"));
    EXPECT_EQ(test::run(strategy.toAuthEmail(QStringLiteral("ruvo"))), QStringLiteral("new@x.local"));
    EXPECT_EQ(dir.asked.size(), 2);
}
