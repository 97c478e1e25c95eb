#pragma once

#include "domain/entities/alert.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

namespace orvik {

// What the signed-in user sees of the open alerts.
struct AlertView {
    QList<Alert> alerts; // Alert::compare order
    int unreadCount = 0;
    QSet<QString> readIds; // shown alerts read for their current raising
    bool loaded = false; // false until the stored alerts have been delivered once

    bool operator==(const AlertView &other) const;
    bool operator!=(const AlertView &other) const { return !(*this == other); }
};
size_t qHash(const AlertView &view, size_t seed = 0);

// Whether the user may see an alert of the kind (the kind's area).
using AlertVisibility = std::function<bool(AlertKind kind)>;

// A read or dismissal counts for the alert's current raising when it is at most this much before raised_at.
inline constexpr qint64 kAlertReceiptGraceSecs = 120;

// The local time in a text arg ("startIso" ...); none when missing, not text or unreadable.
std::optional<QDateTime> alertTimeArg(const Alert &alert, const QString &key);

bool receiptCounts(const std::optional<QDateTime> &at, const Alert &alert);
// An alert whose moment has passed (a cancelled visit already begun, yesterday's medical alert ...).
bool isAlertStale(const Alert &alert, const QDateTime &now);
// An empty visibility test lets every kind through.
AlertView buildAlertView(const QList<Alert> &alerts, const QDateTime &now, const QList<AlertReceipt> &receipts,
                         const AlertVisibility &canSee = {});
QList<Alert> dismissedAlerts(const QList<Alert> &alerts, const QDateTime &now, const QList<AlertReceipt> &receipts,
                             const AlertVisibility &canSee = {});

} // namespace orvik
