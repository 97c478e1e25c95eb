#pragma once

#include "core/alerts/alert_catalog.h"
#include "core/alerts/alert_kind.h"
#include "core/json/ordered_json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A raised practice alert. The store builds one only for kinds the catalogue knows.
struct Alert {
    QString id;
    AlertKind kind = AlertKind::lowStock;
    QString dedupeKey; // one occurrence of the condition
    std::optional<QString> entityId;
    std::optional<QString> patientId;
    QString label;
    json::Object args; // the rule's arguments
    QDateTime raisedAt;
    std::optional<QDateTime> resolvedAt;
    QString clinicId; // as stored; a save writes the session's clinic

    const AlertSpec &spec() const { return AlertCatalog::of(kind); }
    // Urgent when the rule flagged the occurrence critical; otherwise the kind's own severity.
    AlertSeverity severity() const;

    // List order: higher severity first, then newer first, then id ascending. Negative when a goes
    // first, positive when b does, 0 for the same place.
    static int compare(const Alert &a, const Alert &b);
    // compare as a "less than" for std::sort.
    static bool before(const Alert &a, const Alert &b) { return compare(a, b) < 0; }
};

// One user's read and dismiss marks of one alert.
struct AlertReceipt {
    QString alertId;
    QString userId;
    std::optional<QDateTime> readAt;
    std::optional<QDateTime> dismissedAt;

    static QString receiptId(const QString &alertId, const QString &userId)
    {
        return alertId + QLatin1Char(':') + userId;
    }
    QString id() const { return receiptId(alertId, userId); }
};

} // namespace orvik
