#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/remote/log_fixture.h"
#include "data/remote/standin_fixture.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/bloc/auth_bloc.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orvik;

namespace {

std::shared_ptr<SupabaseAuthRepositoryImpl> repositoryOver(SupabaseClient &client)
{
    auto strategy =
        std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(), DaroIdentityStrategy::Resolver{}, &client);
    return std::make_shared<SupabaseAuthRepositoryImpl>(strategy, SupabaseAuthRepositoryImpl::MustChangeCleared{},
                                                        &client);
}

// The holder over the registered use cases of `repository`.
std::unique_ptr<AuthBloc> blocOver(std::shared_ptr<AuthRepository> repository)
{
    sl().registerSingleton<AuthRepository>(std::move(repository));
    registerAuthUseCases(sl());
    return std::make_unique<AuthBloc>(AuthUseCases::fromRegistry());
}

// The error the holder ends on after the event.
template <class Event>
std::optional<AuthError> failureOf(AuthBloc &bloc, const Event &event)
{
    bloc.add(AuthCheckRequested{});
    test::waitUntil([&] { return bloc.stateAs<AuthUnauthenticated>() != nullptr; }, 5000);
    bloc.add(event);
    if (!test::waitUntil([&] { return bloc.stateAs<AuthError>() != nullptr; }, 15000))
        return std::nullopt;
    return *bloc.stateAs<AuthError>();
}

struct Shown {
    QString english;
    QString persian;
};

Shown shown(const AuthError &error)
{
    return {error.localized(*lookupAppLocalizations(QLocale(QStringLiteral("en")))),
            error.localized(*lookupAppLocalizations(QLocale(QStringLiteral("fa"))))};
}

} // namespace

TEST(SignInFailures, EachShowsACatalogueTextInThePageLanguage)
{
    test::Standin standin;
    auto c = standin.client();
    auto repo = repositoryOver(*c.client);
    test::run(repo->signUp(QStringLiteral("unconfirmed@example.com"), QStringLiteral("pending-pass-1"),
                           QStringLiteral("Pending")));
    auto bloc = blocOver(repo);
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));

    // the stand-in refuses the 11th wrong password for one account within five minutes
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(failureOf(*bloc, AuthLoginRequested{{}, QStringLiteral("dentist"), QStringLiteral("wrong-%1").arg(i)}));

    struct Case {
        const char *name;
        std::function<std::optional<AuthError>()> run;
        QString english;
        QString persian;
        QString serviceText; // the service's own text, which only the log shows
    };
    const std::vector<Case> cases{
        {"wrong password",
         [&] { return failureOf(*bloc, AuthLoginRequested{{}, QStringLiteral("owner"), QStringLiteral("not-it")}); },
         en->authWrongCredentials(), fa->authWrongCredentials(), QStringLiteral("Invalid login credentials")},
        {"an unconfirmed account",
         [&] {
             return failureOf(*bloc, AuthLoginRequested{{}, QStringLiteral("unconfirmed@example.com"),
                                                        QStringLiteral("pending-pass-1")});
         },
         en->authEmailNotConfirmed(), fa->authEmailNotConfirmed(), QStringLiteral("Email not confirmed")},
        {"the rate limit",
         [&] { return failureOf(*bloc, AuthLoginRequested{{}, QStringLiteral("dentist"), QStringLiteral("wrong-x")}); },
         en->authRateLimited(), fa->authRateLimited(), QStringLiteral("Request rate limit reached")},
        {"a wrong recovery code",
         [&] {
             return failureOf(*bloc, AuthRecoveryCodeResetRequested{{}, QStringLiteral("reception"),
                                                                    QStringLiteral("WRONG-CODE"),
                                                                    QStringLiteral("long-enough-1")});
         },
         en->authUnexpected(), fa->authUnexpected(), QStringLiteral("invalid_code")},
        {"a weak new password",
         [&] {
             return failureOf(*bloc, AuthRecoveryCodeResetRequested{{}, QStringLiteral("reception"),
                                                                    standin.demoRecoveryCode(QStringLiteral("reception")),
                                                                    QStringLiteral("short")});
         },
         en->newPasswordTooShort(), fa->newPasswordTooShort(), QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        AppLogger::resetForTests();
        const auto error = k.run();
        ASSERT_TRUE(error);
        const Shown s = shown(*error);
        EXPECT_EQ(s.english, k.english);
        EXPECT_EQ(s.persian, k.persian);
        EXPECT_NE(s.persian, s.english);
        if (!k.serviceText.isEmpty()) {
            EXPECT_FALSE(s.english.contains(k.serviceText));
            EXPECT_TRUE(test::loggedText().contains(k.serviceText)) << test::loggedText().toStdString();
        }
    }
    // the service's text of a weak password, had a page let one through
    const Shown weak = shown(AuthError(QStringLiteral("Password should be at least 6 characters.")));
    EXPECT_EQ(weak.english, en->authPasswordTooShort());
    EXPECT_EQ(weak.persian, fa->authPasswordTooShort());
}

TEST(SignInFailures, AnUnreachableBackendGivesOneConnectionTextForAUserNameAndAnEmailAddress)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    SupabaseClient client(config);
    auto bloc = blocOver(repositoryOver(client));
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));

    for (const QString &identifier : {QStringLiteral("owner"), QStringLiteral("owner@example.com")}) {
        SCOPED_TRACE(identifier.toStdString());
        AppLogger::resetForTests();
        const auto error = failureOf(*bloc, AuthLoginRequested{{}, identifier, QStringLiteral("some-pass-1")});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, AuthFlowErrorKind::connectionFailed);
        const Shown s = shown(*error);
        EXPECT_EQ(s.english, en->authConnectionFailed());
        EXPECT_EQ(s.persian, fa->authConnectionFailed());
        EXPECT_FALSE(s.english.contains(QStringLiteral("127.0.0.1")));
        EXPECT_TRUE(test::loggedText().contains(QStringLiteral("127.0.0.1"))) << test::loggedText().toStdString();
    }
}
