#include "data/device/device_gate.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/utils/sync_date.h"
#include "core/async/deadline.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/device/device_check_in.h"
#include "data/local/session/clinic_session.h"

#include <QJsonDocument>

namespace orvik {

namespace {

const QString kDeviceGateTag = QStringLiteral("DeviceGate");
// Where the last verdict waits for the next run's load().
const QString kKeptVerdictKey = QStringLiteral("device_verdict_v1");
constexpr std::chrono::milliseconds kFactsLimit{1000};
constexpr std::chrono::milliseconds kCadence{86400LL * 1000};
constexpr qint64 kResumeGapSeconds = 600;

QString statusName(DeviceStatus status)
{
    switch (status) {
    case DeviceStatus::ok: return QStringLiteral("ok");
    case DeviceStatus::blocked: return QStringLiteral("blocked");
    case DeviceStatus::revoked: return QStringLiteral("revoked");
    case DeviceStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<DeviceStatus> statusOf(const QString &name)
{
    for (DeviceStatus s : {DeviceStatus::ok, DeviceStatus::blocked, DeviceStatus::revoked, DeviceStatus::unknown})
        if (statusName(s) == name)
            return s;
    return std::nullopt;
}

bool flagOf(const QJsonObject &row, const QString &key)
{
    const QJsonValue v = row.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return false;
}

// A text member that may be missing or null (read as empty); none when it holds another type.
std::optional<QString> textMember(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool denies(const std::optional<DeviceVerdict> &verdict)
{
    return verdict && (verdict->status == DeviceStatus::blocked || verdict->status == DeviceStatus::revoked);
}

// The user the session belongs to: the clinic session's, else the backend client's signed-in user.
QString signedInUser()
{
    const ClinicSession &session = ClinicSession::instance();
    if (session.userId && !session.userId->isEmpty())
        return *session.userId;
    if (SupabaseClient::isInitialized())
        if (const auto current = SupabaseClient::instance().auth().currentSession())
            return current->user.id;
    return {};
}

} // namespace

DeviceVerdict DeviceVerdict::fromDeviceRow(QString clinicId, QString userId, const std::optional<QJsonObject> &row,
                                           QDateTime issuedAt)
{
    DeviceVerdict v;
    v.clinicId = std::move(clinicId);
    v.userId = std::move(userId);
    v.issuedAt = std::move(issuedAt);
    if (!row)
        return v; // unknown: no row yet
    if (flagOf(*row, QStringLiteral("revoked"))) {
        v.status = DeviceStatus::revoked;
    } else if (flagOf(*row, QStringLiteral("blocked"))) {
        v.status = DeviceStatus::blocked;
        const QJsonValue reason = row->value(QStringLiteral("blocked_reason"));
        if (reason.isString() && reason.toString().trimmed() == QStringLiteral("awaiting_approval"))
            v.waitReason = DeviceWaitReason::approval;
    } else {
        v.status = DeviceStatus::ok;
    }
    return v;
}

QJsonObject DeviceVerdict::toJson() const
{
    return QJsonObject{{QStringLiteral("clinic_id"), clinicId},
                       {QStringLiteral("user_id"), userId},
                       {QStringLiteral("status"), statusName(status)},
                       {QStringLiteral("wait_reason"),
                        waitReason == DeviceWaitReason::approval ? QStringLiteral("approval") : QStringLiteral("none")},
                       {QStringLiteral("issued_at"), SyncDate::toIso(issuedAt)}};
}

std::optional<DeviceVerdict> DeviceVerdict::fromJson(const QJsonObject &json)
{
    const QJsonValue status = json.value(QStringLiteral("status"));
    const auto parsedStatus = status.isString() ? statusOf(status.toString().trimmed()) : std::nullopt;
    const auto clinic = textMember(json, QStringLiteral("clinic_id"));
    const auto user = textMember(json, QStringLiteral("user_id"));
    const QJsonValue issued = json.value(QStringLiteral("issued_at"));
    // without its issue time an answer cannot be ordered against a later one
    const auto issuedAt = issued.isString() ? SyncDate::parse(issued.toString()) : std::nullopt;
    if (!parsedStatus || !clinic || !user || !issuedAt || !issuedAt->isValid())
        return std::nullopt;
    DeviceVerdict v;
    v.clinicId = *clinic;
    v.userId = *user;
    v.status = *parsedStatus;
    const QJsonValue reason = json.value(QStringLiteral("wait_reason"));
    v.waitReason = reason.isString() && reason.toString().trimmed() == QStringLiteral("approval")
        ? DeviceWaitReason::approval
        : DeviceWaitReason::none;
    v.issuedAt = issuedAt->toUTC();
    return v;
}

bool deviceGateLifted(const std::optional<DeviceVerdict> &verdict, const QString &clinicId)
{
    if (!verdict || denies(verdict))
        return false;
    return verdict->clinicId.isEmpty() || verdict->clinicId == clinicId;
}

// ---------------------------------------------------------------------------------------------------

struct DeviceGate::State {
    struct Party {
        QString clinicId;
        QString userId;
    };

    explicit State(DeviceGateOptions o) : options(std::move(o))
    {
        if (!options.clock)
            options.clock = &Clock::system();
    }

    DeviceGateOptions options;
    std::optional<DeviceVerdict> verdict;
    std::optional<DeviceVerdict> fresh;
    bool verdictFresh = false;
    std::optional<Party> lastAnswered;
    std::optional<Party> expected;
    bool removing = false;
    bool removed = false;
    bool awaiting = false;
    bool writeDeniedWhileAwaiting = false;
    Observable<int> revision{0};
    FactsProvider facts;

    bool cadenceRunning = false;
    int cadenceGeneration = 0;
    std::optional<QDateTime> lastResumeRefresh;

    void notify() { revision.set(revision.value() + 1); }

    Clock &clock() const { return *options.clock; }

    std::shared_ptr<PreferencesStore> preferences() const
    {
        if (options.preferences)
            return options.preferences;
        try {
            if (sl().isRegistered<PreferencesStore>())
                return sl().get<PreferencesStore>();
        } catch (...) {
        }
        return nullptr;
    }

    std::shared_ptr<DeviceVerdictSource> source()
    {
        if (!options.source)
            options.source = std::make_shared<DeviceCheckIn>();
        return options.source;
    }

    void keep(const DeviceVerdict &v) const
    {
        const auto prefs = preferences();
        const QString text = QString::fromUtf8(QJsonDocument(v.toJson()).toJson(QJsonDocument::Compact));
        if (!prefs || !prefs->setString(kKeptVerdictKey, text))
            AppLogger::info(kDeviceGateTag, QStringLiteral("the verdict could not be kept for the next start"));
    }

    std::optional<DeviceVerdict> kept() const
    {
        const auto prefs = preferences();
        const auto text = prefs ? prefs->getString(kKeptVerdictKey) : std::nullopt;
        if (!text)
            return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        return doc.isObject() ? DeviceVerdict::fromJson(doc.object()) : std::nullopt;
    }

    // The provider is held by this frame until its task ends, even when the wait gave up on it.
    static QCoro::Task<std::optional<QJsonObject>> runProvider(std::shared_ptr<FactsProvider> provider)
    {
        auto building = (*provider)();
        co_return co_await std::move(building);
    }

    static QCoro::Task<> refresh(std::shared_ptr<State> s)
    {
        std::optional<QJsonObject> facts;
        if (s->facts) {
            try {
                auto building = runProvider(std::make_shared<FactsProvider>(s->facts));
                auto waiting = awaitWithin(std::move(building), kFactsLimit, s->clock());
                const auto got = co_await std::move(waiting);
                if (got)
                    facts = *got;
                else
                    AppLogger::info(kDeviceGateTag,
                                    QStringLiteral("device facts not ready within 1 s; checking in without them"));
            } catch (const std::exception &e) {
                AppLogger::info(
                    kDeviceGateTag,
                    QStringLiteral("device facts failed (%1); checking in without them").arg(errorTypeName(e)));
            } catch (...) {
                AppLogger::info(kDeviceGateTag, QStringLiteral("device facts failed; checking in without them"));
            }
        }

        const auto source = s->source();
        auto asking = source->checkIn(facts);
        const std::optional<DeviceVerdict> answer = co_await std::move(asking);
        if (!answer)
            co_return;

        if (s->fresh && s->fresh->clinicId == answer->clinicId && s->fresh->userId == answer->userId
            && answer->issuedAt < s->fresh->issuedAt) {
            AppLogger::info(kDeviceGateTag, QStringLiteral("an older verdict arrived late and was ignored"));
            co_return;
        }

        s->verdict = answer;
        s->fresh = answer;
        s->verdictFresh = true;
        if (answer->status != DeviceStatus::unknown)
            s->lastAnswered = Party{answer->clinicId, answer->userId};

        if (s->awaiting) {
            bool ends = !s->expected;
            if (!ends) {
                const bool forExpected = (answer->clinicId.isEmpty() || answer->clinicId == s->expected->clinicId)
                    && sameDeviceUser(answer->userId, s->expected->userId);
                // a device removed before must hear a real answer, not "no row"
                ends = forExpected && !(s->writeDeniedWhileAwaiting && answer->status == DeviceStatus::unknown);
            }
            if (ends) {
                s->awaiting = false;
                s->writeDeniedWhileAwaiting = false;
                s->expected.reset();
            }
        }

        s->keep(*answer);
        s->notify();
    }

    static QCoro::Task<> cadence(std::weak_ptr<State> weak, int generation, Clock *clock)
    {
        for (;;) {
            co_await clock->sleep(kCadence);
            const auto s = weak.lock();
            if (!s || !s->cadenceRunning || s->cadenceGeneration != generation)
                co_return;
            fireAndForget(refresh(s), kDeviceGateTag, QStringLiteral("daily verdict refresh"));
        }
    }

    static void resumed(const std::shared_ptr<State> &s)
    {
        if (!s->cadenceRunning)
            return;
        const QDateTime now = s->clock().now();
        if (s->lastResumeRefresh && s->lastResumeRefresh->secsTo(now) < kResumeGapSeconds)
            return;
        s->lastResumeRefresh = now;
        fireAndForget(refresh(s), kDeviceGateTag, QStringLiteral("resume verdict refresh"));
    }
};

namespace {
std::unique_ptr<DeviceGate> &processGate()
{
    static std::unique_ptr<DeviceGate> gate;
    return gate;
}
} // namespace

DeviceGate::DeviceGate(DeviceGateOptions options) : d(std::make_shared<State>(std::move(options)))
{
}

DeviceGate::~DeviceGate()
{
    stopRefreshCadence();
}

DeviceGate &DeviceGate::instance()
{
    auto &gate = processGate();
    if (!gate)
        gate = std::make_unique<DeviceGate>();
    return *gate;
}

void DeviceGate::resetForTests(DeviceGateOptions options)
{
    processGate() = std::make_unique<DeviceGate>(std::move(options));
}

QCoro::Task<> DeviceGate::load()
{
    const auto s = d;
    const auto kept = s->kept();
    if (kept) {
        const ClinicSession &session = ClinicSession::instance();
        if (session.hasRealClinic() && !kept->clinicId.isEmpty() && kept->clinicId != session.clinicId)
            co_return;
        if (!sameDeviceUser(kept->userId, signedInUser()))
            co_return;
        s->verdict = kept;
        // the kept copy of this run's own answer is still that answer
        s->verdictFresh = s->fresh && *s->fresh == *kept;
    }
    s->notify();
}

QCoro::Task<> DeviceGate::refresh()
{
    return State::refresh(d);
}

void DeviceGate::expectDeviceVerdict(const QString &clinicId, bool previouslyRemoved, const QString &userId)
{
    bool counts = false;
    if (previouslyRemoved) {
        counts =
            d->lastAnswered && d->lastAnswered->clinicId == clinicId && sameDeviceUser(d->lastAnswered->userId, userId);
    } else {
        counts = d->verdict && (d->verdict->clinicId.isEmpty() || d->verdict->clinicId == clinicId)
            && sameDeviceUser(d->verdict->userId, userId);
    }
    d->awaiting = !counts;
    d->writeDeniedWhileAwaiting = d->awaiting && previouslyRemoved;
    if (d->awaiting)
        d->expected = State::Party{clinicId, userId};
    else
        d->expected.reset();
}

void DeviceGate::beginDeviceRemoval()
{
    d->removing = true;
    d->removed = true;
    d->notify();
}

void DeviceGate::endDeviceRemoval(bool signedOut)
{
    d->removing = false;
    if (!signedOut)
        d->removed = false;
    d->notify();
}

void DeviceGate::startRefreshCadence()
{
    if (d->cadenceRunning)
        return;
    d->cadenceRunning = true;
    const int generation = ++d->cadenceGeneration;
    // returns to the foreground arrive through onAppResumed (the application's lifecycle observer)
    std::weak_ptr<State> weak = d;
    fireAndForget(State::cadence(weak, generation, d->options.clock), kDeviceGateTag, QStringLiteral("refresh cadence"));
}

void DeviceGate::stopRefreshCadence()
{
    if (!d->cadenceRunning)
        return;
    d->cadenceRunning = false;
    ++d->cadenceGeneration;
    d->lastResumeRefresh.reset();
}

void DeviceGate::onAppResumed()
{
    State::resumed(d);
}

void DeviceGate::clearInMemory()
{
    d->verdict.reset();
    d->fresh.reset();
    d->verdictFresh = false;
    d->lastAnswered.reset();
    d->expected.reset();
    d->removed = false;
    d->awaiting = false;
    d->writeDeniedWhileAwaiting = false;
    d->notify();
}

void DeviceGate::notify()
{
    d->notify();
}

void DeviceGate::setFactsProvider(FactsProvider provider)
{
    d->facts = std::move(provider);
}

bool DeviceGate::isDeviceDenied() const
{
    return d->removing || d->removed || d->awaiting || denies(d->verdict);
}

bool DeviceGate::isDeviceWriteDenied() const
{
    return d->removing || d->removed || d->writeDeniedWhileAwaiting || denies(d->verdict);
}

bool DeviceGate::awaitingFirstVerdict() const
{
    return d->awaiting && !denies(d->verdict);
}

bool DeviceGate::removing() const
{
    return d->removing;
}

bool DeviceGate::removed() const
{
    return d->removed;
}

bool DeviceGate::verdictIsFresh() const
{
    return d->verdict && d->verdictFresh;
}

std::optional<DeviceVerdict> DeviceGate::verdict() const
{
    return d->verdict;
}

std::optional<DeviceVerdict> DeviceGate::freshVerdict() const
{
    return d->fresh;
}

DeviceGateView DeviceGate::view() const
{
    if (d->removing)
        return DeviceGateView::removing;
    if (d->removed || (d->verdict && d->verdict->status == DeviceStatus::revoked))
        return DeviceGateView::revoked;
    if (awaitingFirstVerdict())
        return DeviceGateView::checking;
    if (d->verdict && d->verdict->waitReason == DeviceWaitReason::approval)
        return DeviceGateView::approval;
    if (d->verdict && d->verdict->status == DeviceStatus::blocked)
        return DeviceGateView::blocked;
    return DeviceGateView::allowed;
}

const Observable<int> &DeviceGate::revision() const
{
    return d->revision;
}

bool DeviceGate::sameDeviceUser(const QString &a, const QString &b)
{
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return true;
}

} // namespace orvik
