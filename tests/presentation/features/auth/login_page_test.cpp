#include "presentation/features/auth/pages/login_page.h"

#include "data/auth/scripted_auth.h"
#include "data/device/device_removal.h"
#include "data/local/session/clinic_session.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The sign-in page alone in a scoped host, over a scripted auth repository; the places it leads to
// are recorded pages.
struct LoginWorld {
    std::shared_ptr<test::ScriptedAuth> auth = std::make_shared<test::ScriptedAuth>();
    test::ScopedPageHost host;

    explicit LoginWorld(const QString &language = QStringLiteral("en")) : host(auth, language)
    {
        PageRegistry::add(QStringLiteral("LoginPage"),
                          [this](const PageArguments &, QWidget *parent) -> QWidget * {
                              LoginActions actions;
                              actions.deviceRemovedNoticeShown = [this] { return DeviceRemovalNotice::shown(host.preferences()); };
                              return new LoginPage(std::move(actions), parent);
                          });
        host.record({QStringLiteral("RudodazaHomePage"), QStringLiteral("ChangePasswordPage"),
                     QStringLiteral("ForgotPasswordPage"), QStringLiteral("EmailConfirmationPage")});
    }
    ~LoginWorld() { test::run(ClinicSession::instance().clear()); }

    LoginPage *open()
    {
        if (!host.open(QStringLiteral("/login")))
            return nullptr;
        // the holder's first session check has run
        if (!test::waitUntil([&] { return host.authBloc().stateAs<AuthUnauthenticated>() != nullptr; }, 2000))
            return nullptr;
        return host.findChild<LoginPage *>();
    }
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
    QString shown(const char *label) const
    {
        auto *l = child<QLabel>(label);
        return l && !l->isHidden() ? l->text() : QString();
    }
    QStringList loginCalls() const { return auth->calls.filter(QStringLiteral("login|")); }
    void submit() { QTest::mouseClick(child<QPushButton>("signInButton"), Qt::LeftButton); }
};

} // namespace

TEST(LoginPage, ChecksTheFieldsTogetherOnSubmitAndSendsTheTrimmedIdentifier)
{
    LoginWorld w;
    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.auth->calls, QStringList{"getCurrentUser"}) << "the holder checks the session once";

    struct Case {
        QString identifier, password, identifierError, passwordError;
    };
    const std::vector<Case> refused = {
        {"   ", "", "Please enter your username or email.", "Please enter your password"},
        {"ali@host", "pw", "Enter a valid email address", ""},
        {"alice", "", "", "Please enter your password"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.identifier.toStdString());
        w.type(c.identifier, c.password);
        w.submit();
        EXPECT_EQ(w.shown("identifierError"), c.identifierError);
        EXPECT_EQ(w.shown("passwordError"), c.passwordError);
    }
    EXPECT_TRUE(w.loginCalls().isEmpty());

    // a user name without "@" passes however short; Enter in the password field submits
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    w.type(QStringLiteral("  b  "), QStringLiteral(" p w "));
    QTest::keyClick(w.child<QLineEdit>("passwordField"), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !w.shown("signInErrorText").isEmpty(); }, 2000));
    EXPECT_EQ(w.loginCalls(), QStringList{"login|b| p w "});
    EXPECT_TRUE(w.shown("identifierError").isEmpty()) << "the messages of the last check are cleared";
}

TEST(LoginPage, ShowsBusyWhileSigningInThenTheErrorAndKeepsTheTexts)
{
    LoginWorld w;
    ASSERT_TRUE(w.open());
    auto *button = w.child<PrimaryButton>("signInButton");
    auto *forgot = w.child<QPushButton>("forgotPassword");

    w.auth->hold = true;
    w.auth->failure = test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed));
    w.type(QStringLiteral("alice"), QStringLiteral("pw"));
    w.submit();
    EXPECT_TRUE(button->busy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(forgot->isEnabled());
    QTest::keyClick(w.child<QLineEdit>("passwordField"), Qt::Key_Return);
    EXPECT_EQ(w.loginCalls().size(), 1) << "no second request while one runs";

    w.auth->hold = false;
    ASSERT_TRUE(test::waitUntil([&] { return !button->busy(); }, 3000));
    EXPECT_TRUE(forgot->isEnabled());
    EXPECT_EQ(w.shown("signInErrorText"),
              QStringLiteral("Could not connect to the server. Check your internet connection and try again."));
    EXPECT_EQ(w.child<QLineEdit>("identifierField")->text(), QStringLiteral("alice"));
    EXPECT_EQ(w.child<QLineEdit>("passwordField")->text(), QStringLiteral("pw"));
    EXPECT_EQ(w.host.router().location(), QStringLiteral("/login"));

    // corrected and sent again: signed in, the page goes home
    w.auth->failure = nullptr;
    w.submit();
    EXPECT_TRUE(w.host.settlesAt(QStringLiteral("/home")));
}

TEST(LoginPage, NavigatesOnTheOutcome)
{
    {
        SCOPED_TRACE("a reset password leads to the password change");
        LoginWorld w;
        w.auth->user.mustChangePassword = true;
        w.host.guard->mustChange = true;
        ASSERT_TRUE(w.open());
        w.type(QStringLiteral("alice"), QStringLiteral("pw"));
        w.submit();
        EXPECT_TRUE(w.host.settlesAt(QStringLiteral("/change-password")));
    }
    {
        SCOPED_TRACE("forgot password: pushed above the page with the trimmed identifier");
        LoginWorld w;
        ASSERT_TRUE(w.open());
        w.type(QStringLiteral("  a@x.io "), QString());
        QTest::mouseClick(w.child<QPushButton>("forgotPassword"), Qt::LeftButton);
        ASSERT_TRUE(w.host.settlesAt(QStringLiteral("/forgot-password")));
        EXPECT_EQ(w.host.router().stackLocations(), (QStringList{"/login", "/forgot-password"}));
        EXPECT_EQ(w.host.built.back().text(QStringLiteral("initialEmail")), QStringLiteral("a@x.io"));
    }
}

TEST(LoginPage, TheRemovedDeviceNoticeStaysWhileTheFlagIsSet)
{
    LoginWorld w;
    DeviceRemovalNotice::set(w.host.preferences());
    LoginPage *page = w.open();
    ASSERT_TRUE(page);
    auto *notice = w.child<QWidget>("deviceRemovedNotice");
    EXPECT_TRUE(notice->isVisibleTo(page));
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    w.type(QStringLiteral("alice"), QStringLiteral("pw"));
    w.submit();
    ASSERT_TRUE(test::waitUntil([&] { return !w.shown("signInErrorText").isEmpty(); }, 2000));
    EXPECT_TRUE(notice->isVisibleTo(page)) << "also after a failed sign-in";

    // the next visit after the device was allowed again
    DeviceRemovalNotice::clear(w.host.preferences());
    page->hide();
    page->show();
    EXPECT_FALSE(notice->isVisibleTo(page));
}

TEST(LoginPage, TextsInBothLanguagesAndRenders)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        LoginWorld w(language);
        DeviceRemovalNotice::set(w.host.preferences());
        ASSERT_TRUE(w.open());
        const bool fa = language == QStringLiteral("fa");
        auto *frame = w.host.findChild<RudodazaAuthScaffold *>();
        EXPECT_EQ(frame->title(), fa ? QStringLiteral("خوش آمدید") : QStringLiteral("Welcome back"));
        EXPECT_EQ(frame->footer(),
                  fa ? QStringLiteral("حساب شما را مالک کلینیک می\u200Cسازد. برای دریافت دسترسی با او تماس بگیرید.")
                     : QStringLiteral("Accounts are created for you by your clinic owner. Contact them "
                                      "to get access."));
        EXPECT_EQ(w.child<QPushButton>("forgotPassword")->text(),
                  fa ? QStringLiteral("گذرواژه را فراموش کرده\u200Cاید؟") : QStringLiteral("Forgot password?"));
        EXPECT_EQ(w.child<QPushButton>("signInButton")->text(), fa ? QStringLiteral("ورود") : QStringLiteral("Sign in"));
        EXPECT_EQ(w.child<QLineEdit>("passwordField")->placeholderText(),
                  QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
        EXPECT_EQ(w.child<QLineEdit>("passwordField")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(
            w.shown("deviceRemovedText"),
            fa ? QStringLiteral("این دستگاه از مطب حذف شد؛ برای همین داده\u200Cهای مطب از روی آن پاک شد و از "
                                "حساب خارج شدید. برای استفادهٔ دوباره، از مالک مطب بخواهید دوباره به آن اجازه "
                                "دهد (دستگاه\u200Cها، سپس دستگاه\u200Cهای حذف\u200Cشده).")
               : QStringLiteral("This device was removed from the clinic, so the clinic's data on it was erased "
                                "and you were signed out. To use it again, ask the clinic owner to allow it again "
                                "(Devices, then Removed devices)."));

        // the error display as it looks after an offline attempt and a refused field
        w.auth->failure =
            test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("api.orvik.app")));
        w.type(QStringLiteral("alice"), QStringLiteral("pw"));
        w.submit();
        ASSERT_TRUE(test::waitUntil([&] { return !w.shown("signInErrorText").isEmpty(); }, 2000));
        EXPECT_EQ(
            w.shown("signInErrorText"),
            fa ? QStringLiteral("اتصال به سرور برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.")
               : QStringLiteral("Could not connect to the server. Check your internet connection and try again."));
        w.type(QStringLiteral("  "), QString());
        w.submit();
        EXPECT_EQ(w.shown("identifierError"), fa ? QStringLiteral("لطفاً نام کاربری یا ایمیل خود را وارد کنید.")
                                                 : QStringLiteral("Please enter your username or email."));
        EXPECT_EQ(w.shown("passwordError"),
                  fa ? QStringLiteral("لطفاً گذرواژهٔ خود را وارد کنید") : QStringLiteral("Please enter your password"));
        w.type(QStringLiteral("ali@host"), QStringLiteral("pw"));
        w.submit();
        EXPECT_EQ(w.shown("identifierError"),
                  fa ? QStringLiteral("یک ایمیل معتبر وارد کنید") : QStringLiteral("Enter a valid email address"));
        EXPECT_FALSE(
            test::renderToPng(w.host.router().currentPage(), QStringLiteral("login_page_") + language, QSize(900, 760))
                .isEmpty());

        // the busy look: the spinning button, the link disabled
        w.auth->hold = true;
        w.type(QStringLiteral("alice"), QStringLiteral("pw"));
        w.submit();
        ASSERT_TRUE(w.child<PrimaryButton>("signInButton")->busy());
        EXPECT_FALSE(
            test::renderToPng(w.host.router().currentPage(), QStringLiteral("login_page_busy_") + language, QSize(900, 760))
                .isEmpty());
        w.auth->hold = false;
        ASSERT_TRUE(test::waitUntil([&] { return !w.child<PrimaryButton>("signInButton")->busy(); }, 3000));
    }
}
