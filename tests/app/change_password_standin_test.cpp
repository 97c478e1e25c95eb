#include "presentation/features/auth/auth_pages.h"
#include "app/clinic_sync_fixture.h"
#include "app/root_view.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/features/auth/pages/change_password_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/theme.h"
#include "data/datasources/remote/json_body.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QToolButton>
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
    bool show(const QString &language = QStringLiteral("en"))
    {
        sl().get<PreferencesStore>()->setString(LocaleCubit::kAppLocale, language);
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

namespace {

QLineEdit *fieldOf(QWidget *page, const char *name)
{
    return page->findChild<QLineEdit *>(QString::fromLatin1(name));
}

QString shownText(QWidget *page, const char *name)
{
    auto *label = page->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisibleTo(page) ? label->text() : QString();
}

} // namespace

// The owner's recovery code from the stand-in: the checks at the fields, then a reset on the brand colour that
// the backend takes (old password refused, new one accepted), then the same code refused a second time.
namespace {

// (one world per test: its database and keys belong to the test's home)
void recoveryCodeWorksOnce(const QString &language)
{
    {
        const bool fa = language == QStringLiteral("fa");
        StandinEntryWorld w;
        ASSERT_TRUE(w.show(language));
        auto &app = w.app;
        ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 5000));
        app->findChild<QLineEdit *>(QStringLiteral("identifierField"))->setText(QStringLiteral("owner"));
        QTest::mouseClick(app->findChild<QPushButton *>(QStringLiteral("forgotPassword")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/forgot-password"); }, 5000));
        QWidget *page = app->router().currentPage();
        EXPECT_EQ(fieldOf(page, "usernameField")->text(), QStringLiteral("owner"));
        auto *update = page->findChild<QPushButton *>(QStringLiteral("updatePasswordButton"));

        const QString code = w.standin.demoRecoveryCode(QStringLiteral("owner"));
        fieldOf(page, "recoveryCodeField")->setText(code);
        fieldOf(page, "newPasswordField")->setText(QStringLiteral("1234567"));
        fieldOf(page, "confirmPasswordField")->setText(QStringLiteral("1234567"));
        QTest::mouseClick(update, Qt::LeftButton);
        EXPECT_EQ(shownText(page, "newPasswordError"),
                  fa ? QStringLiteral("گذرواژه باید دست\u200Cکم ۸ نویسه باشد.")
                     : QStringLiteral("Password must be at least 8 characters."));
        const QString fresh = QStringLiteral("12345678");
        fieldOf(page, "newPasswordField")->setText(fresh);
        fieldOf(page, "confirmPasswordField")->setText(fresh + QLatin1Char(' '));
        QTest::mouseClick(update, Qt::LeftButton);
        EXPECT_EQ(shownText(page, "confirmPasswordError"),
                  fa ? QStringLiteral("گذرواژه\u200Cها یکسان نیستند") : QStringLiteral("Passwords don't match"));

        fieldOf(page, "confirmPasswordField")->setText(fresh);
        QTest::mouseClick(update, Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 10000))
            << test::loggedText().toStdString();
        AppNotice *notice = AppNotice::current(app.get());
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->message(), fa ? QStringLiteral("گذرواژه به\u200Cروزرسانی شد! لطفاً با گذرواژهٔ جدید وارد شوید.")
                                        : QStringLiteral("Password updated! Please sign in with your new password."));
        EXPECT_EQ(notice->background(), Theme::mc(app.get()).brand);
        EXPECT_TRUE(w.ownerSignsInWith(fresh));
        EXPECT_FALSE(w.ownerSignsInWith(w.standin.demoPassword(QStringLiteral("owner"))));

        // the same code again: the stand-in refuses it
        test::run(app->router().go(QStringLiteral("/forgot-password"), QStringLiteral("owner")));
        page = app->router().currentPage();
        fieldOf(page, "recoveryCodeField")->setText(code);
        fieldOf(page, "newPasswordField")->setText(QStringLiteral("another-pass"));
        fieldOf(page, "confirmPasswordField")->setText(QStringLiteral("another-pass"));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("updatePasswordButton")), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !shownText(page, "resetErrorText").isEmpty(); }, 10000));
        // the auth repository words a refused code as its unexpected error, and the page shows that one's text
        EXPECT_EQ(shownText(page, "resetErrorText"), fa ? QStringLiteral("مشکلی پیش آمد. لطفاً دوباره تلاش کنید.")
                                                         : QStringLiteral("Something went wrong. Please try again."));
        EXPECT_TRUE(w.ownerSignsInWith(fresh));
    }
}

} // namespace

TEST(RecoveryResetThroughThePage, TheOwnersCodeWorksOnceInEnglish)
{
    recoveryCodeWorksOnce(QStringLiteral("en"));
}

TEST(RecoveryResetThroughThePage, TheOwnersCodeWorksOnceInPersian)
{
    recoveryCodeWorksOnce(QStringLiteral("fa"));
}

// An administrator's reset from another device (the receptionist: the stand-in, as the backend, protects
// providers such as the dentist): the temporary password leads to the change page, which offers no way out; the
// change lets the user on, also after the application starts again.
TEST(ChangePasswordThroughThePage, AfterAnAdministratorsResetTheTemporaryPasswordLeadsThroughTheChange)
{
    StandinEntryWorld w;
    auto owner = w.otherClient(QStringLiteral("owner"));
    QString memberId;
    for (const QJsonValue &v : test::run(owner->from(QStringLiteral("clinic_members")).select().get()))
        if (v.toObject().value(QStringLiteral("role")).toString() == QStringLiteral("receptionist"))
            memberId = v.toObject().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(memberId.isEmpty());
    const auto reset = test::run(owner->invoke(QStringLiteral("admin-reset-member-password"),
                                               jsonBodyOf(QStringLiteral("member_id"), memberId)));
    const QString temporary = reset.data.toObject().value(QStringLiteral("temp_password")).toString();
    ASSERT_FALSE(temporary.isEmpty());

    ASSERT_TRUE(w.show());
    auto &app = w.app;
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/login"); }, 5000));
    app->findChild<QLineEdit *>(QStringLiteral("identifierField"))->setText(QStringLiteral("reception"));
    app->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(temporary);
    QTest::mouseClick(app->findChild<QPushButton *>(QStringLiteral("signInButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() == QStringLiteral("/change-password"); }, 15000))
        << app->router().location().toStdString();
    auto *page = app->findChild<ChangePasswordPage *>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Set a new password"));
    EXPECT_FALSE(page->findChild<QToolButton *>(QStringLiteral("backArrow")));
    EXPECT_TRUE(page->findChild<RudodazaAuthScaffold *>()->footer().isEmpty());
    EXPECT_EQ(page->findChildren<QPushButton *>().size(), 1) << "no sign-out, only the change";

    ASSERT_TRUE(test::waitUntil([] { return ClinicSession::instance().mustChangePassword; }, 20000));
    const QString fresh = QStringLiteral("reception-new-1");
    fieldOf(page, "newPasswordField")->setText(fresh);
    fieldOf(page, "confirmPasswordField")->setText(fresh);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("updatePasswordButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return app->router().location() != QStringLiteral("/change-password"); }, 15000))
        << test::loggedText().toStdString();

    // the application again, on the same data: not sent back to the change
    app.reset();
    app = std::make_unique<App>(createAppRouter());
    app->show();
    ASSERT_TRUE(test::waitUntil([&] { return !app->router().location().isEmpty(); }, 10000));
    test::run(app->router().go(QStringLiteral("/home")));
    EXPECT_NE(app->router().location(), QStringLiteral("/change-password"));
}

// An account another client signed up: the code's length is checked before any request, a resend mails a new
// code and says so on the brand colour, and the mailed code signs the account in, which has no clinic yet.
TEST(EmailConfirmationThroughThePage, AMailedCodeConfirmsTheAccountThatTheGuardLeadsToCreateAClinic)
{
    StandinEntryWorld w;
    const QString email = QStringLiteral("tara@example.com");
    auto other = w.standin.client();
    QElapsedTimer sinceSignUp;
    sinceSignUp.start();
    test::run(other.client->auth().signUp(email, QStringLiteral("tara-pass-1"),
                                          QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Tara")}}));
    const auto mailed = [&] {
        return w.standin.firstText("SELECT COUNT(*) FROM mailbox WHERE email = ?", email).toInt();
    };
    ASSERT_EQ(mailed(), 1);
    ASSERT_TRUE(w.show());
    auto &app = w.app;
    test::run(app->router().go(QStringLiteral("/email-confirmation"), email));
    QWidget *page = app->router().currentPage();
    ASSERT_EQ(app->router().location(), QStringLiteral("/email-confirmation"));

    fieldOf(page, "codeField")->setText(QStringLiteral("12345"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
    EXPECT_EQ(shownText(page, "codeErrorText"), QStringLiteral("Please enter a valid 6-digit code."));
    EXPECT_NE(app->authBloc().stateAs<AuthError>(), nullptr) << "refused before any request";

    // the service mails one code a minute: a resend at once is refused with the rate-limit text, one after the
    // minute mails a new code
    auto *resend = page->findChild<QPushButton *>(QStringLiteral("resendButton"));
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shownText(page, "codeErrorText").startsWith(QStringLiteral("Too many")); },
                                10000))
        << shownText(page, "codeErrorText").toStdString();
    EXPECT_EQ(mailed(), 1);
    const int minuteLeftMs = 61000 - static_cast<int>(sinceSignUp.elapsed());
    if (minuteLeftMs > 0)
        test::waitUntil([] { return false; }, minuteLeftMs);
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return AppNotice::current(app.get()) != nullptr; }, 10000))
        << shownText(page, "codeErrorText").toStdString();
    EXPECT_EQ(AppNotice::current(app.get())->message(), QStringLiteral("Verification code resent successfully!"));
    EXPECT_EQ(AppNotice::current(app.get())->background(), Theme::mc(app.get()).brand);
    EXPECT_EQ(mailed(), 2);

    fieldOf(page, "codeField")->setText(w.standin.lastMailedCode(email));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil(
        [&] { return app->router().location() == QStringLiteral("/onboarding/create-clinic"); }, 20000))
        << app->router().location().toStdString() << test::loggedText().toStdString();
}
