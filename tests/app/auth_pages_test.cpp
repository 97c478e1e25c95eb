#include "app/auth_pages.h"
#include "app/root_view.h"
#include "app/sign_in_world_fixture.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/scripted_auth.h"
#include "data/device/device_removal.h"
#include "presentation/features/auth/pages/choose_language_page.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/features/auth/widgets/sign_in_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::RouterWorld;
using orvik::test::SignInWorld;


TEST(LoginPage, ChecksTheFieldsTogetherOnSubmitAndSendsTheTrimmedIdentifier)
{
    SignInWorld w;
    w.show();
    ASSERT_TRUE(w.loginPage());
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
        QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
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
    SignInWorld w;
    w.show();
    ASSERT_TRUE(w.loginPage());
    auto *button = w.child<BusyButton>("signInButton");
    auto *forgot = w.child<QPushButton>("forgotPassword");

    w.auth->hold = true;
    w.auth->failure = test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed));
    w.type(QStringLiteral("alice"), QStringLiteral("pw"));
    QTest::mouseClick(button, Qt::LeftButton);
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
    EXPECT_EQ(w.app->router().location(), QStringLiteral("/login"));

    // corrected and sent again: signed in, the page goes home
    w.auth->failure = nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(w.settlesAt(QStringLiteral("/home")));
}

TEST(LoginPage, NavigatesOnTheOutcome)
{
    {
        SCOPED_TRACE("a reset password leads to the password change");
        SignInWorld w;
        w.auth->user.mustChangePassword = true;
        ClinicSession::instance().mustChangePassword = true;
        w.show();
        ASSERT_TRUE(w.loginPage());
        w.type(QStringLiteral("alice"), QStringLiteral("pw"));
        QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/change-password")));
    }
    {
        SCOPED_TRACE("forgot password: pushed above the page with the trimmed identifier");
        SignInWorld w;
        w.show();
        ASSERT_TRUE(w.loginPage());
        w.type(QStringLiteral("  a@x.io "), QString());
        QTest::mouseClick(w.child<QPushButton>("forgotPassword"), Qt::LeftButton);
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/forgot-password")));
        EXPECT_EQ(w.app->router().stackLocations(), (QStringList{"/login", "/forgot-password"}));
        EXPECT_EQ(w.world.built.back().text(QStringLiteral("initialEmail")), QStringLiteral("a@x.io"));
    }
}

TEST(LoginPage, TheRemovedDeviceNoticeStaysWhileTheFlagIsSet)
{
    SignInWorld w;
    DeviceRemovalNotice::set(*w.world.prefs);
    w.show();
    LoginPage *page = w.loginPage();
    ASSERT_TRUE(page);
    auto *notice = w.child<QWidget>("deviceRemovedNotice");
    EXPECT_TRUE(notice->isVisibleTo(page));
    w.auth->failure = test::thrown(AuthRepositoryException(QStringLiteral("Invalid login credentials")));
    w.type(QStringLiteral("alice"), QStringLiteral("pw"));
    QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !w.shown("signInErrorText").isEmpty(); }, 2000));
    EXPECT_TRUE(notice->isVisibleTo(page)) << "also after a failed sign-in";

    // the next visit after the device was allowed again
    DeviceRemovalNotice::clear(*w.world.prefs);
    page->hide();
    page->show();
    EXPECT_FALSE(notice->isVisibleTo(page));
}

TEST(LoginPage, TextsInBothLanguagesAndRenders)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        SignInWorld w(language);
        DeviceRemovalNotice::set(*w.world.prefs);
        w.show();
        ASSERT_TRUE(w.loginPage());
        const bool fa = language == QStringLiteral("fa");
        auto *frame = w.app->findChild<SignInFrame *>();
        EXPECT_EQ(frame->subtitle(), fa ? QStringLiteral("خوش آمدید") : QStringLiteral("Welcome back"));
        EXPECT_EQ(frame->footer(), fa ? QStringLiteral("حساب شما را مالک کلینیک می\u200Cسازد. برای دریافت دسترسی با او تماس بگیرید.")
                                      : QStringLiteral("Accounts are created for you by your clinic owner. Contact them "
                                                       "to get access."));
        EXPECT_EQ(w.child<QPushButton>("forgotPassword")->text(),
                  fa ? QStringLiteral("گذرواژه را فراموش کرده\u200Cاید؟") : QStringLiteral("Forgot password?"));
        EXPECT_EQ(w.child<QPushButton>("signInButton")->text(), fa ? QStringLiteral("ورود") : QStringLiteral("Sign in"));
        EXPECT_EQ(w.child<QLineEdit>("passwordField")->placeholderText(), QStringLiteral("••••••••"));
        EXPECT_EQ(w.child<QLineEdit>("passwordField")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.shown("deviceRemovedText"),
                  fa ? QStringLiteral("این دستگاه از مطب حذف شد؛ برای همین داده\u200Cهای مطب از روی آن پاک شد و از "
                                      "حساب خارج شدید. برای استفادهٔ دوباره، از مالک مطب بخواهید دوباره به آن اجازه "
                                      "دهد (دستگاه\u200Cها، سپس دستگاه\u200Cهای حذف\u200Cشده).")
                     : QStringLiteral("This device was removed from the clinic, so the clinic's data on it was erased "
                                      "and you were signed out. To use it again, ask the clinic owner to allow it again "
                                      "(Devices, then Removed devices)."));

        // the error display as it looks after an offline attempt and a refused field
        w.auth->failure = test::thrown(AuthFlowException(AuthFlowErrorKind::connectionFailed, QStringLiteral("api.orvik.app")));
        w.type(QStringLiteral("alice"), QStringLiteral("pw"));
        QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !w.shown("signInErrorText").isEmpty(); }, 2000));
        EXPECT_EQ(w.shown("signInErrorText"),
                  fa ? QStringLiteral("اتصال به api.orvik.app برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.")
                     : QStringLiteral("Could not connect to api.orvik.app. Check your internet connection and try again."));
        w.type(QStringLiteral("ali@host"), QStringLiteral("pw"));
        QTest::mouseClick(w.child<QPushButton>("signInButton"), Qt::LeftButton);
        EXPECT_EQ(w.shown("identifierError"),
                  fa ? QStringLiteral("یک ایمیل معتبر وارد کنید") : QStringLiteral("Enter a valid email address"));
        EXPECT_FALSE(test::renderToPng(w.app->router().currentPage(), QStringLiteral("login_page_") + language, QSize(900, 760)).isEmpty());
    }
}

TEST(ChooseLanguagePage, StoresTheChoiceAndGoesOn)
{
    {
        SCOPED_TRACE("Persian while Persian is shown: stored, no redraw in another language");
        SignInWorld w(std::nullopt);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        EXPECT_EQ(w.app->localeCubit().languageCode(), QStringLiteral("fa"));
        int emitted = 0;
        const Subscription counting = w.app->localeCubit().state().changes().listen([&](const QString &) { ++emitted; });
        QTest::mouseClick(w.child<QPushButton>("language_fa"), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
        EXPECT_EQ(w.world.prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("fa"));
        EXPECT_EQ(emitted, 0);
    }
    {
        SCOPED_TRACE("English switches the interface and goes on");
        SignInWorld w(std::nullopt);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        QTest::mouseClick(w.child<QPushButton>("language_en"), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
        EXPECT_EQ(w.world.prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("en"));
        EXPECT_EQ(w.app->localeCubit().languageCode(), QStringLiteral("en"));
        LoginPage *page = w.loginPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->findChild<SignInFrame *>()->subtitle(), QStringLiteral("Welcome back"));
    }
}

TEST(ChooseLanguagePage, EachLanguageSpeaksForItselfInEitherInterfaceAndRenders)
{
    for (const QString &shownIn : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(shownIn.toStdString());
        SignInWorld w(std::nullopt);
        // the interface language before a choice: the clinic's default
        w.world.prefs->setString(LocaleCubit::kClinicDefaultLocale, shownIn);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        ASSERT_EQ(w.app->localeCubit().languageCode(), shownIn);
        auto *english = w.child<QPushButton>("language_en");
        auto *persian = w.child<QPushButton>("language_fa");
        EXPECT_EQ(english->text(), QStringLiteral("English"));
        EXPECT_EQ(english->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(persian->text(), QStringLiteral("فارسی"));
        EXPECT_EQ(persian->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(w.shown("prompt_en"), QStringLiteral("Choose your language"));
        EXPECT_EQ(w.child<QLabel>("prompt_en")->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(w.shown("prompt_fa"), QStringLiteral("زبان خود را انتخاب کنید"));
        EXPECT_EQ(w.child<QLabel>("prompt_fa")->layoutDirection(), Qt::RightToLeft);
        EXPECT_FALSE(test::renderToPng(w.app->router().currentPage(), QStringLiteral("choose_language_page_") + shownIn, QSize(900, 760))
                         .isEmpty());
    }
}
