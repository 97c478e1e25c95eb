#pragma once

#include "core/async/stream.h"
#include "core/notifications/notification_service.h"
#include "data/local/database/async_mutex.h"
#include "domain/entities/device_record.h"
#include "domain/repositories/device_repository.h"
#include "l10n/app_localizations.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// While the signed-in user may manage devices, watches the local device register and shows one local
// notification per installation that starts waiting for approval; withdraws it when it stops waiting.
// This installation itself is never announced. Never throws to its callers. UI thread only.
// Always owned by a shared pointer: queued frames keep it alive.
class DeviceRequestWatcher : public std::enable_shared_from_this<DeviceRequestWatcher> {
public:
    using LocaleLookup = std::function<std::shared_ptr<const AppLocalizations>()>;
    using InstallIdLookup = std::function<QCoro::Task<QString>()>;
    using PeopleLookup =
        std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<const AppLocalizations>, DeviceGroup)>;

    static inline const QString kRoute = QStringLiteral("/admin/devices");

    struct NotificationText {
        QString title;
        QString body;
    };

    // Empty lookups take their defaults: Persian (the application's default language, until the shell sets
    // the chosen one), DeviceId::get() and membersPeople.
    DeviceRequestWatcher(std::shared_ptr<DeviceRepository> devices, std::shared_ptr<NotificationService> notifications,
                         LocaleLookup locale = {}, InstallIdLookup installId = {}, PeopleLookup people = {});
    ~DeviceRequestWatcher();
    DeviceRequestWatcher(const DeviceRequestWatcher &) = delete;
    DeviceRequestWatcher &operator=(const DeviceRequestWatcher &) = delete;

    // The process-wide watcher, built at first use from the registry's DeviceRepository and
    // NotificationService; `built()` holds it once it exists.
    static std::shared_ptr<DeviceRequestWatcher> shared();
    static const Observable<std::shared_ptr<DeviceRequestWatcher>> &built();
    static void unfollowShared();
    static void resetSharedForTests();

    // The language of the texts, asked at every announcement; the sync start sets the application's chosen one.
    void setLocaleLookup(LocaleLookup locale);

    // Runs while `predicate` answers true; asks again on every change of `revision`.
    void follow(std::function<bool()> predicate, const Observable<int> &revision);
    void unfollow();
    void start();
    void stop();
    bool running() const { return static_cast<bool>(subscription_); }

    const Observable<QList<DeviceGroup>> &waitingGroups() const { return waitingGroups_; }

    // The groups waiting for approval, this installation's own group left out.
    static QList<DeviceGroup> waitingOn(const QList<DeviceRecord> &records, const std::optional<QString> &installId);
    static NotificationText notificationFor(const AppLocalizations &l10n, const DeviceGroup &group,
                                            const std::optional<QString> &people);
    // 930000 plus the FNV-1a hash of the key's UTF-16 units modulo 9973: stable across runs.
    static int notificationIdOf(const QString &groupKey);
    static QString platformLabel(const AppLocalizations &l10n, const QString &platform);
    // Bidi controls removed, trimmed, wrapped in first-strong isolation; empty stays empty.
    static QString isolate(const QString &text);
    // Who signed in on the group's devices, from the registered ClinicMemberRepository's members: their display
    // names isolated, the most recently seen user first, joined by "، " in Persian and ", " otherwise. None
    // without a members store or a name.
    static QCoro::Task<std::optional<QString>> membersPeople(std::shared_ptr<const AppLocalizations> l10n,
                                                             DeviceGroup group);

private:
    void recheck();
    void queueFrame(QList<DeviceRecord> records, int generation);
    QCoro::Task<> frame(QList<DeviceRecord> records, int generation);
    QCoro::Task<> frameNow(QList<DeviceRecord> records, int generation);
    bool current(int generation) const { return running() && generation == generation_; }

    std::shared_ptr<DeviceRepository> devices_;
    std::shared_ptr<NotificationService> notifications_;
    LocaleLookup locale_;
    InstallIdLookup installIdLookup_;
    PeopleLookup people_;

    Observable<QList<DeviceGroup>> waitingGroups_;
    std::optional<QString> installId_;
    std::optional<Subscription> subscription_;
    int generation_ = 0;
    bool primed_ = false;
    QHash<QString, DeviceWaitReason> seen_;
    QSet<QString> removedKeys_;
    QHash<QString, DeviceWaitReason> notified_;
    db::AsyncMutex frames_; // frames run one after another in arrival order

    std::function<bool()> predicate_;
    const Observable<int> *followed_ = nullptr;
    std::optional<Subscription> followSubscription_;
};

} // namespace orvik
