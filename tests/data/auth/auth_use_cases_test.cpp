#include "core/di/service_locator.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/scripted_auth.h"
#include "data/datasources/remote/backend_errors.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

TEST(LogoutUseCase, GivesUpAfterFiveSecondsOfAHangingSignOut)
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->hold = true;
    FakeClock clock;
    LogoutUseCase logout(auth, clock);

    bool done = false;
    std::exception_ptr failure;
    auto body = [&]() -> QCoro::Task<> {
        try {
            auto leaving = logout.call();
            co_await std::move(leaving);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = body();
    clock.advance(4999ms);
    test::drainEvents();
    EXPECT_FALSE(done) << "still within the limit";
    clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 2000));
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), RequestTimeoutException);
    auth->hold = false; // lets the abandoned call end
}

TEST(AuthUseCases, TheRegistryEntriesForwardToTheRegisteredRepository)
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    sl().registerSingleton<AuthRepository>(auth);
    registerAuthUseCases(sl());

    test::run(sl().get<LoginUseCase>()->call(QStringLiteral("alice"), QStringLiteral(" pw ")));
    test::run(sl().get<SignUpUseCase>()->call(QStringLiteral("a@x.io"), QStringLiteral("secret"), QStringLiteral("A")));
    test::run(sl().get<ResendEmailCodeUseCase>()->call(QStringLiteral("a@x.io")));
    test::run(sl().get<VerifyEmailUseCase>()->call(QStringLiteral("a@x.io"), QStringLiteral("123456")));
    test::run(sl().get<SendPasswordResetUseCase>()->call(QStringLiteral("a@x.io")));
    test::run(sl().get<ResetPasswordUseCase>()->call(QStringLiteral("a@x.io"), QStringLiteral("123456"),
                                                     QStringLiteral("newpw1")));
    test::run(sl().get<ResetWithRecoveryCodeUseCase>()->call(QStringLiteral("bob"), QStringLiteral("RC"),
                                                             QStringLiteral("newpass12")));
    test::run(sl().get<ChangeOwnPasswordUseCase>()->call(QStringLiteral("newpass12")));
    test::run(sl().get<LogoutUseCase>()->call());
    auth->current = auth->user;
    const auto found = test::run(sl().get<CheckAuthUseCase>()->call());

    EXPECT_EQ(auth->calls,
              (QStringList{"login|alice| pw ", "signUp|a@x.io|secret|A", "resendEmailCode|a@x.io",
                           "verifyEmailCode|a@x.io|123456", "sendPasswordResetCode|a@x.io",
                           "resetPassword|a@x.io|123456|newpw1", "resetWithRecoveryCode|bob|RC|newpass12",
                           "changeOwnPassword|newpass12", "logout", "getCurrentUser"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, QStringLiteral("user-1"));

    auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    EXPECT_THROW(test::run(sl().get<LoginUseCase>()->call(QStringLiteral("alice"), QStringLiteral("pw"))),
                 AuthRepositoryException)
        << "failures pass through unchanged";
}
