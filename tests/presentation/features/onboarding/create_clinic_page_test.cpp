#include "presentation/features/onboarding/pages/create_clinic_page.h"

#include "data/auth/scripted_auth.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "core/async/one_shot.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Sends each character as a typed key, as a keyboard of any layout would.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// The page alone in a scoped host, for a signed-in user without a clinic; the calls it makes are
// recorded and can be held open or made to fail. A creation or a join gives the user a clinic.
struct OnboardingWorld {
    std::shared_ptr<test::ScriptedAuth> auth = std::make_shared<test::ScriptedAuth>();
    test::ScopedPageHost host;
    QStringList calls;
    OneShotSignal createHeld;
    OneShotSignal joinHeld;
    bool holdCreate = false;
    bool holdJoin = false;
    std::exception_ptr createFailure;
    std::exception_ptr joinFailure;
    std::exception_ptr restartFailure;

    explicit OnboardingWorld(const QString &language = QStringLiteral("en")) : host(auth, language, QSize(900, 1000))
    {
        auth->signedIn = true;
        host.guard->realClinic = false;
        host.record({QStringLiteral("SetupWizardPage"), QStringLiteral("RudodazaHomePage"), QStringLiteral("LoginPage")});
        PageRegistry::add(QStringLiteral("CreateClinicPage"), [this](const PageArguments &, QWidget *parent) -> QWidget * {
            return new CreateClinicPage(actions(), parent);
        });
    }

    CreateClinicActions actions()
    {
        CreateClinicActions a;
        a.create = [this](QString name) -> QCoro::Task<QString> {
            calls << QStringLiteral("create|") + name;
            if (holdCreate) {
                auto held = createHeld.wait();
                co_await held;
            }
            if (createFailure)
                std::rethrow_exception(createFailure);
            host.guard->realClinic = true;
            co_return QStringLiteral("clinic-2");
        };
        a.join = [this](QString code) -> QCoro::Task<QString> {
            calls << QStringLiteral("join|") + code;
            if (holdJoin) {
                auto held = joinHeld.wait();
                co_await held;
            }
            if (joinFailure)
                std::rethrow_exception(joinFailure);
            host.guard->realClinic = true;
            co_return QStringLiteral("clinic-3");
        };
        a.restartSync = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("restartSync");
            if (restartFailure)
                std::rethrow_exception(restartFailure);
            co_return;
        };
        a.signOut = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("signOut");
            auth->signedIn = false;
            co_return;
        };
        return a;
    }

    CreateClinicPage *show()
    {
        if (!host.open(QStringLiteral("/onboarding/create-clinic")))
            return nullptr;
        return host.findChild<CreateClinicPage *>();
    }
    bool settlesAt(const QString &location) const { return host.settlesAt(location); }
    template <class T>
    T *child(const char *name) const
    {
        return host.findChild<T *>(QString::fromLatin1(name));
    }
    QString shown(const char *label) const
    {
        auto *l = child<QLabel>(label);
        return l && l->isVisibleTo(&host) ? l->text() : QString();
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
};

} // namespace

TEST(CreateClinicPage, EachCardChecksOnlyItsOwnFieldAndSendsNothingWhenEmpty)
{
    OnboardingWorld w;
    auto *page = w.show();
    ASSERT_TRUE(page);
    auto *name = w.child<QLineEdit>("clinicNameField");
    auto *invite = w.child<QLineEdit>("inviteCodeField");

    name->setText(QStringLiteral("   "));
    invite->setText(QStringLiteral("ABCD"));
    w.click("createClinicButton");
    EXPECT_EQ(w.shown("clinicNameError"), QStringLiteral("Required"));
    EXPECT_TRUE(w.shown("joinErrorText").isEmpty()) << "Create does not look at the invite code";

    invite->setText(QStringLiteral("  \t "));
    QTest::keyClick(invite, Qt::Key_Return);
    EXPECT_EQ(w.shown("joinErrorText"), QStringLiteral("Required"));
    EXPECT_EQ(w.shown("clinicNameError"), QStringLiteral("Required")) << "the name's message stays as it was";
    EXPECT_TRUE(w.calls.isEmpty());
    EXPECT_FALSE(page->cubit().state().creating);
    EXPECT_FALSE(page->cubit().state().joining);

    // Join with an empty clinic name is not refused for it
    name->clear();
    invite->setText(QStringLiteral("ZZZZ"));
    w.joinFailure = std::make_exception_ptr(JoinClinicException(QStringLiteral("invalid_or_expired")));
    w.click("joinClinicButton");
    ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().joining; }));
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("join|ZZZZ")});
}

TEST(CreateClinicPage, TheInviteCodeIsFoldedAsTypedAndSentInCapitalsWithLatinDigits)
{
    struct Case {
        const char *typed;
        const char *field; // what the field shows after typing
        const char *sent;
    };
    const std::vector<Case> cases = {
        {"orvik-ab۱۲-cd٣٤", "ORVIK-AB12-CD34", "ORVIK-AB12-CD34"},
        {"  x۹y ", "  X9Y ", "X9Y"},
        {"äb", "äB", "ÄB"}, // only a-z is folded as typed; the sent code is upper-cased whole
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        OnboardingWorld w;
        ASSERT_TRUE(w.show());
        w.joinFailure = std::make_exception_ptr(JoinClinicException(QStringLiteral("invalid_or_expired")));
        auto *invite = w.child<QLineEdit>("inviteCodeField");
        typeInto(invite, QString::fromUtf8(c.typed));
        EXPECT_EQ(invite->text(), QString::fromUtf8(c.field));
        QTest::keyClick(invite, Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return !w.calls.isEmpty(); }));
        EXPECT_EQ(w.calls.front(), QStringLiteral("join|") + QString::fromUtf8(c.sent));
    }
    EXPECT_EQ(foldInviteCode(QStringLiteral(" orvik-۱۲۳۴-abcd ")), QStringLiteral("ORVIK-1234-ABCD"));
}

TEST(CreateClinicPage, CreatingIsBusyThenRestartsTheSyncAndOpensTheSetupWizard)
{
    OnboardingWorld w;
    auto *page = w.show();
    ASSERT_TRUE(page);
    w.holdCreate = true;
    w.child<QLineEdit>("clinicNameField")->setText(QStringLiteral("  Sunrise Dental  "));
    QTest::keyClick(w.child<QLineEdit>("clinicNameField"), Qt::Key_Return);

    ASSERT_TRUE(page->cubit().state().creating);
    EXPECT_FALSE(w.child<QPushButton>("createClinicButton")->isEnabled());
    EXPECT_FALSE(w.child<QToolButton>("logOutButton")->isEnabled());
    EXPECT_TRUE(w.child<QPushButton>("joinClinicButton")->isEnabled()) << "joining stays open";
    // a second Enter or press while the first runs sends nothing more
    QTest::keyClick(w.child<QLineEdit>("clinicNameField"), Qt::Key_Return);
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("create|Sunrise Dental")});

    w.createHeld.complete();
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/onboarding/setup"))) << w.host.router().location().toStdString();
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("create|Sunrise Dental"), QStringLiteral("restartSync")}));
}

TEST(CreateClinicPage, AFailureOfAnyStepOfTheCreationIsShownAndCreateCanBePressedAgain)
{
    struct Case {
        const char *what;
        std::exception_ptr createFailure;
        std::exception_ptr restartFailure;
        QString shown;
    };
    const QString general = QStringLiteral("Could not create the clinic. Please try again.");
    const std::vector<Case> cases = {
        {"rate limited", std::make_exception_ptr(CreateClinicException(QStringLiteral("rate_limited"))), nullptr,
         QStringLiteral("Too many clinics were created from this account or network recently. Please try again "
                        "tomorrow, or contact support if you believe this is a mistake.")},
        {"refused otherwise", std::make_exception_ptr(AppException(QStringLiteral("500"))), nullptr, general},
        {"the sync restart after the clinic was made", nullptr,
         std::make_exception_ptr(StateError(QStringLiteral("session load failed"))), general},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OnboardingWorld w;
        auto *page = w.show();
        ASSERT_TRUE(page);
        w.createFailure = c.createFailure;
        w.restartFailure = c.restartFailure;
        w.child<QLineEdit>("clinicNameField")->setText(QStringLiteral("Sunrise"));
        w.click("createClinicButton");
        ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().creating; }));
        EXPECT_EQ(w.shown("createErrorText"), c.shown);
        EXPECT_EQ(w.child<QLineEdit>("clinicNameField")->text(), QStringLiteral("Sunrise"));
        EXPECT_TRUE(w.child<QPushButton>("createClinicButton")->isEnabled());
        EXPECT_TRUE(w.child<QToolButton>("logOutButton")->isEnabled());
        EXPECT_EQ(w.host.router().location(), QStringLiteral("/onboarding/create-clinic"));

        // the next try clears the message and goes through
        w.createFailure = nullptr;
        w.restartFailure = nullptr;
        w.holdCreate = true;
        w.click("createClinicButton");
        EXPECT_TRUE(w.shown("createErrorText").isEmpty());
        w.createHeld.complete();
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/onboarding/setup")));
        // a clinic the backend made is kept: the next press only restarts the sync
        EXPECT_EQ(w.calls.filter(QStringLiteral("create|")).size(), c.restartFailure ? 1 : 2);
        EXPECT_EQ(w.calls.filter(QStringLiteral("restartSync")).size(), c.restartFailure ? 2 : 1);
    }
}

TEST(CreateClinicPage, AJoinRefusalShowsItsTextAndKeepsTheCodeThenAJoinGoesHome)
{
    OnboardingWorld w;
    auto *page = w.show();
    ASSERT_TRUE(page);
    auto *invite = w.child<QLineEdit>("inviteCodeField");
    invite->setText(QStringLiteral("ORVIK-AAAA-BBBB"));
    w.joinFailure = std::make_exception_ptr(JoinClinicException(QStringLiteral("already_member")));
    w.click("joinClinicButton");
    ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().joining; }));
    EXPECT_EQ(w.shown("joinErrorText"),
              QStringLiteral("You're already a member of this clinic \u2014 this code is for someone new."));
    EXPECT_EQ(invite->text(), QStringLiteral("ORVIK-AAAA-BBBB"));
    EXPECT_TRUE(w.shown("createErrorText").isEmpty());

    w.joinFailure = nullptr;
    w.click("joinClinicButton");
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/home")));
    EXPECT_EQ(w.calls.filter(QStringLiteral("restartSync")).size(), 1) << "the refused join restarts nothing";
}

TEST(CreateClinicPage, LogOutSignsOutAtOnceAndGoesToTheSignInPage)
{
    OnboardingWorld w;
    ASSERT_TRUE(w.show());
    auto *logOut = w.child<QToolButton>("logOutButton");
    EXPECT_EQ(logOut->toolTip(), QStringLiteral("Log out"));
    QTest::mouseClick(logOut, Qt::LeftButton);
    ASSERT_TRUE(w.settlesAt(QStringLiteral("/login")));
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("signOut")});
}

TEST(CreateClinicPage, RendersInBothLanguages)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        OnboardingWorld w(QString::fromLatin1(language));
        auto *page = w.show();
        ASSERT_TRUE(page);
        w.click("createClinicButton"); // shows the name's message
        w.child<QLineEdit>("inviteCodeField")->setText(QStringLiteral("ORVIK-AB12-CD34"));
        w.joinFailure = std::make_exception_ptr(JoinClinicException(QStringLiteral("invalid_or_expired")));
        w.click("joinClinicButton");
        ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().joining; }));
        EXPECT_FALSE(test::renderToPng(&w.host, QStringLiteral("create_clinic_page_") + QString::fromLatin1(language),
                                       QSize(900, 1000))
                         .isEmpty());
    }
}
