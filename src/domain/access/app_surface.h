#pragma once

#include "domain/access/capability.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// One screen of the application as access sees it: a stable dotted id, its location pattern (a segment
// beginning with ":" matches any text) and the capabilities it needs.
struct AppSurface {
    QString id;
    QString path;
    std::optional<Capability> capability;
    std::optional<Capability> alsoCapability;
    bool isPublic = false;

    // The path's segments: the query dropped, split at "/", empty pieces dropped.
    static QStringList splitRoute(const QString &path);
};

// The constant list of every surface; its order decides ties in match().
class SurfaceRegistry {
public:
    static const QList<AppSurface> &all();
    // The first surface whose id equals the text exactly.
    static std::optional<AppSurface> byId(const QString &id);
    // The longest matching pattern; literal segments beat parameters at equal length, and a deeper
    // location falls back to its nearest registered ancestor.
    static std::optional<AppSurface> match(const QString &location);
};

} // namespace orvik
