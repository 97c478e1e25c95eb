#pragma once

#include "core/alerts/alert_kind.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

// One row of the alert catalogue. The catalogue holds no texts; titles belong to the alert presenter.
struct AlertSpec {
    AlertKind kind;
    QString code; // stored kind code, dedupe part of alert ids, "alerts_notify_kind_" + code
    AlertSeverity severity; // default severity
    QString surfaceId; // the screen the alert opens
    bool namesPatient = false; // its title names a patient: a lone notification shows the neutral count text
    std::optional<QString> slotArg; // argument holding a slot start time for the screen
    std::optional<QString> itemParam; // query parameter carrying the alert's entity id
};

// The route registered for a screen id, or nothing when no such screen is registered.
using SurfaceRouteLookup = std::function<std::optional<QString>(const QString &surfaceId)>;

class AlertCatalog {
public:
    static const QList<AlertSpec> &all(); // catalogue order
    static const AlertSpec &of(AlertKind kind);
    static std::optional<AlertSpec> byCode(const QString &code); // exact, case-sensitive
    static std::optional<AlertKind> kindOf(const QString &code);

    // The in-app location an alert opens. The patient id fills the route's ":id" as one encoded path
    // segment, so an id can never add path segments or a query of its own.
    static QString routeOf(AlertKind kind, const QJsonObject &args, const std::optional<QString> &entityId,
                           const std::optional<QString> &patientId, const SurfaceRouteLookup &surfaceRoute);
};

} // namespace orvik
