#include "presentation/features/auth/auth_pages.h"
#include "app/clinic_sync_fixture.h"
#include "app/root_view.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

TEST(SignInThroughThePage, AgainstTheStandInAWrongPasswordIsShownThenTheRightOneSignsIn)
{
    test::ClinicSyncWorld w;
    w.extra = [](ServiceLocator &registry) { registerAuthUseCases(registry); };
    w.bootstrap();
    sl().get<PreferencesStore>()->setString(LocaleCubit::kAppLocale, QStringLiteral("en"));
    PageRegistry::resetForTests();
    registerAuthPages(AuthPageActions{});

    auto app = std::make_unique<App>(createAppRouter());
    app->resize(900, 760);
    app->show();
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 5000));
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthUnauthenticated>() != nullptr; }, 5000));

    auto *identifier = app->findChild<QLineEdit *>(QStringLiteral("identifierField"));
    auto *password = app->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *button = app->findChild<QPushButton *>(QStringLiteral("signInButton"));
    auto *error = app->findChild<QLabel *>(QStringLiteral("signInErrorText"));
    identifier->setText(QStringLiteral(" owner "));
    password->setText(QStringLiteral("not-the-password"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthError>() != nullptr; }, 10000));
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_FALSE(error->text().contains(QStringLiteral("Exception: ")));
    EXPECT_EQ(app->router().location(), QStringLiteral("/login"));

    password->setText(w.standin.demoPassword(QStringLiteral("owner")));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthAuthenticated>() != nullptr; }, 10000))
        << test::loggedText().toStdString();
    EXPECT_TRUE(sl().get<AuthRepository>()->isLoggedIn());
    // where the signed-in owner lands next is the guard's choice; the sign-in page is left behind
    EXPECT_TRUE(test::waitUntil([&] { return app->router().location() != QStringLiteral("/login"); }, 10000));
    app.reset();
}
