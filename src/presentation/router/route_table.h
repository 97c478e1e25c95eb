#pragma once

#include "presentation/router/page_arguments.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace orvik {

// One route of the table: a path pattern (absolute at the top level, relative below a parent) and the
// page it builds, or none for a redirect route (the route-level redirects send those on).
struct RouteDef {
    // Fills the page's arguments from the location's parameters, query and extra value. The context is
    // the navigator, for texts in the active language.
    using Arguments = std::function<void(PageArguments &, const QWidget *context)>;

    QString pattern;
    QString pageClass;
    // A keyed page is rebuilt when the matched path changes (another patient, another case).
    bool keyed = false;
    Arguments arguments;
    std::vector<RouteDef> children;

    bool isRedirect() const { return pageClass.isEmpty(); }
};

// The application's routes in table order.
const std::vector<RouteDef> &appRoutes();

// A route on the way to the matched one: a parent's page stands below its children's pages.
struct MatchedLevel {
    const RouteDef *route = nullptr;
    QString matchedPath; // "/patients/p-1"
    QString patternPath; // "/patients/:id"
    // The page's identity on the stack: the pattern, or the matched path for a keyed page.
    QString pageKey() const { return route->keyed ? matchedPath : patternPath; }
};

struct RouteMatch {
    QString location;
    QList<MatchedLevel> levels; // the matched route last
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;

    const MatchedLevel &top() const { return levels.back(); }
    // The arguments of the page at a level.
    PageArguments argumentsAt(int level, const QVariant &extra, const QWidget *context) const;
};

// The route a location names, parents first; none when no route knows it. Empty segments and the query
// take no part; parameters are percent-decoded.
std::optional<RouteMatch> matchLocation(const QString &location, const std::vector<RouteDef> &routes = appRoutes());

// A text as one URI component (what a location carries for an id).
QString encodeLocationComponent(const QString &text);

} // namespace orvik
