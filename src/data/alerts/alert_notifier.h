#pragma once

#include "core/async/stream.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "data/local/prefs/alert_prefs.h"
#include "domain/alerts/alert_view.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace orvik {

// Tells the user of this device, with one desktop notification, that alerts were newly raised: each raising
// at most once, never what was there when it started, never a read alert, only with notifications and the
// kind's switch on. UI thread only.
class AlertNotifier : public std::enable_shared_from_this<AlertNotifier> {
public:
    static constexpr qint64 kStartGraceSecs = 120;
    static inline const QString kRoute = QStringLiteral("/alerts");

    struct Options {
        // The server-corrected clock by default, the one raised_at is stamped with.
        std::function<QDateTime()> now;
        // The catalogue of the notification texts; currentAlertLocalizations over the registered preferences
        // by default.
        std::function<std::shared_ptr<const AppLocalizations>()> localizations;
    };

    AlertNotifier(std::shared_ptr<NotificationService> service, std::shared_ptr<AlertPrefs> prefs,
                  const Observable<AlertView> &view, Options options = Options());
    ~AlertNotifier();
    AlertNotifier(const AlertNotifier &) = delete;
    AlertNotifier &operator=(const AlertNotifier &) = delete;

    // Stops first, then listens to the view; what the first loaded view holds is remembered silently.
    void start();
    void stop();
    // One single-flight announcement run; a change during a run causes exactly one more.
    QCoro::Task<> announce();

    static QList<AlertKind> notifiableKinds();
    // "app_locale", else "clinic_default_locale", else English; Persian only for "fa".
    static std::shared_ptr<const AppLocalizations> currentAlertLocalizations(const PreferencesStore *prefs);

private:
    QCoro::Task<> announceOnce();
    QCoro::Task<> rememberAll(QList<Alert> alerts);

    std::shared_ptr<NotificationService> service_;
    std::shared_ptr<AlertPrefs> prefs_;
    const Observable<AlertView> &view_;
    Options options_;
    QDateTime startedAt_;
    Subscription listener_;
    bool busy_ = false;
    bool pending_ = false;
    bool seeded_ = false;
    QSet<QString> known_;
};

} // namespace orvik
