#include "data/local/prefs/alert_prefs.h"

#include "core/alerts/alert_catalog.h"
#include "core/notifications/notification_service.h"
#include "data/local/prefs/preference_write.h"
#include "data/local/prefs/remember_notified.h"

namespace orvik {

QString AlertPrefs::kindKey(AlertKind kind)
{
    return kKindPrefix + AlertCatalog::of(kind).code;
}

bool AlertPrefs::notificationsEnabled() const
{
    return store_->getBool(kEnabled).value_or(false);
}

QCoro::Task<> AlertPrefs::setNotificationsEnabled(bool on)
{
    const bool saved = store_->setBool(kEnabled, on);
    // the switch is held in memory either way, so listeners must see it
    bump();
    requireSaved(saved, kEnabled);
    co_return;
}

QCoro::Task<NotifyPermission> AlertPrefs::turnOnNotifications(NotificationService &service)
{
    NotifyPermission result = NotifyPermission::unavailable;
    if (service.initialized()) {
        const std::optional<bool> answer = co_await service.requestPermission();
        // Windows answers nothing: that is a grant
        result = (answer.has_value() && !*answer) ? NotifyPermission::blocked : NotifyPermission::granted;
    }
    co_await setNotificationsEnabled(result == NotifyPermission::granted);
    co_return result;
}

QCoro::Task<std::optional<NotifyPermission>> AlertPrefs::recheckNotifications(NotificationService &service)
{
    if (store_->getBool(kEnabled) != true)
        co_return std::nullopt;
    NotifyPermission result = NotifyPermission::unavailable;
    if (service.initialized()) {
        const std::optional<bool> grant = co_await service.permissionGranted();
        result = (grant.has_value() && !*grant) ? NotifyPermission::blocked : NotifyPermission::granted;
    }
    if (result != NotifyPermission::granted)
        co_await setNotificationsEnabled(false);
    co_return result;
}

bool AlertPrefs::kindChecked(AlertKind kind) const
{
    return store_->getBool(kindKey(kind)).value_or(true);
}

bool AlertPrefs::kindEnabled(AlertKind kind) const
{
    return notificationsEnabled() && kindChecked(kind);
}

QCoro::Task<> AlertPrefs::setKindEnabled(AlertKind kind, bool on)
{
    const QString key = kindKey(kind);
    requireSaved(store_->setBool(key, on), key);
    co_return;
}

QStringList AlertPrefs::notifiedIds() const
{
    return store_->getStringList(kNotifiedIds).value_or(QStringList());
}

QSet<QString> AlertPrefs::notifiedIdSet() const
{
    const QStringList ids = notifiedIds();
    return QSet<QString>(ids.begin(), ids.end());
}

QCoro::Task<> AlertPrefs::rememberNotifiedIds(QStringList ids)
{
    if (ids.isEmpty())
        co_return;
    requireSaved(store_->setStringList(kNotifiedIds, rememberNotified(notifiedIds(), ids)), kNotifiedIds);
    co_return;
}

QCoro::Task<> AlertPrefs::clearNotified()
{
    requireSaved(store_->remove(kNotifiedIds), kNotifiedIds);
    co_return;
}

bool AlertPrefs::notifyNudgeDismissed() const
{
    return store_->getBool(kNudgeDismissed).value_or(false);
}

QCoro::Task<> AlertPrefs::dismissNotifyNudge()
{
    const bool saved = store_->setBool(kNudgeDismissed, true);
    bump();
    requireSaved(saved, kNudgeDismissed);
    co_return;
}

} // namespace orvik
