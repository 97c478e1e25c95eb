#include "app/clinic_sync.h"

#include "app/areas/areas.h"
#include "app/clinic_sync_state.h"
#include "app/clinic_timezone_fill.h"
#include "app/device_gate_flow.h"
#include "app/reminder_notification_describer.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/notifications/notification_service.h"
#include "core/prefs/preferences_store.h"
#include "core/async/deadline.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/device/device_gate.h"
#include "data/device/device_removal.h"
#include "data/device/device_telemetry.h"
#include "data/local/config/clinic_config.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/prefs/alert_prefs.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/device_request_watcher.h"
#include "data/sync/pending_upload_retrier.h"
#include "data/sync/sync_engine.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/device_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/reminder_repository.h"

#include <chrono>

namespace orvik {

namespace {

const QString kSync = QStringLiteral("Sync");
const QString kTimezone = QStringLiteral("Timezone");
constexpr std::chrono::seconds kFirstVerdictWait{12};

Clock *syncClock = nullptr;

ClinicSyncState &st()
{
    return clinicSyncState();
}

// The stores whose first lookup registers their tables with the engine, in the order a start touches
// them; each area declares its own (app/areas/).
void touchStores(bool lab)
{
    for (const StoreDeclaration *store : syncStartStores(lab))
        store->touch();
}

std::shared_ptr<SyncEngine> engine()
{
    return sl().isRegistered<SyncEngine>() ? sl().get<SyncEngine>() : nullptr;
}

std::shared_ptr<PreferencesStore> preferences()
{
    return sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>() : nullptr;
}

bool stillCurrent(int generation)
{
    return st().syncClinicId && st().syncGeneration == generation;
}

QCoro::Task<> awaitDone(std::shared_ptr<PendingWork> work)
{
    if (!work)
        co_return;
    auto waiting = work->done.wait();
    co_await waiting;
}

// True once the task ended, none when the limit passed first.
QCoro::Task<bool> ended(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

void mirrorClinicDefaultLocale(const std::optional<QString> &locale)
{
    try {
        const auto prefs = preferences();
        if (!prefs)
            return;
        if (locale && !locale->isEmpty())
            prefs->setString(LocaleCubit::kClinicDefaultLocale, *locale);
        else
            prefs->remove(LocaleCubit::kClinicDefaultLocale);
    } catch (...) {
    }
}

void applySettings(const ClinicSettings &row)
{
    ClinicConfig::instance().apply(row);
    mirrorClinicDefaultLocale(row.defaultLocale);
}

QCoro::Task<> rearmAlarms()
{
    try {
        if (!sl().isRegistered<ReminderRepository>() || !sl().isRegistered<NotificationService>())
            co_return;
        auto reading = sl().get<ReminderRepository>()->getPendingReminders();
        const QList<Reminder> reminders = co_await std::move(reading);
        QList<NotificationReminder> alarms;
        for (const Reminder &r : reminders)
            alarms << r.toNotificationReminder();
        auto scheduling = sl().get<NotificationService>()->syncAll(alarms);
        co_await std::move(scheduling);
    } catch (...) {
    }
}

QCoro::Task<> runRearm(std::shared_ptr<PendingWork> work)
{
    auto rearming = rearmAlarms();
    co_await std::move(rearming);
    work->done.complete();
}

QCoro::Task<> cancelAllNotifications()
{
    try {
        if (!sl().isRegistered<NotificationService>())
            co_return;
        auto cancelling = sl().get<NotificationService>()->cancelAll();
        co_await std::move(cancelling);
    } catch (...) {
    }
}

// The engine's first-cycle signal. Waiters hold only the signal: a cycle cut off by a dispose never
// completes it, and the engine must not be kept alive by them.
std::optional<OneShotSignal> firstCycleSignal()
{
    const auto e = engine();
    if (!e)
        return std::nullopt;
    return e->firstCycle();
}

QCoro::Task<> resolveSettingsPresence(QString clinicId)
{
    try {
        const auto firstCycle = firstCycleSignal();
        if (!firstCycle)
            co_return;
        auto waiting = firstCycle->wait();
        co_await waiting;
        auto &session = ClinicSession::instance();
        if (!sl().isRegistered<ClinicSession>() || session.clinicId != clinicId)
            co_return;
        if (ClinicConfig::instance().settings)
            co_return;
        auto reading = sl().get<ClinicSettingsRepository>()->get(clinicId);
        const auto row = co_await std::move(reading);
        if (row)
            applySettings(*row);
        else if (session.clinicId == clinicId)
            // screens stop waiting for settings the clinic does not have yet
            ClinicConfig::instance().markSettingsAbsent();
    } catch (...) {
    }
}

QCoro::Task<> fillTimezoneOfSession()
{
    try {
        if (!Permissions::can(Capability::clinicSettingsWrite))
            co_return;
        const auto signal = firstCycleSignal();
        if (!signal || !sl().isRegistered<ClinicSettingsRepository>())
            co_return;
        ClinicTimezoneFill fill;
        fill.clinicId = ClinicSession::instance().clinicId;
        const OneShotSignal firstCycle = *signal;
        fill.firstCycle = [firstCycle]() -> QCoro::Task<> {
            auto waiting = firstCycle.wait();
            co_await waiting;
        };
        const QString clinicId = fill.clinicId;
        fill.stillAllowed = [clinicId] { return timezoneFillStillAllowed(clinicId); };
        const auto store = sl().get<ClinicSettingsRepository>();
        auto filling = fillClinicTimezone(fill, *store);
        const auto patched = co_await std::move(filling);
        if (patched)
            AppLogger::info(kTimezone,
                            QStringLiteral("clinic time zone set to ") + patched->defaultTimezone.value_or(QString()));
    } catch (...) {
        AppLogger::info(kTimezone,
                        QStringLiteral("could not set the clinic time zone: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> startAlertServices(QString userId)
{
    auto &s = st();
    try {
        if (sl().isRegistered<ClinicAlertCentre>()) {
            auto starting = sl().get<ClinicAlertCentre>()->start(userId);
            co_await std::move(starting);
        }
        if (sl().isRegistered<ClinicAlertEngine>()) {
            s.alertEngine = sl().get<ClinicAlertEngine>();
            auto starting = s.alertEngine->start();
            co_await std::move(starting);
        }
        if (auto previous = std::exchange(s.alertNotifier, nullptr))
            previous->stop();
        if (sl().isRegistered<ClinicAlertNotifier>()) {
            auto notifier = sl().get<ClinicAlertNotifier>();
            notifier->start();
            s.alertNotifier = notifier;
        }
    } catch (...) {
    }
}

QCoro::Task<> restartForChangedClinic();

bool clinicChangedUnderSync()
{
    const auto &s = st();
    if (!sl().isRegistered<ClinicSession>() || !sl().isRegistered<SyncEngine>())
        return false;
    const auto &session = ClinicSession::instance();
    return session.hasRealClinic() && s.syncClinicId && session.clinicId != *s.syncClinicId;
}

void onClinicIdentityChanged()
{
    if (st().clinicRestartInFlight || !clinicChangedUnderSync())
        return;
    st().clinicRestartInFlight = true;
    fireAndForget(restartForChangedClinic(), kSync, QStringLiteral("restart for a changed clinic"));
}

QCoro::Task<> restartForChangedClinic()
{
    auto &s = st();
    try {
        try {
            auto waiting = awaitDone(s.startInFlight);
            co_await std::move(waiting);
        } catch (...) {
        }
        if (clinicChangedUnderSync()) {
            AppLogger::info(kSync,
                            QStringLiteral("signed-in clinic changed mid-session, restarting on a clean local DB"));
            auto restarting = restartSync();
            co_await std::move(restarting);
        }
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(kSync, QStringLiteral("restart for a changed clinic failed"), error, errorStackTrace(error));
    }
    s.clinicRestartInFlight = false;
    if (s.parkedAtGate)
        fireAndForget(resumeSyncAfterDeviceGate(), kSync, QStringLiteral("startSync after the device gate"));
}

void hookClinicIdentity()
{
    // once per process: the session is process-wide
    static std::optional<Subscription> hook;
    if (hook)
        return;
    hook.emplace(ClinicSession::instance().revision().changes().listen([](int) { onClinicIdentityChanged(); }));
}

QCoro::Task<> startSyncBody()
{
    auto &s = st();
    const int generation = s.syncGeneration;
    device_gate_flow::unpark();
    hookClinicIdentity();
    fireAndForget(sweepSetAsideFiles(), kSync, QStringLiteral("sweep of set-aside files"));

    auto &session = ClinicSession::instance();
    auto hydrating = session.hydrate(sl().get<PreferencesStore>());
    co_await std::move(hydrating);

    const std::optional<QString> signedIn = signedInUserId();
    const bool sameUser = !signedIn || !session.userId || *signedIn == *session.userId;
    std::optional<QString> previousOwnerHint;
    if (sameUser && session.hasRealClinic()) {
        previousOwnerHint = session.clinicId;
        // the start goes on with the hydrated membership; the refresh lands when the network answers
        fireAndForget(session.load(), kSync, QStringLiteral("membership refresh"));
    } else {
        if (!sameUser) {
            auto clearing = session.clear();
            co_await std::move(clearing);
        }
        auto loading = session.load();
        co_await std::move(loading);
    }

    s.syncClinicId = session.clinicId;
    if (!session.hasRealClinic()) {
        AppLogger::info(kSync, QStringLiteral("no real clinic yet, sync deferred"));
        co_return;
    }
    const QString clinicId = session.clinicId;

    auto ensuring = sl().get<LocalDataOwner>()->ensureFor(clinicId, previousOwnerHint, true);
    const LocalDataVerdict verdict = co_await std::move(ensuring);
    if (verdict == LocalDataVerdict::wipeFailed) {
        s.syncClinicId.reset();
        s.engineRunning = false;
        if (const auto e = engine()) {
            auto disposing = e->dispose();
            co_await std::move(disposing);
        }
        co_return;
    }

    const bool lab = session.role == UserRole::lab;
    auto settling = settleLabSeatRows(lab);
    co_await std::move(settling);

    touchStores(lab);
    if (lab) {
        s.alarmsArmedFor.reset();
        auto cancelling = cancelAllNotifications();
        co_await std::move(cancelling);
    }
    if (!stillCurrent(generation))
        co_return;

    auto &gate = DeviceGate::instance();
    device_gate_flow::watchForRemoval();
    auto loading = gate.load();
    co_await std::move(loading);
    if (!stillCurrent(generation))
        co_return;
    gate.setFactsProvider([]() -> QCoro::Task<std::optional<QJsonObject>> {
        auto building = DeviceTelemetry::build();
        co_return co_await std::move(building);
    });

    const auto prefs = preferences();
    const auto kept = gate.verdict();
    const bool previouslyRemoved = (prefs && DeviceRemovalNotice::shown(*prefs)) || gate.removing() || gate.removed()
        || (kept && kept->status == DeviceStatus::revoked);
    gate.expectDeviceVerdict(clinicId, previouslyRemoved, session.userId.value_or(QString()));

    if (gate.awaitingFirstVerdict()) {
        // past the limit the start goes on with what the gate knows (it denies while it waits)
        auto refresh = gate.refresh();
        auto refreshing = ended(std::move(refresh));
        auto bounded = awaitWithin(std::move(refreshing), kFirstVerdictWait, clinicSyncClock());
        co_await std::move(bounded);
        if (!stillCurrent(generation))
            co_return;
    } else {
        fireAndForget(gate.refresh(), kSync, QStringLiteral("device verdict refresh"));
    }
    gate.startRefreshCadence();

    if (gate.isDeviceDenied()) {
        device_gate_flow::park();
        // the gate page shows its checking state
        if (gate.awaitingFirstVerdict())
            gate.notify();
        co_return;
    }
    device_gate_flow::unpark();
    if (prefs)
        DeviceRemovalNotice::clear(*prefs);

    if (!lab) {
        if (s.alarmsArmedFor != s.syncClinicId) {
            s.alarmsArmedFor = s.syncClinicId;
            auto work = std::make_shared<PendingWork>();
            s.alarmsRearm = work;
            fireAndForget(runRearm(work), kSync, QStringLiteral("reminder alarm re-arm"));
        }
        auto rearming = awaitDone(s.alarmsRearm);
        co_await std::move(rearming);
    }

    auto stopping = awaitDone(s.gateStopPending);
    co_await std::move(stopping);

    if (!stillCurrent(generation))
        co_return;
    if (gate.isDeviceDenied()) {
        device_gate_flow::park();
        co_return;
    }

    const auto e = sl().get<SyncEngine>();
    s.engineRunning = true;
    auto starting = e->start();
    co_await std::move(starting);

    if (!lab) {
        if (sl().isRegistered<PendingUploadRetrier>())
            sl().get<PendingUploadRetrier>()->start();
        if (sl().isRegistered<DeletedDocumentPurge>())
            sl().get<DeletedDocumentPurge>()->follow(e->status());
        if (sl().isRegistered<DeviceRepository>() && sl().isRegistered<NotificationService>()) {
            if (!s.permissionsRevision)
                s.permissionsRevision.emplace(Permissions::revision());
            const auto watcher = DeviceRequestWatcher::shared();
            // The language the root view shows, as the reminder alarms use it.
            watcher->setLocaleLookup([] { return lookupAppLocalizations(QLocale(ReminderCopy::language())); });
            watcher->follow([] { return Permissions::can(Capability::deviceManage); }, *s.permissionsRevision);
        }
    }

    const auto settings = sl().get<ClinicSettingsRepository>();
    s.settingsSubscription.reset();
    s.settingsSubscription.emplace(settings->watch(clinicId).listen(
        [](const std::optional<ClinicSettings> &row) {
            if (row)
                applySettings(*row);
        },
        [](std::exception_ptr) {}));
    try {
        auto reading = settings->get(clinicId);
        const auto row = co_await std::move(reading);
        if (row)
            applySettings(*row);
    } catch (...) {
    }

    fireAndForget(resolveSettingsPresence(clinicId), kSync, QStringLiteral("settings presence check"));
    fireAndForget(fillTimezoneOfSession(), kTimezone, QStringLiteral("clinic time zone fill"));

    if (!lab) {
        auto alerting = startAlertServices(session.userId.value_or(QString()));
        co_await std::move(alerting);
    }
}

} // namespace

// The backend client's signed-in user; none while the client is not set up or nobody is signed in.
std::optional<QString> signedInUserId()
{
    if (!SupabaseClient::isInitialized())
        return std::nullopt;
    const auto session = SupabaseClient::instance().auth().currentSession();
    if (!session || session->user.id.isEmpty())
        return std::nullopt;
    return session->user.id;
}


ClinicSyncState &clinicSyncState()
{
    static ClinicSyncState state;
    return state;
}

QCoro::Task<> restartSync()
{
    st().engineRunning = false;
    if (sl().isRegistered<SyncEngine>()) {
        auto disposing = sl().get<SyncEngine>()->dispose();
        co_await std::move(disposing);
    }
    // its ownership check wipes the previous clinic's local data
    auto starting = startSync();
    co_await std::move(starting);
}

QCoro::Task<> startSync()
{
    auto &s = st();
    auto run = std::make_shared<PendingWork>();
    s.startInFlight = run;
    std::exception_ptr failure;
    try {
        auto body = startSyncBody();
        co_await std::move(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (s.startInFlight == run)
        s.startInFlight.reset();
    run->done.complete();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> stopSync()
{
    auto &s = st();
    s.syncClinicId.reset();
    ++s.syncGeneration;
    s.engineRunning = false;

    device_gate_flow::unpark();
    device_gate_flow::stopWatchingForRemoval();
    s.removalFailedFor.reset();

    s.settingsSubscription.reset();
    DeviceRequestWatcher::unfollowShared();

    if (s.alertEngine) {
        auto stopping = s.alertEngine->stop();
        co_await std::move(stopping);
        s.alertEngine.reset();
    }
    if (auto notifier = std::exchange(s.alertNotifier, nullptr))
        notifier->stop();

    try {
        if (sl().isRegistered<AlertPrefs>()) {
            auto clearing = sl().get<AlertPrefs>()->clearNotified();
            co_await std::move(clearing);
        }
    } catch (...) {
    }

    if (sl().isRegistered<ClinicAlertCentre>()) {
        auto stopping = sl().get<ClinicAlertCentre>()->stop();
        co_await std::move(stopping);
    }
    if (sl().isRegistered<DeletedDocumentPurge>())
        sl().get<DeletedDocumentPurge>()->unfollow();

    if (const auto e = engine()) {
        auto disposing = e->dispose();
        co_await std::move(disposing);
    }

    auto rearm = std::exchange(s.alarmsRearm, nullptr);
    s.alarmsArmedFor.reset();
    auto rearming = awaitDone(rearm);
    co_await std::move(rearming);

    auto cancelling = cancelAllNotifications();
    co_await std::move(cancelling);

    auto clearing = ClinicSession::instance().clear();
    co_await std::move(clearing);

    auto &gate = DeviceGate::instance();
    gate.stopRefreshCadence();
    gate.clearInMemory();

    ClinicConfig::instance().clear();
}

void syncAfterDeviceWrite()
{
    if (!sl().isRegistered<SyncEngine>() || DeviceGate::instance().isDeviceDenied())
        return;
    fireAndForget(sl().get<SyncEngine>()->syncNow(), kSync, QStringLiteral("sync after a device write"));
}

bool timezoneFillStillAllowed(const QString &clinicId)
{
    return sl().isRegistered<ClinicSession>() && ClinicSession::instance().clinicId == clinicId
        && Permissions::can(Capability::clinicSettingsWrite);
}

QCoro::Task<> settleLabSeatRows(bool lab)
{
    try {
        if (!sl().isRegistered<PatientRepository>())
            co_return;
        auto settling = sl().get<PatientRepository>()->settleForSeat(lab);
        co_await std::move(settling);
    } catch (...) {
        AppLogger::warning(kSync, QStringLiteral("lab-seat settle skipped: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<std::optional<QDateTime>> reminderVisitStart(Reminder reminder)
{
    if (reminder.type != ReminderType::appointment || !reminder.relatedId || reminder.relatedId->isEmpty()
        || reminder.patientId.isEmpty())
        co_return std::nullopt;
    if (!sl().isRegistered<ClinicSession>() || ClinicSession::instance().role == UserRole::lab
        || !sl().isRegistered<AppointmentRepository>())
        co_return std::nullopt;
    try {
        auto reading = sl().get<AppointmentRepository>()->getAppointmentsForPatient(reminder.patientId);
        const QList<Appointment> appointments = co_await std::move(reading);
        for (const Appointment &a : appointments)
            if (a.id == *reminder.relatedId)
                co_return std::optional<QDateTime>(a.startTime);
    } catch (...) {
    }
    co_return std::nullopt;
}

void resetClinicSyncState()
{
    auto &s = st();
    s.syncClinicId.reset();
    s.clinicRestartInFlight = false;
    s.alarmsArmedFor.reset();
    s.alarmsRearm.reset();
    s.engineRunning = false;
    s.gateStopPending.reset();
    device_gate_flow::resetState();
}

Clock &clinicSyncClock()
{
    return syncClock ? *syncClock : Clock::system();
}

void setClinicSyncClock(Clock *c)
{
    syncClock = c;
}

} // namespace orvik
