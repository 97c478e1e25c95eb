#include "app/root_view.h"
#include "app/router_world_fixture.h"

#include "core/async/clock.h"
#include "core/locale/locale_cubit.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "core/async/one_shot.h"
#include "presentation/features/onboarding/pages/create_clinic_page.h"
#include "presentation/shared/splash_gate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::RouterWorld;

namespace {

// The page in the running root view, for a signed-in user without a clinic; the calls it makes are
// recorded and can be held open or made to fail.
struct OnboardingWorld {
    RouterWorld world;
    FakeClock splashClock; // the root view's splash waits on it
    std::unique_ptr<App> app;
    QStringList calls;
    OneShotSignal createHeld;
    OneShotSignal joinHeld;
    bool holdCreate = false;
    bool holdJoin = false;
    std::exception_ptr createFailure;
    std::exception_ptr joinFailure;
    std::exception_ptr restartFailure;

    explicit OnboardingWorld(const QString &language = QStringLiteral("en"))
    {
        world.prefs->setString(LocaleCubit::kAppLocale, language);
        world.signInAs(UserRole::owner, true, QString());
        test::run(ClinicSession::instance().hydrate(world.prefs));
        world.record({QStringLiteral("SetupWizardPage"), QStringLiteral("RudodazaHomePage"), QStringLiteral("LoginPage")});
        PageRegistry::add(QStringLiteral("CreateClinicPage"), [this](const PageArguments &, QWidget *parent) -> QWidget * {
            return new CreateClinicPage(actions(), parent);
        });
    }
    ~OnboardingWorld() { app.reset(); }

    CreateClinicActions actions()
    {
        CreateClinicActions a;
        a.setLanguage = [this](QString code) { return app->localeCubit().setLocale(code); };
        a.create = [this](QString name) -> QCoro::Task<QString> {
            calls << QStringLiteral("create|") + name;
            if (holdCreate) {
                auto held = createHeld.wait();
                co_await held;
            }
            if (createFailure)
                std::rethrow_exception(createFailure);
            world.backend->profileClinic = QStringLiteral("clinic-2");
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
            world.backend->profileClinic = QStringLiteral("clinic-3");
            co_return QStringLiteral("clinic-3");
        };
        a.restartSync = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("restartSync");
            if (restartFailure)
                std::rethrow_exception(restartFailure);
            auto loading = ClinicSession::instance().load();
            co_await std::move(loading);
        };
        a.signOut = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("signOut");
            world.auth->loggedIn = false;
            co_return;
        };
        return a;
    }

    CreateClinicPage *show()
    {
        app = std::make_unique<App>(createAppRouter(), nullptr, &splashClock);
        app->resize(900, 900);
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        app->router().refresh();
        if (!settlesAt(QStringLiteral("/onboarding/create-clinic")))
            return nullptr;
        return app->findChild<CreateClinicPage *>();
    }
    bool settlesAt(const QString &location) const
    {
        return test::waitUntil([&] { return app->router().location() == location; }, 3000);
    }
    template <class T>
    T *child(const char *name) const
    {
        return app->findChild<T *>(QString::fromLatin1(name));
    }
    QString shown(const char *label) const
    {
        auto *l = child<QLabel>(label);
        return l && l->isVisibleTo(app.get()) ? l->text() : QString();
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
};

} // namespace

// The page alone is tested in the presentation tests; here the language switch, which redraws the whole
// interface while the page's calls go on.
TEST(CreateClinicPage, CreatingAndJoiningRunTogetherAndTheLanguageSwitchesWithoutInterruptingThem)
{
    OnboardingWorld w;
    auto *page = w.show();
    ASSERT_TRUE(page);
    w.holdCreate = true;
    w.holdJoin = true;
    w.child<QLineEdit>("clinicNameField")->setText(QStringLiteral("Sunrise"));
    w.child<QLineEdit>("inviteCodeField")->setText(QStringLiteral("CODE"));
    w.click("createClinicButton");
    w.click("joinClinicButton");
    EXPECT_TRUE(page->cubit().state().creating);
    EXPECT_TRUE(page->cubit().state().joining);
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("create|Sunrise"), QStringLiteral("join|CODE")}));

    auto *persian = w.child<QPushButton>("languageFa");
    ASSERT_FALSE(persian->isChecked());
    w.click("languageFa");
    ASSERT_TRUE(test::waitUntil(
        [&] { return w.child<QPushButton>("createClinicButton")->text() == QStringLiteral("ساخت کلینیک"); }));
    EXPECT_EQ(w.world.prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("fa"));
    EXPECT_TRUE(w.child<QPushButton>("languageFa")->isChecked());
    EXPECT_EQ(w.child<QPushButton>("languageEn")->text(), QStringLiteral("انگلیسی"));
    EXPECT_EQ(w.child<QLabel>("createClinicSubtitle")->text(),
              QStringLiteral("برای ادامه، کلینیک خود را راه\u200Cاندازی کنید."));
    EXPECT_EQ(w.child<QLineEdit>("inviteCodeField")->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(page->cubit().state().creating);
    EXPECT_TRUE(page->cubit().state().joining);

    // the join fails in the new language; the creation still finishes
    w.joinFailure = std::make_exception_ptr(JoinClinicException(QStringLiteral("timeout")));
    w.joinHeld.complete();
    ASSERT_TRUE(test::waitUntil([&] { return !page->cubit().state().joining; }));
    EXPECT_EQ(w.shown("joinErrorText"),
              QStringLiteral("این کار به اینترنت نیاز دارد. اتصال را بررسی کنید و دوباره تلاش کنید."));
    EXPECT_TRUE(page->cubit().state().creating);
    w.createHeld.complete();
    EXPECT_TRUE(w.settlesAt(QStringLiteral("/onboarding/setup")));
}
