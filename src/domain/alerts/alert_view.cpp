#include "domain/alerts/alert_view.h"

#include "core/utils/sync_date.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>

namespace orvik {

namespace {

bool sameAlert(const Alert &a, const Alert &b)
{
    // Object equality compares members in order; views compare args as maps.
    if (a.id != b.id || a.resolvedAt != b.resolvedAt || a.raisedAt != b.raisedAt || a.label != b.label
        || a.args.size() != b.args.size())
        return false;
    for (const QString &key : a.args.keys())
        if (!b.args.contains(key) || !(b.args.value(key) == a.args.value(key)))
            return false;
    return true;
}

QHash<QString, AlertReceipt> receiptsById(const QList<AlertReceipt> &receipts)
{
    QHash<QString, AlertReceipt> out;
    for (const AlertReceipt &r : receipts)
        out.insert(r.alertId, r);
    return out;
}

// Open, visible, current and not dismissed for this raising: shown. Dismissed ones go to `dismissed`.
void sortOut(const QList<Alert> &alerts, const QDateTime &now, const QList<AlertReceipt> &receipts,
             const AlertVisibility &canSee, QList<Alert> *shown, QList<Alert> *dismissed,
             QHash<QString, AlertReceipt> *index)
{
    *index = receiptsById(receipts);
    for (const Alert &alert : alerts) {
        if (alert.resolvedAt || (canSee && !canSee(alert.kind)) || isAlertStale(alert, now))
            continue;
        const auto it = index->constFind(alert.id);
        const bool isDismissed = it != index->constEnd() && receiptCounts(it->dismissedAt, alert);
        if (isDismissed) {
            if (dismissed)
                dismissed->append(alert);
        } else if (shown) {
            shown->append(alert);
        }
    }
}

} // namespace

bool AlertView::operator==(const AlertView &other) const
{
    if (loaded != other.loaded || unreadCount != other.unreadCount || readIds != other.readIds
        || alerts.size() != other.alerts.size())
        return false;
    for (qsizetype i = 0; i < alerts.size(); ++i)
        if (!sameAlert(alerts[i], other.alerts[i]))
            return false;
    return true;
}

size_t qHash(const AlertView &view, size_t seed)
{
    size_t ids = 0;
    for (const QString &id : view.readIds)
        ids ^= qHash(id);
    size_t h = qHashMulti(seed, view.loaded, view.unreadCount, ids);
    for (const Alert &a : view.alerts)
        h = qHashMulti(h, a.id, a.raisedAt.toMSecsSinceEpoch());
    return h;
}

std::optional<QDateTime> alertTimeArg(const Alert &alert, const QString &key)
{
    const json::Value &v = alert.args.value(key);
    if (!v.isString())
        return std::nullopt;
    return SyncDate::parse(v.toString());
}

bool receiptCounts(const std::optional<QDateTime> &at, const Alert &alert)
{
    return at && at->isValid() && *at >= alert.raisedAt.addSecs(-kAlertReceiptGraceSecs);
}

bool isAlertStale(const Alert &alert, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    switch (alert.kind) {
    case AlertKind::appointmentCancelled: {
        const auto start = alertTimeArg(alert, QStringLiteral("startIso"));
        return start && !(*start > now);
    }
    case AlertKind::labCaseLate: {
        const auto at = alertTimeArg(alert, QStringLiteral("appointmentIso"));
        return at && !(*at > now);
    }
    case AlertKind::unconfirmedTomorrow: {
        const auto day = alertTimeArg(alert, QStringLiteral("dateIso"));
        return day && !(day->toLocalTime().date() > today);
    }
    case AlertKind::medicalAlertToday: {
        const auto start = alertTimeArg(alert, QStringLiteral("startIso"));
        return start && start->toLocalTime().date() < today;
    }
    case AlertKind::lowStock:
    case AlertKind::urgentRequest:
    case AlertKind::overdueBalance:
        return false;
    }
    return false;
}

AlertView buildAlertView(const QList<Alert> &alerts, const QDateTime &now, const QList<AlertReceipt> &receipts,
                         const AlertVisibility &canSee)
{
    AlertView view;
    QHash<QString, AlertReceipt> index;
    sortOut(alerts, now, receipts, canSee, &view.alerts, nullptr, &index);
    for (const Alert &alert : view.alerts) {
        const auto it = index.constFind(alert.id);
        if (it != index.constEnd() && receiptCounts(it->readAt, alert))
            view.readIds.insert(alert.id);
        else
            ++view.unreadCount;
    }
    std::stable_sort(view.alerts.begin(), view.alerts.end(), &Alert::before);
    view.loaded = true;
    return view;
}

QList<Alert> dismissedAlerts(const QList<Alert> &alerts, const QDateTime &now, const QList<AlertReceipt> &receipts,
                             const AlertVisibility &canSee)
{
    QList<Alert> out;
    QHash<QString, AlertReceipt> index;
    sortOut(alerts, now, receipts, canSee, nullptr, &out, &index);
    std::stable_sort(out.begin(), out.end(), &Alert::before);
    return out;
}

} // namespace orvik
