#include "app/clinic_sync_fixture.h"
#include "app/onboarding_pages.h"
#include "app/root_view.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_repository.h"
#include "data/datasources/remote/json_body.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "presentation/features/onboarding/pages/create_clinic_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using test::LogLevel;

namespace {

// A new account signed up and confirmed against the stand-in: signed in, in no clinic, on the
// create-or-join page of the running root view.
struct NewAccount {
    test::ClinicSyncWorld w;
    std::unique_ptr<App> app;

    NewAccount()
    {
        w.bootstrap();
        sl().get<PreferencesStore>()->setString(LocaleCubit::kAppLocale, QStringLiteral("en"));
        const auto auth = sl().get<AuthRepository>();
        test::run(auth->signUp(QStringLiteral("nika@example.com"), QStringLiteral("first-pass"), QStringLiteral("Nika")));
        test::run(auth->verifyEmailCode(QStringLiteral("nika@example.com"),
                                        w.standin.lastMailedCode(QStringLiteral("nika@example.com"))));
        test::waitUntil(
            [] { return test::logged(LogLevel::info, QStringLiteral("Sync"), QStringLiteral("no real clinic yet")); },
            15000);
        w.waitSettled();
        PageRegistry::resetForTests();
        registerOnboardingPages();
        app = std::make_unique<App>(createAppRouter());
        app->resize(900, 900);
        app->show();
    }
    ~NewAccount() { app.reset(); }

    CreateClinicPage *page() const { return app->findChild<CreateClinicPage *>(); }
    bool leftThePage() const
    {
        return test::waitUntil(
            [&] {
                const QString at = app->router().location();
                return !at.isEmpty() && at != QStringLiteral("/onboarding/create-clinic");
            },
            30000);
    }
};

QString persianDigits(QString text)
{
    for (QChar &c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    return text;
}

} // namespace

TEST(CreateClinicAgainstTheStandIn, ANewAccountCreatesItsClinicAndIsTheOwnerOfARunningSync)
{
    NewAccount a;
    ASSERT_TRUE(test::waitUntil([&] { return a.page() != nullptr; }, 10000)) << a.app->router().location().toStdString();
    a.app->findChild<QLineEdit *>(QStringLiteral("clinicNameField"))->setText(QStringLiteral(" Nika Dental "));
    QTest::mouseClick(a.app->findChild<QPushButton *>(QStringLiteral("createClinicButton")), Qt::LeftButton);

    ASSERT_TRUE(a.leftThePage()) << test::loggedText().toStdString();
    // the session's change may move the router on before the page does; the wizard is where it ends once the
    // new clinic's settings have arrived
    EXPECT_TRUE(test::waitUntil([&] { return a.app->router().location() == QStringLiteral("/onboarding/setup"); }, 20000))
        << a.app->router().location().toStdString();
    const auto &session = ClinicSession::instance();
    EXPECT_TRUE(session.hasRealClinic());
    EXPECT_TRUE(session.isOwner);
    EXPECT_EQ(session.clinicName, QStringLiteral("Nika Dental"));
    EXPECT_TRUE(test::waitUntil(test::ClinicSyncWorld::firstCycleDone, 20000));
    EXPECT_EQ(sl().get<LocalDataOwner>()->owner(), session.clinicId);
}

TEST(CreateClinicAgainstTheStandIn, AWrongCodeIsRefusedThenTheClinicsCodeTypedInPersianDigitsJoinsIt)
{
    NewAccount a;
    ASSERT_TRUE(test::waitUntil([&] { return a.page() != nullptr; }, 10000));
    auto *invite = a.app->findChild<QLineEdit *>(QStringLiteral("inviteCodeField"));
    auto *join = a.app->findChild<QPushButton *>(QStringLiteral("joinClinicButton"));
    auto *error = a.app->findChild<QLabel *>(QStringLiteral("joinErrorText"));

    invite->setText(QStringLiteral("NOPE2345"));
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return error->isVisibleTo(a.app.get()); }, 10000));
    EXPECT_EQ(error->text(), QStringLiteral("That code isn't valid or has expired \u2014 ask for a new one."));
    EXPECT_FALSE(ClinicSession::instance().hasRealClinic());

    // the demo clinic's owner invites a receptionist from another device
    auto owner = a.w.otherClient(QStringLiteral("owner"));
    const auto invited = test::run(owner->invoke(QStringLiteral("create-invitation"),
                                                 jsonBodyOf(QStringLiteral("role"), QStringLiteral("receptionist"))));
    const QString code = invited.data.toObject().value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    invite->setText(persianDigits(code.toLower()));
    QTest::mouseClick(join, Qt::LeftButton);

    ASSERT_TRUE(a.leftThePage()) << test::loggedText().toStdString();
    const auto &session = ClinicSession::instance();
    EXPECT_TRUE(session.hasRealClinic());
    EXPECT_EQ(session.role, UserRole::receptionist);
    EXPECT_FALSE(session.isOwner);
    // a new member's device waits for the owner's approval: the guard leads on from "/home" to the gate
    EXPECT_TRUE(test::waitUntil([&] { return a.app->router().location() == QStringLiteral("/device-blocked"); }, 20000))
        << a.app->router().location().toStdString();
}
