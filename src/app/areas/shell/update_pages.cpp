#include "app/areas/shell/update_pages.h"

#include "presentation/router/page_registry.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/update/update_auto_prompt.h"

namespace orvik {

void registerUpdatePages()
{
    PageRegistry::add(QStringLiteral("RudodazaHomePage"), [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
        return new UpdateAutoPrompt(new UnavailablePage(arguments, parent), parent);
    });
}

} // namespace orvik
