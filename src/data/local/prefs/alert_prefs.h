#pragma once

#include "core/alerts/alert_kind.h"
#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"
#include "data/local/prefs/notify_permission.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class NotificationService;

// Whether and for which alert kinds this device shows desktop notifications of practice alerts, and
// which alerts it has already announced.
class AlertPrefs {
public:
    static inline const QString kEnabled = QStringLiteral("alerts_notify_enabled");
    static inline const QString kKindPrefix = QStringLiteral("alerts_notify_kind_");
    static inline const QString kNotifiedIds = QStringLiteral("alerts_notified_ids");
    static inline const QString kNudgeDismissed = QStringLiteral("alerts_notify_nudge_dismissed");

    explicit AlertPrefs(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) { }

    // Rises after each write of the master switch and after the nudge is dismissed.
    const Observable<int> &revision() const { return revision_; }

    bool notificationsEnabled() const;
    QCoro::Task<> setNotificationsEnabled(bool on);

    // Asks the desktop for permission and stores whether it was granted.
    QCoro::Task<NotifyPermission> turnOnNotifications(NotificationService &service);
    // With notifications on: reads the current grant and turns notifications off when it is gone.
    // None (and nothing written) while notifications are off.
    QCoro::Task<std::optional<NotifyPermission>> recheckNotifications(NotificationService &service);

    // The kind's own switch (default on), whatever the master switch says.
    bool kindChecked(AlertKind kind) const;
    // Whether an alert of the kind is announced: the master switch and the kind's switch are on.
    bool kindEnabled(AlertKind kind) const;
    QCoro::Task<> setKindEnabled(AlertKind kind, bool on);

    QStringList notifiedIds() const;
    QSet<QString> notifiedIdSet() const;
    QCoro::Task<> rememberNotifiedIds(QStringList ids);
    QCoro::Task<> clearNotified();

    bool notifyNudgeDismissed() const;
    QCoro::Task<> dismissNotifyNudge();

    static QString kindKey(AlertKind kind);

private:
    void bump() { revision_.set(revision_.value() + 1); }

    std::shared_ptr<PreferencesStore> store_;
    Observable<int> revision_{0};
};

} // namespace orvik
