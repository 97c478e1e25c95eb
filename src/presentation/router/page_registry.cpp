#include "presentation/router/page_registry.h"

#include "core/errors/app_exception.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/force_update_page.h"

#include <QMap>

namespace orvik {

namespace {

QMap<QString, PageRegistry::Factory> ownPages()
{
    QMap<QString, PageRegistry::Factory> pages;
    pages.insert(QStringLiteral("ForceUpdatePage"),
                 [](const PageArguments &, QWidget *parent) -> QWidget * { return new ForceUpdatePage(parent); });
    return pages;
}

QMap<QString, PageRegistry::Factory> &factories()
{
    static QMap<QString, PageRegistry::Factory> registered = ownPages();
    return registered;
}

PageRegistry::Factory &placeholderFactory()
{
    static PageRegistry::Factory placeholder;
    return placeholder;
}

} // namespace

void PageRegistry::setPlaceholder(Factory factory)
{
    placeholderFactory() = std::move(factory);
}

void PageRegistry::add(const QString &pageClass, Factory factory)
{
    factories().insert(pageClass, std::move(factory));
}

QWidget *PageRegistry::placeholder(const PageArguments &arguments, QWidget *parent)
{
    if (const Factory &factory = placeholderFactory())
        return factory(arguments, parent);
    return new UnavailablePage(arguments, parent);
}

bool PageRegistry::has(const QString &pageClass)
{
    return factories().contains(pageClass);
}

QWidget *PageRegistry::build(const PageArguments &arguments, QWidget *parent)
{
    const auto it = factories().constFind(arguments.pageClass);
    if (it == factories().constEnd() || !*it)
        return placeholder(arguments, parent);
    QWidget *page = (*it)(arguments, parent);
    if (!page)
        throw StateError(QStringLiteral("the factory of ") + arguments.pageClass + QStringLiteral(" built no page"));
    return page;
}

void PageRegistry::resetForTests()
{
    factories() = ownPages();
    placeholderFactory() = {};
}

} // namespace orvik
