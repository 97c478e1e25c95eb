#include "core/di/service_locator.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
struct Repo {
    virtual ~Repo() = default;
    virtual int kind() const = 0;
};
struct OfflineRepo : Repo {
    int kind() const override { return 1; }
};
struct ReplacementRepo : Repo {
    int kind() const override { return 2; }
};
struct Holder { };
} // namespace

TEST(ServiceLocator, LazySingletonIsBuiltOnceAtFirstLookup)
{
    ServiceLocator registry;
    int builds = 0;
    registry.registerLazySingleton<Repo>([&] {
        ++builds;
        return std::make_shared<OfflineRepo>();
    });
    EXPECT_EQ(builds, 0);
    auto a = registry.get<Repo>();
    auto b = registry.get<Repo>();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->kind(), 1);
}

TEST(ServiceLocator, FactoriesAndNamedFactoriesBuildAtEveryLookup)
{
    ServiceLocator registry;
    registry.registerLazySingleton<Holder>([] { return std::make_shared<Holder>(); });
    registry.registerFactory<Holder>([] { return std::make_shared<Holder>(); }, QStringLiteral("setupWizard"));
    auto plain = registry.get<Holder>();
    auto named1 = registry.get<Holder>(QStringLiteral("setupWizard"));
    auto named2 = registry.get<Holder>(QStringLiteral("setupWizard"));
    EXPECT_NE(plain.get(), named1.get());
    EXPECT_NE(named1.get(), named2.get());
    EXPECT_EQ(plain.get(), registry.get<Holder>().get());
}

TEST(ServiceLocator, AFailingBuilderKeepsNothingAndIsTriedAgain)
{
    ServiceLocator registry;
    int calls = 0;
    registry.registerLazySingleton<Repo>([&]() -> std::shared_ptr<Repo> {
        if (++calls == 1)
            throw std::runtime_error("database cannot open");
        return std::make_shared<OfflineRepo>();
    });
    EXPECT_THROW(registry.get<Repo>(), std::runtime_error);
    EXPECT_EQ(registry.get<Repo>()->kind(), 1);
    EXPECT_EQ(calls, 2);
}

TEST(ServiceLocator, ReRegistrationNeedsOverrides)
{
    ServiceLocator registry;
    registry.registerLazySingleton<Repo>([] { return std::make_shared<OfflineRepo>(); });
    EXPECT_THROW(registry.registerLazySingleton<Repo>([] { return std::make_shared<ReplacementRepo>(); }),
                 ServiceLocator::AlreadyRegistered);
    registry.setAllowReassignment(true);
    registry.registerLazySingleton<Repo>([] { return std::make_shared<ReplacementRepo>(); });
    EXPECT_EQ(registry.get<Repo>()->kind(), 2);
}

TEST(ServiceLocator, UnregisteredLookupFailsAndIsRegisteredTells)
{
    ServiceLocator registry;
    EXPECT_FALSE(registry.isRegistered<Repo>());
    EXPECT_THROW(registry.get<Repo>(), ServiceLocator::NotRegistered);
    registry.registerSingleton<Repo>(std::make_shared<OfflineRepo>());
    EXPECT_TRUE(registry.isRegistered<Repo>());
    EXPECT_FALSE(registry.isRegistered<Repo>(QStringLiteral("other")));
}
