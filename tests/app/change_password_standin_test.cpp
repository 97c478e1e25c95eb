#include "presentation/features/auth/auth_pages.h"
#include "app/clinic_sync_fixture.h"
#include "app/root_view.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/features/auth/pages/change_password_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The bootstrapped stand-in world, signed out, in English, with the sign-in pages.
struct StandinEntryWorld : test::ClinicSyncWorld {
    std::unique_ptr<App> app;

    StandinEntryWorld()
    {
        extra = [](ServiceLocator &registry) { registerAuthUseCases(registry); };
        bootstrap();
    }
    ~StandinEntryWorld() { app.reset(); }

    // The root view once the holder's first session check found nobody.
    bool show()
    {
        sl().get<PreferencesStore>()->setString(LocaleCubit::kAppLocale, QStringLiteral("en"));
        PageRegistry::resetForTests();
        registerAuthPages(AuthPageActions{});
        app = std::make_unique<App>(createAppRouter());
        app->resize(900, 760);
        app->show();
        return test::waitUntil([&] { return app->authBloc().stateAs<AuthUnauthenticated>() != nullptr; }, 5000);
    }
    // The owner's password works against the backend now.
    bool ownerSignsInWith(const QString &password)
    {
        auto other = standin.client();
        auto signingIn = other.client->auth().signInWithPassword(emailOf(QStringLiteral("owner")), password);
        try {
            test::run(std::move(signingIn));
            return true;
        } catch (...) {
            return false;
        }
    }
};

} // namespace

TEST(ChangePasswordThroughThePage, AgainstTheStandInAResetPasswordIsReplacedAndTheUserLetThrough)
{
    StandinEntryWorld w;
    // what an administrator's reset leaves on the owner's profile
    w.standin.exec(QStringLiteral("UPDATE rest_rows SET data = json_set(data, '$.must_change_password', json('true')) "
                                  "WHERE tbl = 'profiles' AND json_extract(data, '$.display_name') = ?"),
                   {QStringLiteral("Dr. Sara Rahimi")});
    ASSERT_TRUE(w.show());
    auto &app = w.app;
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 5000));
    app->findChild<QLineEdit *>(QStringLiteral("identifierField"))->setText(QStringLiteral("owner"));
    app->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(w.standin.demoPassword(QStringLiteral("owner")));
    QTest::mouseClick(app->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthMustChangePassword>() != nullptr; }, 10000))
        << test::loggedText().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/change-password"); }, 10000));
    // the session loaded by the sync start carries the flag, so the guard holds the user here
    ASSERT_TRUE(test::waitUntil([] { return ClinicSession::instance().mustChangePassword; }, 20000));
    ASSERT_TRUE(test::ClinicSyncWorld::waitSettled());
    test::run(app->router().go(QStringLiteral("/home")));
    ASSERT_EQ(app->router().location(), QStringLiteral("/change-password"));

    auto *page = app->findChild<ChangePasswordPage *>();
    ASSERT_TRUE(page);
    const QString fresh = QStringLiteral("a fresh one 42");
    page->findChild<QLineEdit *>(QStringLiteral("newPasswordField"))->setText(fresh);
    page->findChild<QLineEdit *>(QStringLiteral("confirmPasswordField"))->setText(fresh);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("updatePasswordButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthAuthenticated>() != nullptr; }, 10000))
        << test::loggedText().toStdString();
    EXPECT_FALSE(ClinicSession::instance().mustChangePassword);
    // gone from the page, and the guard no longer sends the user back
    EXPECT_TRUE(test::waitUntil([&] { return app->router().location() != QStringLiteral("/change-password"); }, 10000));
    test::run(app->router().go(QStringLiteral("/home")));
    EXPECT_NE(app->router().location(), QStringLiteral("/change-password"));

    // the new password is the one the backend now takes, and the old one is refused
    EXPECT_TRUE(w.ownerSignsInWith(fresh));
    EXPECT_FALSE(w.ownerSignsInWith(w.standin.demoPassword(QStringLiteral("owner"))));
}

TEST(RecoveryResetThroughThePage, AgainstTheStandInAWrongCodeIsShownThenTheRightOneSetsThePassword)
{
    StandinEntryWorld w;
    ASSERT_TRUE(w.show());
    auto &app = w.app;
    test::run(app->router().go(QStringLiteral("/forgot-password"), QStringLiteral("owner")));
    ASSERT_EQ(app->router().location(), QStringLiteral("/forgot-password"));
    QWidget *page = app->router().currentPage();
    const auto field = [page](const char *name) { return page->findChild<QLineEdit *>(QString::fromLatin1(name)); };
    const QString fresh = QStringLiteral("recovered-42");
    field("recoveryCodeField")->setText(QStringLiteral("WRONG-CODE1"));
    field("newPasswordField")->setText(fresh);
    field("confirmPasswordField")->setText(fresh);
    auto *update = page->findChild<QPushButton *>(QStringLiteral("updatePasswordButton"));
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->authBloc().stateAs<AuthError>() != nullptr; }, 10000));
    const QString shown = page->findChild<QLabel *>(QStringLiteral("resetErrorText"))->text();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("Exception: ")));
    EXPECT_EQ(app->router().location(), QStringLiteral("/forgot-password"));

    field("recoveryCodeField")
        ->setText(QStringLiteral(" ") + w.standin.demoRecoveryCode(QStringLiteral("owner")) + QStringLiteral(" "));
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 10000))
        << test::loggedText().toStdString();
    EXPECT_TRUE(w.ownerSignsInWith(fresh));
}
