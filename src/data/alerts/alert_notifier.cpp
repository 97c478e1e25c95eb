#include "data/alerts/alert_notifier.h"

#include "core/alerts/alert_catalog.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "data/sync/sync_clock.h"
#include "domain/alerts/alert_notify.h"
#include "domain/alerts/alert_texts.h"

#include <algorithm>

namespace orvik {

namespace {

const QString kAlertsTag = QStringLiteral("Alerts");

} // namespace

AlertNotifier::AlertNotifier(std::shared_ptr<NotificationService> service, std::shared_ptr<AlertPrefs> prefs,
                             const Observable<AlertView> &view, Options options)
    : service_(std::move(service)), prefs_(std::move(prefs)), view_(view), options_(std::move(options))
{
    if (!service_ || !prefs_)
        throw StateError(QStringLiteral("AlertNotifier needs the notification service and the alert preferences"));
    if (!options_.now)
        options_.now = [] { return SyncClock::now(); };
    if (!options_.localizations)
        options_.localizations = [] {
            return currentAlertLocalizations(sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>().get()
                                                                                   : nullptr);
        };
}

AlertNotifier::~AlertNotifier() = default;

QList<AlertKind> AlertNotifier::notifiableKinds()
{
    QList<AlertKind> out;
    for (const AlertSpec &spec : AlertCatalog::all())
        out << spec.kind;
    return out;
}

std::shared_ptr<const AppLocalizations> AlertNotifier::currentAlertLocalizations(const PreferencesStore *prefs)
{
    QString code = QStringLiteral("en");
    try {
        if (prefs) {
            if (const auto app = prefs->getString(LocaleCubit::kAppLocale))
                code = *app;
            else if (const auto clinic = prefs->getString(LocaleCubit::kClinicDefaultLocale))
                code = *clinic;
        }
    } catch (...) {
        code = QStringLiteral("en");
    }
    return lookupAppLocalizations(code == QLatin1String("fa") ? QLocale(QLocale::Persian) : QLocale(QLocale::English));
}

void AlertNotifier::start()
{
    stop();
    std::weak_ptr<AlertNotifier> weak = weak_from_this();
    listener_ = view_.changes().listen([weak](const AlertView &) {
        if (auto self = weak.lock())
            fireAndForget(self->announce(), kAlertsTag, QStringLiteral("alert announcement"));
    });
    startedAt_ = options_.now();
    known_.clear();
    seeded_ = view_.value().loaded;
    if (seeded_) {
        auto seed = [](std::shared_ptr<AlertNotifier> self, QList<Alert> alerts) -> QCoro::Task<> {
            try {
                auto remembering = self->rememberAll(std::move(alerts));
                co_await std::move(remembering);
            } catch (...) {
            }
        };
        auto seeding = seed(shared_from_this(), view_.value().alerts);
        Q_UNUSED(seeding);
    }
}

void AlertNotifier::stop()
{
    listener_.cancel();
}

QCoro::Task<> AlertNotifier::announce()
{
    if (busy_) {
        pending_ = true;
        co_return;
    }
    const auto keepAlive = shared_from_this();
    busy_ = true;
    try {
        do {
            pending_ = false;
            auto once = announceOnce();
            co_await std::move(once);
        } while (pending_);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

QCoro::Task<> AlertNotifier::announceOnce()
{
    try {
        const AlertView view = view_.value();
        if (!view.loaded)
            co_return;
        if (!seeded_) {
            seeded_ = true;
            auto remembering = rememberAll(view.alerts);
            co_await std::move(remembering);
            co_return;
        }
        if (!prefs_->notificationsEnabled()) {
            auto remembering = rememberAll(view.alerts);
            co_await std::move(remembering);
            co_return;
        }
        const QSet<QString> notified = prefs_->notifiedIdSet();
        const QDateTime earliest = startedAt_.addSecs(-kStartGraceSecs);
        QSet<QString> handled;
        for (const Alert &a : view.alerts) {
            const QString key = alertAnnouncementKey(a);
            if (known_.contains(key) || notified.contains(key) || a.raisedAt < earliest)
                handled.insert(a.id);
        }
        const auto prefs = prefs_;
        const QList<Alert> toAnnounce = alertsToNotify(
            handled, [prefs](AlertKind kind) { return prefs->kindEnabled(kind); }, view.readIds, view.alerts);
        if (!toAnnounce.isEmpty()) {
            const auto catalogue = options_.localizations();
            const QString body = alertNotificationBody(*catalogue, toAnnounce, options_.now());
            auto showing =
                service_->showNow(body, NotificationService::kAlertsNotificationId, kRoute, catalogue->alertsTitle());
            const NotificationShown shown = co_await std::move(showing);
            if (!shown.shown) {
                // left unremembered, so the next change announces them
                AppLogger::info(kAlertsTag, QStringLiteral("notify skipped: ") + shown.reason);
                co_return;
            }
        }
        auto remembering = rememberAll(view.alerts);
        co_await std::move(remembering);
    } catch (...) {
        AppLogger::info(kAlertsTag, QStringLiteral("notify skipped: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> AlertNotifier::rememberAll(QList<Alert> alerts)
{
    QStringList keys;
    for (const Alert &a : alerts)
        keys << alertAnnouncementKey(a);
    if (keys.isEmpty())
        co_return;
    const QSet<QString> persisted = prefs_->notifiedIdSet();
    QStringList fresh;
    for (const QString &key : keys)
        if (!known_.contains(key) && !persisted.contains(key))
            fresh << key;
    for (const QString &key : keys)
        known_.insert(key);
    if (fresh.isEmpty())
        co_return;
    std::reverse(fresh.begin(), fresh.end());
    auto storing = prefs_->rememberNotifiedIds(fresh);
    co_await std::move(storing);
}

} // namespace orvik
