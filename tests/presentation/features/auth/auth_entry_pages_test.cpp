#include "presentation/features/auth/auth_pages.h"

#include "data/auth/scripted_auth.h"
#include "presentation/features/auth/pages/change_password_page.h"
#include "presentation/features/auth/pages/email_confirmation_page.h"
#include "presentation/features/auth/pages/forgot_password_page.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/readable_colour.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QApplication>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The real e-mail code, reset and password change pages alone in a scoped host over a scripted auth
// repository, opened at a location; the home page they lead to is recorded.
struct EntryWorld {
    std::shared_ptr<test::ScriptedAuth> auth = std::make_shared<test::ScriptedAuth>();
    test::ScopedPageHost host;

    explicit EntryWorld(const QString &language = QStringLiteral("en")) : host(auth, language)
    {
        registerAuthPages(AuthPageActions{});
        host.record({QStringLiteral("RudodazaHomePage")});
    }

    void show() { host.show(); }
    // Opened signed out at the location (after the holder's first session check).
    QWidget *open(const QString &location, const QVariant &extra = {})
    {
        show();
        if (!test::waitUntil([&] { return host.authBloc().stateAs<AuthUnauthenticated>() != nullptr; }, 3000))
            return nullptr;
        test::run(host.router().go(location, extra));
        return settlesAt(location) ? host.router().currentPage() : nullptr;
    }
    bool settlesAt(const QString &location) const { return host.settlesAt(location); }
    QWidget *page() const { return host.router().currentPage(); }
    template <class T>
    T *in(const char *name) const
    {
        return page()->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *field(const char *name) const { return in<QLineEdit>(name); }
    QString fieldError(const char *name) const
    {
        auto *label = in<QLabel>(name);
        return label && !label->isHidden() ? label->text() : QString();
    }
    QString errorLine(const char *name) const { return in<FormErrorLine>(name)->message(); }
    void click(const char *button) const { QTest::mouseClick(in<QPushButton>(button), Qt::LeftButton); }
    QString text(const char *label) const { return in<QLabel>(label)->text(); }
    // The message bar on screen (one being replaced may wait for its deletion, hidden).
    AppNotice *floating() const
    {
        AppNotice *notice = AppNotice::current(&host);
        return notice && notice->isVisible() ? notice : nullptr;
    }
    QStringList callsOf(const QString &operation) const { return auth->calls.filter(operation + QLatin1Char('|')); }

    // The sign-in page, once the holder's first session check has run.
    LoginPage *loginPage() { return open(QStringLiteral("/login")) ? host.findChild<LoginPage *>() : nullptr; }
    template <class T>
    T *child(const char *name) const
    {
        return host.findChild<T *>(QString::fromLatin1(name));
    }
    void type(const QString &identifier, const QString &password)
    {
        child<QLineEdit>("identifierField")->setText(identifier);
        child<QLineEdit>("passwordField")->setText(password);
    }
};

} // namespace

// --- e-mail confirmation ---

TEST(EmailConfirmationPage, SendsTheAddressWithTheTrimmedCodeAndGoesHomeOnceConfirmed)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/email-confirmation"), QStringLiteral("new@clinic.io")));
    EXPECT_EQ(w.text("emailAddress"), QStringLiteral("new@clinic.io"));
    auto *code = w.field("codeField");
    EXPECT_EQ(code->maxLength(), 6);
    code->setText(QStringLiteral("12345678"));
    EXPECT_EQ(code->text(), QStringLiteral("123456")) << "the field takes at most six characters";

    // Enter does nothing, even with a code the holder would take
    code->setText(QStringLiteral("123456"));
    QTest::keyClick(code, Qt::Key_Return);
    test::drainEvents();
    EXPECT_TRUE(w.callsOf(QStringLiteral("verifyEmailCode")).isEmpty());
    EXPECT_TRUE(w.errorLine("codeError").isEmpty());

    // the field does not filter what is not a digit

    w.auth->hold = true;
    code->setText(QStringLiteral("ab12c3"));
    w.click("verifyButton");
    ASSERT_TRUE(test::waitUntil([&] { return !w.callsOf(QStringLiteral("verifyEmailCode")).isEmpty(); }, 3000));
    EXPECT_EQ(w.callsOf(QStringLiteral("verifyEmailCode")), QStringList{"verifyEmailCode|new@clinic.io|ab12c3"});
    w.auth->signedIn = true; // the confirmed account's session
    w.auth->hold = false;
    EXPECT_TRUE(w.settlesAt(QStringLiteral("/home"))) << w.host.router().location().toStdString();
}

TEST(EmailConfirmationPage, BusyWhileARequestRunsThenTheFailureUnderTheCodeWhichIsKept)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/email-confirmation"), QStringLiteral("new@clinic.io")));
    auto *verify = w.in<PrimaryButton>("verifyButton");
    auto *resend = w.in<QPushButton>("resendButton");

    // a code that is not six characters long once trimmed is the holder's refusal, in English in either
    // language (as typed, this one would be six)
    w.field("codeField")->setText(QStringLiteral(" 12345"));
    w.click("verifyButton");
    EXPECT_EQ(w.errorLine("codeError"), QStringLiteral("Please enter a valid 6-digit code."));
    EXPECT_TRUE(w.callsOf(QStringLiteral("verifyEmailCode")).isEmpty());

    w.auth->hold = true;
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Token has expired or is invalid")));
    w.field("codeField")->setText(QStringLiteral("123456"));
    w.click("verifyButton");
    EXPECT_TRUE(verify->busy());
    EXPECT_FALSE(resend->isEnabled());
    EXPECT_TRUE(w.errorLine("codeError").isEmpty()) << "the last failure goes while a request runs";
    w.click("resendButton");
    EXPECT_TRUE(w.callsOf(QStringLiteral("resendEmailCode")).isEmpty());

    w.auth->hold = false;
    ASSERT_TRUE(test::waitUntil([&] { return !verify->busy(); }, 3000));
    EXPECT_TRUE(resend->isEnabled());
    // the service's English text stays in the log; the page shows the catalogue's
    EXPECT_EQ(w.errorLine("codeError"), QStringLiteral("Something went wrong. Please try again."));
    EXPECT_EQ(w.field("codeField")->text(), QStringLiteral("123456"));
    EXPECT_EQ(w.host.router().location(), QStringLiteral("/email-confirmation"));

    // a resend that cannot reach the backend: the connection text of the interface
    w.auth->failure = test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed));
    w.click("resendButton");
    ASSERT_TRUE(
        test::waitUntil([&] { return w.errorLine("codeError").startsWith(QStringLiteral("Could not connect")); }, 3000));
    EXPECT_EQ(w.errorLine("codeError"),
              QStringLiteral("Could not connect to the server. Check your internet connection and try again."));
}

TEST(EmailConfirmationPage, WithoutAnAddressEachResendShowsItsOwnMessageAndTheArrowLeadsToSignIn)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/email-confirmation")));
    EXPECT_TRUE(w.text("emailAddress").isEmpty());

    w.click("resendButton");
    ASSERT_TRUE(test::waitUntil([&] { return w.floating() != nullptr; }, 3000));
    QPointer<AppNotice> first = w.floating();
    EXPECT_EQ(first->message(), QStringLiteral("Verification code resent successfully!"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->background(), w.host.theme().colors.brand) << "a success on the brand colour";
    w.click("resendButton");
    ASSERT_TRUE(test::waitUntil([&] { return w.floating() != nullptr && w.floating() != first.data(); }, 3000))
        << "the second resend shows a bar of its own";
    EXPECT_TRUE(first.isNull() || first->isHidden()) << "the first bar makes way";
    EXPECT_EQ(w.callsOf(QStringLiteral("resendEmailCode")), (QStringList{"resendEmailCode|", "resendEmailCode|"}));

    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Token has expired or is invalid")));
    w.field("codeField")->setText(QStringLiteral("654321"));
    w.click("verifyButton");
    ASSERT_TRUE(test::waitUntil([&] { return !w.callsOf(QStringLiteral("verifyEmailCode")).isEmpty(); }, 3000));
    EXPECT_EQ(w.callsOf(QStringLiteral("verifyEmailCode")), QStringList{"verifyEmailCode||654321"});

    QTest::mouseClick(w.in<QToolButton>("backArrow"), Qt::LeftButton);
    EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
}

// --- password reset with a recovery code ---

TEST(ForgotPasswordPage, TheUserNameFieldStartsWithAUserNameButNotWithAnAddress)
{
    struct Case {
        QVariant extra;
        QString expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("drnelvar"), QStringLiteral("drnelvar")},
        {QStringLiteral("a@x.io"), QString()},
        {QVariant(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.toString().toStdString());
        EntryWorld w;
        ASSERT_TRUE(w.open(QStringLiteral("/forgot-password"), c.extra));
        EXPECT_EQ(w.field("usernameField")->text(), c.expected);
    }
}

TEST(ForgotPasswordPage, ChecksEveryFieldTogetherAndSendsNothingUntilAllPass)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/forgot-password")));
    struct Case {
        const char *what;
        QString username, code, password, confirmation;
        QString usernameError, codeError, passwordError, confirmationError;
    };
    const QString tooShort = QStringLiteral("Password must be at least 8 characters.");
    const std::vector<Case> refused = {
        {"all empty", "", "", "", "", "Please enter your username.", "Please enter a recovery code.",
         "Please enter a new password", ""},
        {"spaces only", "  ", " ", "", "x", "Please enter your username.", "Please enter a recovery code.",
         "Please enter a new password", "Passwords don't match"},
        {"seven characters", "drn", "AB-CD", "1234567", "1234567", "", "", tooShort, ""},
        {"a trailing space in the confirmation", "drn", "AB-CD", "12345678", "12345678 ", "", "", "",
         "Passwords don't match"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        w.field("usernameField")->setText(c.username);
        w.field("recoveryCodeField")->setText(c.code);
        w.field("newPasswordField")->setText(c.password);
        w.field("confirmPasswordField")->setText(c.confirmation);
        w.click("updatePasswordButton");
        EXPECT_EQ(w.fieldError("usernameError"), c.usernameError);
        EXPECT_EQ(w.fieldError("recoveryCodeError"), c.codeError);
        EXPECT_EQ(w.fieldError("newPasswordError"), c.passwordError);
        EXPECT_EQ(w.fieldError("confirmPasswordError"), c.confirmationError);
    }
    EXPECT_TRUE(w.callsOf(QStringLiteral("resetWithRecoveryCode")).isEmpty());

    // eight characters pass; the user name and code are trimmed, the password goes as typed; Enter in the
    // confirmation submits
    w.field("usernameField")->setText(QStringLiteral("  drn "));
    w.field("recoveryCodeField")->setText(QStringLiteral(" AB-CD "));
    w.field("newPasswordField")->setText(QStringLiteral(" pass wd"));
    w.field("confirmPasswordField")->setText(QStringLiteral(" pass wd"));
    QTest::keyClick(w.field("confirmPasswordField"), Qt::Key_Return);
    EXPECT_EQ(w.callsOf(QStringLiteral("resetWithRecoveryCode")),
              QStringList{"resetWithRecoveryCode|drn|AB-CD| pass wd"});
    EXPECT_TRUE(w.fieldError("newPasswordError").isEmpty()) << "the messages of the last check are cleared";
    EXPECT_TRUE(w.fieldError("confirmPasswordError").isEmpty());
}

TEST(ForgotPasswordPage, ADoneResetSaysSoAndLeadsToSignIn)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/forgot-password"), QStringLiteral("drn")));
    w.field("recoveryCodeField")->setText(QStringLiteral("AB-CD"));
    w.field("newPasswordField")->setText(QStringLiteral("new-password"));
    w.field("confirmPasswordField")->setText(QStringLiteral("new-password"));
    w.click("updatePasswordButton");
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/login")));
    ASSERT_TRUE(w.floating());
    EXPECT_TRUE(w.floating()->isVisible()) << "the message outlives the page that showed it";
    EXPECT_EQ(w.floating()->message(), QStringLiteral("Password updated! Please sign in with your new password."));
    EXPECT_EQ(w.floating()->background(), w.host.theme().colors.brand) << "a success on the brand colour";
}

TEST(ForgotPasswordPage, FirstShowsTheSharedHoldersFailureThenBusyThenItsOwnFailure)
{
    EntryWorld w;
    w.show();
    ASSERT_TRUE(w.loginPage());
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    w.type(QStringLiteral("drn"), QStringLiteral("pw"));
    QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return w.host.authBloc().stateAs<AuthError>() != nullptr; }, 3000));
    QTest::mouseClick(w.child<QPushButton>("forgotPassword"), Qt::LeftButton);
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/forgot-password")));
    EXPECT_EQ(w.errorLine("resetError"), QStringLiteral("Wrong username or password."));
    EXPECT_EQ(w.field("usernameField")->text(), QStringLiteral("drn"));

    auto *update = w.in<PrimaryButton>("updatePasswordButton");
    auto *signIn = w.in<QPushButton>("backToSignIn");
    w.auth->hold = true;
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid or already used recovery code.")));
    w.field("recoveryCodeField")->setText(QStringLiteral("AB-CD"));
    w.field("newPasswordField")->setText(QStringLiteral("new-password"));
    w.field("confirmPasswordField")->setText(QStringLiteral("new-password"));
    w.click("updatePasswordButton");
    EXPECT_TRUE(update->busy());
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_TRUE(w.errorLine("resetError").isEmpty());
    QTest::keyClick(w.field("confirmPasswordField"), Qt::Key_Return);
    EXPECT_EQ(w.callsOf(QStringLiteral("resetWithRecoveryCode")).size(), 1) << "no second request while one runs";

    w.auth->hold = false;
    ASSERT_TRUE(test::waitUntil([&] { return !update->busy(); }, 3000));
    EXPECT_TRUE(signIn->isEnabled());
    EXPECT_EQ(w.errorLine("resetError"), QStringLiteral("Something went wrong. Please try again."));
    EXPECT_EQ(w.field("recoveryCodeField")->text(), QStringLiteral("AB-CD"));
    EXPECT_EQ(w.field("newPasswordField")->text(), QStringLiteral("new-password"));
    EXPECT_EQ(w.host.router().location(), QStringLiteral("/forgot-password"));

    // pushed above the sign-in page: the arrow goes back to it
    QTest::mouseClick(w.in<QToolButton>("backArrow"), Qt::LeftButton);
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/login")));
    EXPECT_EQ(w.host.router().stackLocations(), QStringList{"/login"});
}

TEST(ForgotPasswordPage, OpenedOnItsOwnTheArrowAndTheFooterLeadToSignIn)
{
    for (const char *control : {"backArrow", "backToSignIn"}) {
        SCOPED_TRACE(control);
        EntryWorld w;
        ASSERT_TRUE(w.open(QStringLiteral("/forgot-password")));
        ASSERT_EQ(w.host.router().stackLocations(), QStringList{"/forgot-password"});
        QTest::mouseClick(w.in<QAbstractButton>(control), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
    }
}

TEST(ForgotPasswordPage, TheEyeShowsAndHidesBothPasswords)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/forgot-password")));
    auto *password = w.field("newPasswordField");
    auto *confirmation = w.field("confirmPasswordField");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    auto *eye = w.page()->findChild<QToolButton *>(QStringLiteral("passwordVisibility"));
    ASSERT_NE(eye, nullptr);
    eye->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Normal);
}

// --- forced password change ---

namespace {

// Signed in with a password an administrator reset: the guard holds the user at the change page.
QWidget *openMustChange(EntryWorld &w)
{
    w.auth->signedIn = true;
    w.auth->current = w.auth->user;
    w.host.guard->mustChange = true;
    return w.host.open(QStringLiteral("/change-password")) ? w.page() : nullptr;
}

} // namespace

TEST(ChangePasswordPage, ChecksBothFieldsAndOffersNoWayOut)
{
    EntryWorld w;
    QWidget *page = openMustChange(w);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->findChild<QToolButton *>(QStringLiteral("backArrow")));
    EXPECT_EQ(page->findChildren<QPushButton *>().size(), 1) << "only the submit button";
    EXPECT_TRUE(page->findChild<RudodazaAuthScaffold *>()->footer().isEmpty());

    struct Case {
        QString password, confirmation, passwordError, confirmationError;
    };
    const std::vector<Case> refused = {
        {"", "", "Please enter a new password", ""},
        {"1234567", "1234567", "Password must be at least 8 characters.", ""},
        {"12345678", "12345678 ", "", "Passwords don't match"},
        {"1234567", "", "Password must be at least 8 characters.", "Passwords don't match"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.password.toStdString() + "/" + c.confirmation.toStdString());
        w.field("newPasswordField")->setText(c.password);
        w.field("confirmPasswordField")->setText(c.confirmation);
        w.click("updatePasswordButton");
        EXPECT_EQ(w.fieldError("newPasswordError"), c.passwordError);
        EXPECT_EQ(w.fieldError("confirmPasswordError"), c.confirmationError);
    }
    EXPECT_TRUE(w.callsOf(QStringLiteral("changeOwnPassword")).isEmpty());
}

TEST(ChangePasswordPage, BusyThenAFailureKeepsTheUserHereAndASuccessGoesHome)
{
    EntryWorld w;
    ASSERT_TRUE(openMustChange(w));
    auto *update = w.in<PrimaryButton>("updatePasswordButton");

    // the holder passes this failure on without its kind; the page still shows the catalogue's text, without the host
    w.auth->hold = true;
    w.auth->failure =
        test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("api.orvik.app")));
    w.field("newPasswordField")->setText(QStringLiteral("12345678"));
    w.field("confirmPasswordField")->setText(QStringLiteral("12345678"));
    QTest::keyClick(w.field("confirmPasswordField"), Qt::Key_Return);
    EXPECT_TRUE(update->busy());
    w.auth->hold = false;
    ASSERT_TRUE(test::waitUntil([&] { return !update->busy(); }, 3000));
    EXPECT_EQ(w.errorLine("changeError"),
              QStringLiteral("Could not connect to the server. Check your internet connection and try again."));
    EXPECT_EQ(w.field("newPasswordField")->text(), QStringLiteral("12345678"));
    EXPECT_EQ(w.host.router().location(), QStringLiteral("/change-password"));
    EXPECT_EQ(w.callsOf(QStringLiteral("changeOwnPassword")), QStringList{"changeOwnPassword|12345678"});

    // the repository clears the session's flag before it answers
    w.auth->failure = nullptr;
    w.auth->hold = true;
    w.click("updatePasswordButton");
    w.host.guard->mustChange = false;
    w.auth->hold = false;
    EXPECT_TRUE(w.settlesAt(QStringLiteral("/home")));
}

// --- texts in both languages, rendered ---

TEST(AuthEntryPages, TextsInBothLanguagesAndRenders)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        const bool fa = language == QStringLiteral("fa");
        const auto pick = [fa](const char16_t *en, const char16_t *persian) {
            return QString::fromUtf16(fa ? persian : en);
        };
        {
            EntryWorld w(language);
            ASSERT_TRUE(w.open(QStringLiteral("/email-confirmation"), QStringLiteral("new@clinic.io")));
            EXPECT_EQ(w.text("pageTitle"), pick(u"Check your email", u"ایمیل خود را بررسی کنید"));
            EXPECT_EQ(w.text("pageSubtitle"), pick(u"We've sent a 6-digit code to", u"یک کد ۶ رقمی فرستادیم به"));
            EXPECT_EQ(w.text("codeHeading"), pick(u"Enter verification code", u"کد تأیید را وارد کنید"));
            EXPECT_EQ(w.field("codeField")->placeholderText(), QStringLiteral("000000"));
            EXPECT_EQ(w.in<QPushButton>("verifyButton")->text(), pick(u"Verify", u"تأیید"));
            EXPECT_EQ(w.in<QPushButton>("resendButton")->text(), pick(u"Resend code", u"ارسال دوبارهٔ کد"));
            EXPECT_EQ(w.text("spamHint"), QStringLiteral("Don't see it? Check your spam or junk folder."));
            w.click("resendButton");
            ASSERT_TRUE(test::waitUntil([&] { return w.floating() != nullptr; }, 3000));
            EXPECT_EQ(w.floating()->message(),
                      pick(u"Verification code resent successfully!", u"کد تأیید دوباره ارسال شد!"));
            w.field("codeField")->setText(QStringLiteral("123"));
            w.click("verifyButton");
            EXPECT_FALSE(
                test::renderToPng(w.page(), QStringLiteral("email_confirmation_page_") + language, QSize(900, 760))
                    .isEmpty());
            ASSERT_TRUE(w.floating());
            EXPECT_FALSE(
                test::renderToPng(w.floating(), QStringLiteral("code_resent_message_") + language, w.floating()->size())
                    .isEmpty());
        }
        {
            EntryWorld w(language);
            ASSERT_TRUE(w.open(QStringLiteral("/forgot-password")));
            EXPECT_EQ(w.text("pageTitle"), pick(u"Reset with a recovery code", u"بازنشانی با کد بازیابی"));
            EXPECT_EQ(w.text("pageSubtitle"),
                      pick(u"Enter your username, one of your recovery codes, and a new password.",
                           u"نام کاربری، یکی از کدهای بازیابی و یک گذرواژهٔ جدید را وارد کنید."));
            EXPECT_EQ(w.text("usernameLabel"), pick(u"Username", u"نام کاربری"));
            EXPECT_EQ(w.field("usernameField")->placeholderText(), pick(u"e.g. drnelvar", u"مثلاً drnelvar"));
            EXPECT_EQ(w.text("recoveryCodeLabel"), pick(u"Recovery code", u"کد بازیابی"));
            EXPECT_EQ(w.field("recoveryCodeField")->placeholderText(), pick(u"e.g. ABCDE-FGHIJ", u"مثلاً ABCDE-FGHIJ"));
            EXPECT_EQ(w.text("newPasswordLabel"), pick(u"New password", u"گذرواژهٔ جدید"));
            EXPECT_EQ(w.field("newPasswordField")->placeholderText(),
                      QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
            EXPECT_EQ(w.text("confirmPasswordLabel"), pick(u"Confirm password", u"تکرار گذرواژه"));
            EXPECT_EQ(w.field("confirmPasswordField")->placeholderText(),
                      pick(u"Re-enter new password", u"گذرواژهٔ جدید را دوباره وارد کنید"));
            EXPECT_EQ(w.in<QPushButton>("updatePasswordButton")->text(),
                      pick(u"Update password", u"به\u200Cروزرسانی گذرواژه"));
            EXPECT_EQ(w.in<QPushButton>("backToSignIn")->text(),
                      pick(u"Remembered it? Back to sign in", u"به یاد آوردید؟ بازگشت به ورود"));

            w.field("newPasswordField")->setText(QStringLiteral("1234567"));
            w.click("updatePasswordButton");
            EXPECT_EQ(w.fieldError("usernameError"),
                      pick(u"Please enter your username.", u"لطفاً نام کاربری خود را وارد کنید."));
            EXPECT_EQ(w.fieldError("recoveryCodeError"),
                      pick(u"Please enter a recovery code.", u"لطفاً یک کد بازیابی وارد کنید."));
            EXPECT_EQ(w.fieldError("newPasswordError"),
                      pick(u"Password must be at least 8 characters.", u"گذرواژه باید دست\u200Cکم ۸ نویسه باشد."));
            EXPECT_EQ(w.fieldError("confirmPasswordError"),
                      pick(u"Passwords don't match", u"گذرواژه\u200Cها یکسان نیستند"));
            w.field("newPasswordField")->clear();
            w.click("updatePasswordButton");
            EXPECT_EQ(w.fieldError("newPasswordError"),
                      pick(u"Please enter a new password", u"لطفاً یک گذرواژهٔ جدید وارد کنید"));
            EXPECT_FALSE(
                test::renderToPng(w.page(), QStringLiteral("forgot_password_page_") + language, QSize(900, 760)).isEmpty());

            w.field("usernameField")->setText(QStringLiteral("drn"));
            w.field("recoveryCodeField")->setText(QStringLiteral("AB-CD"));
            w.field("newPasswordField")->setText(QStringLiteral("12345678"));
            w.field("confirmPasswordField")->setText(QStringLiteral("12345678"));
            w.click("updatePasswordButton");
            ASSERT_TRUE(w.settlesAt(QStringLiteral("/login")));
            ASSERT_TRUE(w.floating());
            EXPECT_EQ(w.floating()->message(),
                      pick(u"Password updated! Please sign in with your new password.",
                           u"گذرواژه به\u200Cروزرسانی شد! لطفاً با گذرواژهٔ جدید وارد شوید."));
        }
        {
            EntryWorld w(language);
            ASSERT_TRUE(openMustChange(w));
            EXPECT_EQ(w.text("pageTitle"), pick(u"Set a new password", u"یک گذرواژهٔ جدید تعیین کنید"));
            EXPECT_EQ(w.text("pageSubtitle"),
                      pick(u"Your password was reset by an administrator. Choose a new password to continue.",
                           u"مدیر، گذرواژهٔ شما را بازنشانی کرده است. برای ادامه یک گذرواژهٔ جدید انتخاب کنید."));
            EXPECT_EQ(w.text("newPasswordLabel"), pick(u"New password", u"گذرواژهٔ جدید"));
            EXPECT_EQ(w.in<QPushButton>("updatePasswordButton")->text(),
                      pick(u"Update password", u"به\u200Cروزرسانی گذرواژه"));
            w.auth->failure = test::thrown(
                AuthRepositoryException(QStringLiteral("Password should be different from the old password.")));
            w.field("newPasswordField")->setText(QStringLiteral("12345678"));
            w.field("confirmPasswordField")->setText(QStringLiteral("12345678"));
            w.click("updatePasswordButton");
            ASSERT_TRUE(test::waitUntil([&] { return !w.errorLine("changeError").isEmpty(); }, 3000));
            EXPECT_EQ(w.errorLine("changeError"), pick(u"Something went wrong. Please try again.",
                                                       u"مشکلی پیش آمد. لطفاً دوباره تلاش کنید."));
            w.field("confirmPasswordField")->setText(QStringLiteral("1234567"));
            w.click("updatePasswordButton");
            EXPECT_EQ(w.fieldError("confirmPasswordError"),
                      pick(u"Passwords don't match", u"گذرواژه\u200Cها یکسان نیستند"));
            EXPECT_FALSE(
                test::renderToPng(w.page(), QStringLiteral("change_password_page_") + language, QSize(900, 760)).isEmpty());
        }
    }
}

// --- keyboard and focus ---

TEST(EntryPagesKeyboard, SignInOpensOnItsFirstFieldEnterSubmitsAndTheEyeIsReachable)
{
    EntryWorld w;
    ASSERT_TRUE(w.open(QStringLiteral("/login")));
    test::drainEvents();
    QLineEdit *identifier = w.field("identifierField");
    QLineEdit *password = w.field("passwordField");
    EXPECT_EQ(QApplication::focusWidget(), identifier) << "the page opens with its first field focused";

    QTest::keyClicks(identifier, QStringLiteral("drn"));
    QTest::keyClick(identifier, Qt::Key_Return);
    EXPECT_TRUE(w.fieldError("passwordError").isEmpty()) << "Enter in the user-name field does not submit";
    EXPECT_EQ(QApplication::focusWidget(), password) << "it moves on to the password";
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_FALSE(w.fieldError("passwordError").isEmpty()) << "Enter in the password field submits the form";
    QTest::keyClicks(password, QStringLiteral("x"));
    EXPECT_TRUE(w.fieldError("passwordError").isEmpty()) << "a field's error clears when its text changes";

    QTest::keyClick(password, Qt::Key_Tab);
    auto *eye = w.in<QToolButton>("passwordVisibility");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), eye) << "the eye is reached by Tab";
    QTest::keyClick(eye, Qt::Key_Space);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal) << "and toggled by Space";

    auto *signIn = w.in<PrimaryButton>("signInButton");
    signIn->setFocus();
    test::drainEvents();
    const QImage image = signIn->grab().toImage();
    const QColor ground = w.host.theme().colors.surface; // the button sits on the card
    EXPECT_GE(contrastRatio(QColor(image.pixel(image.width() / 2, 1)), ground), 3.0) << "the focus mark stands out";
    QTest::keyClick(signIn, Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return !w.callsOf(QStringLiteral("login")).isEmpty(); }, 3000))
        << "Enter on the focused button presses it";
}

// Enter in a field before the confirmation moves on to the next field and checks nothing; in the confirmation
// it submits. The reset and the change page alike.
TEST(EntryPagesKeyboard, OnlyEnterInTheConfirmationSubmitsTheNewPasswordForms)
{
    struct Page {
        const char *what;
        QStringList fields; // in order; the last one is the confirmation
    };
    const std::vector<Page> pages = {
        {"reset", {"usernameField", "recoveryCodeField", "newPasswordField", "confirmPasswordField"}},
        {"change", {"newPasswordField", "confirmPasswordField"}},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.what);
        EntryWorld w;
        if (page.fields.size() == 4)
            ASSERT_TRUE(w.open(QStringLiteral("/forgot-password")));
        else
            ASSERT_TRUE(openMustChange(w));
        test::drainEvents();
        for (qsizetype i = 0; i + 1 < page.fields.size(); ++i) {
            QLineEdit *field = w.page()->findChild<QLineEdit *>(page.fields[i]);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_TRUE(w.fieldError("newPasswordError").isEmpty()) << page.fields[i].toStdString() << ": no check ran";
            EXPECT_EQ(QApplication::focusWidget(), w.page()->findChild<QLineEdit *>(page.fields[i + 1]))
                << page.fields[i].toStdString() << " moves on";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(w.fieldError("newPasswordError").isEmpty()) << "the confirmation submits: the check ran";
        EXPECT_TRUE(w.callsOf(QStringLiteral("resetWithRecoveryCode")).isEmpty());
        EXPECT_TRUE(w.callsOf(QStringLiteral("changeOwnPassword")).isEmpty());
    }
}
