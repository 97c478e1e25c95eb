#pragma once

#include "presentation/features/auth/auth_pages.h"
#include "app/root_view.h"
#include "app/router_world_fixture.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/scripted_auth.h"
#include "presentation/features/auth/pages/login_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvik::test {

// The running root view over the router world, signed out, with the sign-in pages registered and the
// pages they lead to recorded (the e-mail code, reset and password change pages too unless real ones
// are asked for).
struct SignInWorld {
    RouterWorld world;
    std::shared_ptr<test::ScriptedAuth> auth = std::make_shared<test::ScriptedAuth>();
    std::unique_ptr<App> app;

    explicit SignInWorld(const std::optional<QString> &language = QStringLiteral("en"), bool realEntryPages = false)
    {
        sl().setAllowReassignment(true);
        sl().registerSingleton<AuthRepository>(auth);
        registerAuthUseCases(sl());
        registerAuthPages(AuthPageActions{});
        world.record({QStringLiteral("RudodazaHomePage")});
        if (!realEntryPages)
            world.record({QStringLiteral("ChangePasswordPage"), QStringLiteral("ForgotPasswordPage"),
                          QStringLiteral("EmailConfirmationPage")});
        if (language)
            world.prefs->setString(LocaleCubit::kAppLocale, *language);
        else
            world.prefs->remove(LocaleCubit::kAppLocale);
    }
    ~SignInWorld() { app.reset(); }

    void show()
    {
        app = std::make_unique<App>(createAppRouter());
        app->resize(900, 760);
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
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
    LoginPage *loginPage()
    {
        if (!settlesAt(QStringLiteral("/login")))
            return nullptr;
        auto *page = app->findChild<LoginPage *>();
        // the holder's first session check has run
        test::waitUntil([&] { return app->authBloc().stateAs<AuthUnauthenticated>() != nullptr; }, 2000);
        return page;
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
};

} // namespace orvik::test
