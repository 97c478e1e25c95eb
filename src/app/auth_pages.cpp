#include "app/auth_pages.h"

#include "presentation/features/auth/pages/choose_language_page.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/router/page_registry.h"

namespace orvik {

void registerAuthPages()
{
    PageRegistry::add(QStringLiteral("LoginPage"),
                      [](const PageArguments &, QWidget *parent) -> QWidget * { return new LoginPage(parent); });
    PageRegistry::add(QStringLiteral("ChooseLanguagePage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new ChooseLanguagePage(parent);
    });
}

} // namespace orvik
