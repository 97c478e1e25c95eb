#include "app/areas/shell/update_pages.h"

#include "presentation/router/page_registry.h"
#include "presentation/shared/update/update_auto_prompt.h"

namespace orvik {

void registerUpdatePages()
{
    PageRegistry::add(QStringLiteral("RudodazaHomePage"), [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
        // the home screen has not landed: the prompt wraps its placeholder, which stands inside the shell
        return new UpdateAutoPrompt(PageRegistry::placeholder(arguments, parent), parent);
    });
}

} // namespace orvik
