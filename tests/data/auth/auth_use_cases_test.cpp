#include "core/di/service_locator.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/scripted_auth.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/remote/log_fixture.h"
#include "data/remote/standin_fixture.h"
#include "domain/entities/auth_flow_exception.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(AuthUseCases, TheRegistryEntriesForwardArgumentsUnchangedAndInOrder)
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    sl().registerSingleton<AuthRepository>(auth);
    registerAuthUseCases(sl());

    const User signedIn = test::run(sl().get<LoginUseCase>()->call(QStringLiteral(" alice "), QStringLiteral(" pw ")));
    EXPECT_EQ(signedIn.id, QStringLiteral("user-1"));
    test::run(sl().get<SignUpUseCase>()->call(QStringLiteral("a@x.io "), QStringLiteral("secret"), QStringLiteral(" A")));
    test::run(sl().get<ResendEmailCodeUseCase>()->call(QStringLiteral("a@x.io")));
    EXPECT_EQ(test::run(sl().get<VerifyEmailUseCase>()->call(QStringLiteral("a@x.io"), QStringLiteral(" 123456"))).id,
              QStringLiteral("user-1"));
    test::run(sl().get<SendPasswordResetUseCase>()->call(QStringLiteral("a@x.io")));
    test::run(sl().get<ResetPasswordUseCase>()->call(QStringLiteral("a@x.io"), QStringLiteral("123456"),
                                                     QStringLiteral("newpw1 ")));
    test::run(sl().get<ResetWithRecoveryCodeUseCase>()->call(QStringLiteral(" bob"), QStringLiteral("RC"),
                                                             QStringLiteral("newpass12")));
    test::run(sl().get<ChangeOwnPasswordUseCase>()->call(QStringLiteral("newpass12")));
    test::run(sl().get<LogoutUseCase>()->call());
    EXPECT_EQ(test::run(sl().get<CheckAuthUseCase>()->call()), std::nullopt) << "nobody is signed in";
    auth->current = auth->user;
    const auto found = test::run(sl().get<CheckAuthUseCase>()->call());

    EXPECT_EQ(auth->calls,
              (QStringList{"login| alice | pw ", "signUp|a@x.io |secret| A", "resendEmailCode|a@x.io",
                           "verifyEmailCode|a@x.io| 123456", "sendPasswordResetCode|a@x.io",
                           "resetPassword|a@x.io|123456|newpw1 ", "resetWithRecoveryCode| bob|RC|newpass12",
                           "changeOwnPassword|newpass12", "logout", "getCurrentUser", "getCurrentUser"}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, QStringLiteral("user-1"));
}

TEST(AuthUseCases, FailuresPassThroughUnchanged)
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    const LoginUseCase login(auth);
    const SignUpUseCase signUp(auth);
    const LogoutUseCase logout(auth);

    auth->failure = std::make_exception_ptr(AuthFlowException(AuthFlowErrorKind::emailAlreadyRegistered));
    try {
        test::run(signUp.call(QStringLiteral("a@x.io"), QStringLiteral("secret"), QStringLiteral("A")));
        ADD_FAILURE() << "no failure";
    } catch (const AuthFlowException &e) {
        EXPECT_EQ(e.kind(), AuthFlowErrorKind::emailAlreadyRegistered);
    }

    auth->failure =
        std::make_exception_ptr(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("api.clinic.ir")));
    try {
        test::run(login.call(QStringLiteral("owner"), QStringLiteral("pw")));
        ADD_FAILURE() << "no failure";
    } catch (const AuthFlowException &e) {
        EXPECT_EQ(e.kind(), AuthFlowErrorKind::connectionFailed);
        EXPECT_EQ(e.host(), QStringLiteral("api.clinic.ir"));
    }

    auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    try {
        test::run(login.call(QStringLiteral("owner"), QStringLiteral("pw")));
        ADD_FAILURE() << "no failure";
    } catch (const AuthRepositoryException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid login credentials"));
    }
    EXPECT_THROW(test::run(logout.call()), AuthRepositoryException);
}

TEST(AuthUseCases, SigningInAgainstTheStandInKeepsThePasswordOutOfTheLog)
{
    test::Standin standin;
    auto c = standin.client();
    auto strategy = std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{},
                                                           c.client.get());
    auto repo = std::make_shared<SupabaseAuthRepositoryImpl>(strategy, SupabaseAuthRepositoryImpl::MustChangeCleared{},
                                                             c.client.get());
    AppLogger::resetForTests();
    const QString password = standin.demoPassword(QStringLiteral("owner"));
    ASSERT_FALSE(password.isEmpty());
    const User owner = test::run(LoginUseCase(repo).call(QStringLiteral("owner"), password));
    EXPECT_FALSE(owner.id.isEmpty());
    EXPECT_TRUE(repo->isLoggedIn());
    const auto current = test::run(CheckAuthUseCase(repo).call());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, owner.id);
    EXPECT_FALSE(test::loggedText().contains(password));
    test::run(LogoutUseCase(repo).call());
    EXPECT_EQ(test::run(CheckAuthUseCase(repo).call()), std::nullopt);
}
