#include "presentation/features/auth/auth_pages.h"

#include "presentation/features/auth/pages/change_password_page.h"
#include "presentation/features/auth/pages/choose_language_page.h"
#include "presentation/features/auth/pages/email_confirmation_page.h"
#include "presentation/features/auth/pages/forgot_password_page.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/router/page_registry.h"

namespace orvik {

void registerAuthPages(AuthPageActions actions)
{
    PageRegistry::add(QStringLiteral("LoginPage"), [login = actions.login](const PageArguments &, QWidget *parent) -> QWidget * {
        return new LoginPage(login, parent);
    });
    PageRegistry::add(QStringLiteral("ChooseLanguagePage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new ChooseLanguagePage(parent);
    });
    PageRegistry::add(QStringLiteral("EmailConfirmationPage"),
                      [](const PageArguments &args, QWidget *parent) -> QWidget * {
                          return new EmailConfirmationPage(args.text(QStringLiteral("email")), parent);
                      });
    PageRegistry::add(QStringLiteral("ForgotPasswordPage"), [](const PageArguments &args, QWidget *parent) -> QWidget * {
        return new ForgotPasswordPage(args.optionalText(QStringLiteral("initialEmail")), parent);
    });
    PageRegistry::add(QStringLiteral("ChangePasswordPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new ChangePasswordPage(parent);
    });
}

} // namespace orvik
