#include "domain/alerts/alert_notify.h"

#include <algorithm>

namespace orvik {

QString alertAnnouncementKey(const Alert &alert)
{
    return alert.id + QLatin1Char('@') + QString::number(alert.raisedAt.toMSecsSinceEpoch() / 1000);
}

QList<Alert> alertsToNotify(const QSet<QString> &handledIds, const std::function<bool(AlertKind)> &kindEnabled,
                            const QSet<QString> &readIds, const QList<Alert> &alerts)
{
    QList<Alert> out;
    for (const Alert &alert : alerts) {
        if (alert.resolvedAt || !kindEnabled(alert.kind) || handledIds.contains(alert.id) || readIds.contains(alert.id))
            continue;
        out << alert;
    }
    std::stable_sort(out.begin(), out.end(), &Alert::before);
    return out;
}

} // namespace orvik
