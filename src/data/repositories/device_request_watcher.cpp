#include "data/repositories/device_request_watcher.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "data/sync/device_id.h"
#include "domain/repositories/clinic_member_repository.h"

#include <QLocale>

namespace orvik {

namespace {
const QString kDeviceRequestTag = QStringLiteral("DeviceRequest");

QString reasonName(DeviceWaitReason reason)
{
    return reason == DeviceWaitReason::approval ? QStringLiteral("approval") : QStringLiteral("none");
}

QString errorOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

std::shared_ptr<DeviceRequestWatcher> &sharedSlot()
{
    static std::shared_ptr<DeviceRequestWatcher> slot;
    return slot;
}

Observable<std::shared_ptr<DeviceRequestWatcher>> &builtSlot()
{
    static Observable<std::shared_ptr<DeviceRequestWatcher>> built;
    return built;
}
} // namespace

DeviceRequestWatcher::DeviceRequestWatcher(std::shared_ptr<DeviceRepository> devices,
                                           std::shared_ptr<NotificationService> notifications, LocaleLookup locale,
                                           InstallIdLookup installId, PeopleLookup people)
    : devices_(std::move(devices)), notifications_(std::move(notifications)), locale_(std::move(locale)),
      installIdLookup_(std::move(installId)), people_(std::move(people))
{
    setLocaleLookup(std::move(locale_));
    if (!installIdLookup_)
        installIdLookup_ = [] { return DeviceId::get(); };
    if (!people_)
        people_ = &DeviceRequestWatcher::membersPeople;
}

void DeviceRequestWatcher::setLocaleLookup(LocaleLookup locale)
{
    locale_ = locale ? std::move(locale) : LocaleLookup([] { return lookupAppLocalizations(QLocale(QLocale::Persian)); });
}

QCoro::Task<std::optional<QString>> DeviceRequestWatcher::membersPeople(std::shared_ptr<const AppLocalizations> l10n,
                                                                        DeviceGroup group)
{
    if (!sl().isRegistered<ClinicMemberRepository>())
        co_return std::nullopt;
    const auto members = sl().get<ClinicMemberRepository>();
    auto reading = members->getMembers();
    const QList<ClinicMember> all = co_await std::move(reading);
    QHash<QString, QString> nameOf;
    for (const auto &m : all)
        if (!nameOf.contains(m.userId))
            nameOf.insert(m.userId, m.displayName.value_or(QString()));
    QStringList names;
    for (const QString &user : group.userIds()) {
        const QString name = isolate(nameOf.value(user).trimmed());
        if (!name.isEmpty())
            names << name;
    }
    if (names.isEmpty())
        co_return std::nullopt;
    co_return names.join(isPersian(*l10n) ? QStringLiteral("، ") : QStringLiteral(", "));
}

DeviceRequestWatcher::~DeviceRequestWatcher() = default;

std::shared_ptr<DeviceRequestWatcher> DeviceRequestWatcher::shared()
{
    auto &slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<DeviceRequestWatcher>(sl().get<DeviceRepository>(), sl().get<NotificationService>());
        builtSlot().set(slot);
    }
    return slot;
}

const Observable<std::shared_ptr<DeviceRequestWatcher>> &DeviceRequestWatcher::built()
{
    return builtSlot();
}

void DeviceRequestWatcher::unfollowShared()
{
    if (auto &slot = sharedSlot())
        slot->unfollow();
}

void DeviceRequestWatcher::resetSharedForTests()
{
    unfollowShared();
    sharedSlot().reset();
    builtSlot().set(nullptr);
}

void DeviceRequestWatcher::follow(std::function<bool()> predicate, const Observable<int> &revision)
{
    if (followed_ != &revision) {
        followSubscription_.reset();
        followed_ = &revision;
        std::weak_ptr<DeviceRequestWatcher> weak = weak_from_this();
        followSubscription_.emplace(revision.changes().listen([weak](const int &) {
            if (auto self = weak.lock())
                self->recheck();
        }));
    }
    predicate_ = std::move(predicate);
    recheck();
}

void DeviceRequestWatcher::unfollow()
{
    followSubscription_.reset();
    followed_ = nullptr;
    predicate_ = nullptr;
    stop();
}

void DeviceRequestWatcher::recheck()
{
    bool shouldRun = false;
    try {
        shouldRun = predicate_ && predicate_();
    } catch (const std::exception &e) {
        AppLogger::info(kDeviceRequestTag,
                        QStringLiteral("permission check failed: %1").arg(QString::fromUtf8(e.what())));
    }
    if (shouldRun && !running())
        start();
    else if (!shouldRun && running())
        stop();
}

void DeviceRequestWatcher::stop()
{
    ++generation_;
    if (subscription_) {
        subscription_->cancel();
        subscription_.reset();
    }
    primed_ = false;
    removedKeys_.clear();
    waitingGroups_.set({});
}

void DeviceRequestWatcher::start()
{
    stop();
    const int generation = generation_;
    try {
        DeviceRequestWatcher *self = this;
        auto stream = devices_->watchClinicDevices();
        // Mark running before the first list can arrive: a watch may emit synchronously.
        subscription_.emplace();
        auto sub = stream.listen(
            [self, generation](const QList<DeviceRecord> &records) { self->queueFrame(records, generation); },
            [](const std::exception_ptr &error) {
                AppLogger::info(kDeviceRequestTag, QStringLiteral("stream error: ") + errorOf(error));
            });
        if (generation_ == generation)
            subscription_.emplace(std::move(sub));
    } catch (...) {
        subscription_.reset();
        AppLogger::info(kDeviceRequestTag, QStringLiteral("watch unavailable: ") + errorOf(std::current_exception()));
    }
}

void DeviceRequestWatcher::queueFrame(QList<DeviceRecord> records, int generation)
{
    fireAndForget(frame(std::move(records), generation), kDeviceRequestTag, QStringLiteral("frame"));
}

QCoro::Task<> DeviceRequestWatcher::frame(QList<DeviceRecord> records, int generation)
{
    // The watcher outlives its queued frames.
    auto keep = shared_from_this();
    auto turn = frames_.lock();
    auto guard = co_await std::move(turn);
    try {
        auto running = frameNow(std::move(records), generation);
        co_await std::move(running);
    } catch (...) {
        AppLogger::info(kDeviceRequestTag, QStringLiteral("frame: ") + errorOf(std::current_exception()));
    }
}

QCoro::Task<> DeviceRequestWatcher::frameNow(QList<DeviceRecord> records, int generation)
{
    if (!current(generation))
        co_return;
    if (!installId_) {
        try {
            auto asking = installIdLookup_();
            installId_ = co_await std::move(asking);
        } catch (...) {
            installId_.reset(); // the next frame asks again
        }
    }
    if (!current(generation))
        co_return;

    const QList<DeviceGroup> waiting = waitingOn(records, installId_);
    waitingGroups_.set(waiting);
    QHash<QString, DeviceWaitReason> now;
    for (const auto &g : waiting)
        now.insert(g.installKey, g.holder.waitReason());

    QList<DeviceGroup> fresh;
    if (primed_)
        for (const auto &g : waiting)
            if (!seen_.contains(g.installKey) && !removedKeys_.contains(g.installKey))
                fresh << g;

    QStringList stale;
    auto addStale = [&](const QHash<QString, DeviceWaitReason> &recorded) {
        for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
            if ((!now.contains(it.key()) || now.value(it.key()) != it.value()) && !stale.contains(it.key()))
                stale << it.key();
    };
    addStale(seen_);
    addStale(notified_);

    seen_ = now;
    removedKeys_.clear();
    for (const auto &g : DeviceRules::removedDevices(records))
        removedKeys_.insert(g.installKey);
    primed_ = true;

    for (const auto &key : stale) {
        notified_.remove(key);
        try {
            auto cancelling = notifications_->cancel(notificationIdOf(key));
            co_await std::move(cancelling);
        } catch (...) {
            AppLogger::info(kDeviceRequestTag, QStringLiteral("cancel skipped: ") + errorOf(std::current_exception()));
        }
    }
    if (fresh.isEmpty())
        co_return;

    const auto l10n = locale_();
    for (const auto &group : fresh) {
        std::optional<QString> people;
        try {
            auto asking = people_(l10n, group);
            people = co_await std::move(asking);
        } catch (...) {
            people.reset();
        }
        const NotificationText text = notificationFor(*l10n, group, people);
        AppLogger::info(kDeviceRequestTag, QStringLiteral("machine waiting: ") + reasonName(group.holder.waitReason()));
        notified_.insert(group.installKey, group.holder.waitReason());
        auto showing = notifications_->showNow(text.body, notificationIdOf(group.installKey), kRoute, text.title);
        co_await std::move(showing);
    }
}

QList<DeviceGroup> DeviceRequestWatcher::waitingOn(const QList<DeviceRecord> &records,
                                                   const std::optional<QString> &installId)
{
    QList<DeviceGroup> out;
    for (const auto &group : DeviceRules::awaitingApproval(records)) {
        bool own = false;
        if (installId)
            for (const auto &d : group.devices)
                own = own || d.deviceId == *installId;
        if (!own)
            out << group;
    }
    return out;
}

QString DeviceRequestWatcher::isolate(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        out += c;
    }
    out = out.trimmed();
    if (out.isEmpty())
        return out;
    return QChar(0x2068) + out + QChar(0x2069);
}

QString DeviceRequestWatcher::platformLabel(const AppLocalizations &l10n, const QString &platform)
{
    const bool fa = isPersian(l10n);
    if (platform == QStringLiteral("android"))
        return fa ? QStringLiteral("اندروید") : QStringLiteral("Android");
    if (platform == QStringLiteral("ios"))
        return fa ? QStringLiteral("آیفون یا آی\u200Cپد") : QStringLiteral("iPhone / iPad");
    if (platform == QStringLiteral("windows"))
        return fa ? QStringLiteral("ویندوز") : QStringLiteral("Windows");
    if (platform == QStringLiteral("macos"))
        return fa ? QStringLiteral("مک") : QStringLiteral("Mac");
    if (platform == QStringLiteral("linux"))
        return fa ? QStringLiteral("لینوکس") : QStringLiteral("Linux");
    return fa ? QStringLiteral("دستگاه ناشناس") : QStringLiteral("Unknown device");
}

DeviceRequestWatcher::NotificationText DeviceRequestWatcher::notificationFor(const AppLocalizations &l10n,
                                                                             const DeviceGroup &group,
                                                                             const std::optional<QString> &people)
{
    const bool fa = isPersian(l10n);
    NotificationText out;
    out.title = fa ? QStringLiteral("دستگاه تازه\u200Cای منتظر تأیید شماست")
                   : QStringLiteral("A new device is waiting for your approval");
    QList<DeviceRecord> rows{group.holder};
    rows << group.devices;
    const auto named = DeviceRules::nameOf(rows);
    const QString name = isolate(named ? *named : platformLabel(l10n, group.holder.platform));
    const QString who = people ? people->trimmed() : QString();
    if (who.isEmpty())
        out.body = name;
    else
        out.body = name + (fa ? QStringLiteral("، ورود با حساب ") : QStringLiteral(", signed in by ")) + who;
    return out;
}

int DeviceRequestWatcher::notificationIdOf(const QString &groupKey)
{
    quint32 hash = 0x811C9DC5u;
    for (const QChar c : groupKey) {
        hash ^= c.unicode();
        hash *= 0x01000193u;
    }
    return NotificationService::kDeviceRequestNotificationBase + static_cast<int>(hash % 9973u);
}

} // namespace orvik
