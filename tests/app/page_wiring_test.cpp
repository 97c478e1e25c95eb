#include "app/page_wiring.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_use_cases.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/pages/device_blocked_page.h"
#include "presentation/features/auth/pages/device_not_ready_page.h"
#include "presentation/router/page_registry.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace orvik;

namespace {

QCoro::Task<User> noUser()
{
    throw StateError(QStringLiteral("not used by these tests"));
    co_return User{};
}

QCoro::Task<> nothing()
{
    throw StateError(QStringLiteral("not used by these tests"));
    co_return;
}

// Counts sign-outs; nothing else is asked of it here.
struct SignOutCounter final : AuthRepository {
    int logouts = 0;
    QCoro::Task<User> login(QString, QString) override { return noUser(); }
    QCoro::Task<User> signUp(QString, QString, QString) override { return noUser(); }
    QCoro::Task<User> verifyEmailCode(QString, QString) override { return noUser(); }
    QCoro::Task<> resendEmailCode(QString) override { return nothing(); }
    QCoro::Task<> sendPasswordResetCode(QString) override { return nothing(); }
    QCoro::Task<> resetPassword(QString, QString, QString) override { return nothing(); }
    QCoro::Task<> resetWithRecoveryCode(QString, QString, QString) override { return nothing(); }
    QCoro::Task<User> changeOwnPassword(QString) override { return noUser(); }
    QCoro::Task<> logout() override
    {
        ++logouts;
        co_return;
    }
    QCoro::Task<std::optional<User>> getCurrentUser() override { co_return std::nullopt; }
    bool isLoggedIn() const override { return true; }
};

class PageWiringTest : public ::testing::Test {
protected:
    PageWiringTest()
    {
        sl().registerSingleton<AuthRepository>(auth);
        registerAuthUseCases(sl());
        AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QStringLiteral("en"))));
        registerShellPages();
    }
    ~PageWiringTest() override { PageRegistry::resetForTests(); }

    std::unique_ptr<QWidget> build(const QString &pageClass)
    {
        PageArguments arguments;
        arguments.pageClass = pageClass;
        return std::unique_ptr<QWidget>(PageRegistry::build(arguments, &host));
    }

    std::shared_ptr<SignOutCounter> auth = std::make_shared<SignOutCounter>();
    QWidget host;
};

} // namespace

TEST_F(PageWiringTest, BothGatePagesAreBuiltAndSignOutThroughTheLogoutUseCase)
{
    struct Case {
        QString pageClass;
        bool blocked;
    };
    for (const Case &c :
         {Case{QStringLiteral("DeviceBlockedPage"), true}, Case{QStringLiteral("DeviceNotReadyPage"), false}}) {
        SCOPED_TRACE(c.pageClass.toStdString());
        auth->logouts = 0;
        auto page = build(c.pageClass);
        if (c.blocked)
            EXPECT_NE(qobject_cast<DeviceBlockedPage *>(page.get()), nullptr);
        else
            EXPECT_NE(qobject_cast<DeviceNotReadyPage *>(page.get()), nullptr);
        auto *logOut = page->findChild<QPushButton *>(QStringLiteral("logOutButton"));
        ASSERT_NE(logOut, nullptr);
        logOut->click();
        ASSERT_TRUE(test::waitUntil([&] { return auth->logouts == 1; }));
    }
}

TEST_F(PageWiringTest, ThePlaceholdersOfTheMainScreensStandInsideTheShellAndTheOthersInTheDetailFrame)
{
    const struct {
        const char *pageClass;
        const char *path;
        bool inShell;
        const char *title;
    } rows[] = {
        {"RudodazaHomePage", "/home", true, nullptr},
        {"PatientListPage", "/patients", true, nullptr},
        {"LabCasePage", "/lab-cases", true, nullptr},
        {"TriagePage", "/triage", false, "Worklist"},
        {"SetupWizardPage", "/onboarding/setup", false, "Not available yet"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pageClass);
        PageArguments arguments;
        arguments.pageClass = QString::fromLatin1(row.pageClass);
        arguments.location = arguments.matchedPath = QString::fromLatin1(row.path);
        std::unique_ptr<QWidget> page(PageRegistry::build(arguments, &host));
        ASSERT_NE(page->findChild<UnavailablePage *>(), nullptr);
        EXPECT_EQ(page->findChild<UnavailablePage *>()->location(), QString::fromLatin1(row.path));
        if (row.inShell) {
            EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("rudodazaScaffold")), nullptr);
            continue;
        }
        // a way back (its log-out, shown when signed in, is the journey's to try)
        EXPECT_EQ(page->objectName(), QStringLiteral("outsidePlaceholder"));
        EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("detailScaffold")), nullptr);
        EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("placeholderBack")), nullptr);
        auto *title = page->findChild<QLabel *>(QStringLiteral("detailTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(row.title));
    }
}
