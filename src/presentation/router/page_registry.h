#pragma once

#include "presentation/router/page_arguments.h"

#include <QString>

#include <functional>

class QWidget;

namespace orvik {

// Page class name (as in the route table) -> the factory that builds the page. Screens register their
// factory when they land; a class without one gets an honest placeholder that names the location.
// UI thread only.
class PageRegistry {
public:
    using Factory = std::function<QWidget *(const PageArguments &arguments, QWidget *parent)>;

    // Replaces an earlier factory of the class.
    static void add(const QString &pageClass, Factory factory);
    static bool has(const QString &pageClass);
    // Builds the page of a class without a factory in place of the plain placeholder (the application puts
    // the placeholders of the main screens into their frame); none: the plain placeholder.
    static void setPlaceholder(Factory factory);
    // The placeholder of a class without a factory (also what a page that wraps a screen not landed yet holds).
    static QWidget *placeholder(const PageArguments &arguments, QWidget *parent);
    // The registered page, else the placeholder. A factory that throws throws here.
    static QWidget *build(const PageArguments &arguments, QWidget *parent);

    // Back to the pages this layer builds itself.
    static void resetForTests();
};

} // namespace orvik
