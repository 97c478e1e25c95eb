#include "app/device_gate_flow.h"

#include "data/auth/auth_use_cases.h"

#include "app/clinic_sync.h"
#include "app/clinic_sync_state.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "data/auth/auth_repository.h"
#include "data/device/device_removal.h"
#include "data/device/device_gate.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"

namespace orvik {

namespace {

const QString kSync = QStringLiteral("Sync");
const QString kRemoval = QStringLiteral("DeviceRemoval");

ClinicSyncState &st()
{
    return clinicSyncState();
}

// The gate lets this device work for the session's clinic.
bool gateLifted()
{
    const auto &gate = DeviceGate::instance();
    if (gate.isDeviceDenied())
        return false;
    return deviceGateLifted(gate.verdict(), ClinicSession::instance().clinicId);
}

QCoro::Task<> stopEngineAtGate(std::shared_ptr<PendingWork> work)
{
    try {
        if (sl().isRegistered<SyncEngine>()) {
            auto disposing = sl().get<SyncEngine>()->dispose();
            co_await std::move(disposing);
        }
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(kSync, QStringLiteral("stopping sync at the device gate failed"), error, errorStackTrace(error));
    }
    if (st().gateStopPending == work)
        st().gateStopPending.reset();
    work->done.complete();
}

// What this device has not sent goes out before its data is wiped; the wipe keeps aside what did not.
QCoro::Task<> pushBeforeRemoval()
{
    st().engineRunning = false;
    const auto engine = sl().get<SyncEngine>();
    auto disposing = engine->dispose();
    co_await std::move(disposing);
    auto quiescing = engine->quiesce();
    co_await std::move(quiescing);
    auto pushing = engine->push();
    co_await std::move(pushing);
}

QCoro::Task<> wipeRemovedClinic(QString clinicId)
{
    LocalClinicWipeOptions options;
    options.purge = true;
    auto wiping = wipeLocalClinicData(clinicId, QString(), options);
    co_await std::move(wiping);
}

QCoro::Task<> recordRemovalNotice()
{
    if (sl().isRegistered<PreferencesStore>())
        DeviceRemovalNotice::set(*sl().get<PreferencesStore>());
    co_return;
}

QCoro::Task<> signOut()
{
    auto leaving = sl().get<LogoutUseCase>()->call();
    co_await std::move(leaving);
}

QCoro::Task<DeviceRemovalOutcome> removeThisDevice(QString clinicId)
{
    AppLogger::info(kRemoval, QStringLiteral("this device was removed from ") + clinicId);
    auto &gate = DeviceGate::instance();
    // from here every write and sync is refused; the gate page shows the removal
    gate.beginDeviceRemoval();
    DeviceRemoval::Steps steps;
    steps.pushBeforeRemoval = pushBeforeRemoval;
    steps.wipe = [clinicId]() { return wipeRemovedClinic(clinicId); };
    steps.setNotice = recordRemovalNotice;
    steps.signOut = signOut;
    steps.clock = &clinicSyncClock();
    DeviceRemovalOutcome outcome = DeviceRemovalOutcome::wipeFailed;
    try {
        auto running = DeviceRemoval::run(steps);
        outcome = co_await std::move(running);
    } catch (...) {
        gate.endDeviceRemoval(false);
        throw;
    }
    gate.endDeviceRemoval(outcome == DeviceRemovalOutcome::signedOut);
    co_return outcome;
}

QCoro::Task<> runRemoval(QString clinicId, std::shared_ptr<PendingRemoval> removal)
{
    auto &s = st();
    DeviceRemovalOutcome outcome = DeviceRemovalOutcome::wipeFailed;
    try {
        auto removing = removeThisDevice(clinicId);
        outcome = co_await std::move(removing);
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(kRemoval, QStringLiteral("the removal stopped"), error, errorStackTrace(error));
        outcome = DeviceRemovalOutcome::wipeFailed;
    }
    if (outcome == DeviceRemovalOutcome::wipeFailed) {
        // no new removal for this clinic until a resume or a sign-out clears the mark
        s.removalFailedFor = clinicId;
        if (s.syncClinicId == clinicId)
            device_gate_flow::park();
    }
    if (s.removalInFlight == removal)
        s.removalInFlight.reset();
    removal->outcome = outcome;
    removal->done.complete();
}

void maybeRemoveThisDevice()
{
    auto &s = st();
    if (s.removalInFlight || !s.syncClinicId || s.syncClinicId == s.removalFailedFor)
        return;
    const QString clinicId = *s.syncClinicId;
    std::optional<QString> owner;
    try {
        if (sl().isRegistered<LocalDataOwner>())
            owner = sl().get<LocalDataOwner>()->owner();
    } catch (...) {
        owner.reset();
    }
    const auto &gate = DeviceGate::instance();
    if (!DeviceRemoval::due(clinicId, gate.verdictIsFresh(), owner, gate.verdict(),
                            ClinicSession::instance().userId.value_or(QString())))
        return;
    auto removal = std::make_shared<PendingRemoval>();
    s.removalInFlight = removal;
    fireAndForget(runRemoval(clinicId, removal), kRemoval, QStringLiteral("device removal"));
}

void onDeviceVerdict()
{
    maybeRemoveThisDevice();
    auto &s = st();
    if (!s.removalInFlight && s.engineRunning && !s.parkedAtGate && s.syncClinicId
        && DeviceGate::instance().isDeviceDenied()) {
        AppLogger::info(kSync, QStringLiteral("the device gate shut on a running session"));
        device_gate_flow::park();
    }
}

} // namespace

namespace device_gate_flow {

void park()
{
    auto &s = st();
    s.parkedAtGate = true;
    if (s.engineRunning) {
        s.engineRunning = false;
        auto work = std::make_shared<PendingWork>();
        s.gateStopPending = work;
        fireAndForget(stopEngineAtGate(work), kSync, QStringLiteral("stopping sync at the device gate"));
    }
    if (!s.gateListener)
        s.gateListener.emplace(DeviceGate::instance().revision().changes().listen([](int) {
            if (gateLifted())
                fireAndForget(resumeSyncAfterDeviceGate(), kSync, QStringLiteral("startSync after the device gate"));
        }));
}

void unpark()
{
    auto &s = st();
    s.parkedAtGate = false;
    s.gateListener.reset();
}

void watchForRemoval()
{
    auto &s = st();
    if (!s.removalListener)
        s.removalListener.emplace(DeviceGate::instance().revision().changes().listen([](int) { onDeviceVerdict(); }));
}

void stopWatchingForRemoval()
{
    st().removalListener.reset();
}

void resetState()
{
    unpark();
    stopWatchingForRemoval();
    st().removalFailedFor.reset();
}

} // namespace device_gate_flow

QCoro::Task<> resumeSyncAfterDeviceGate()
{
    auto &s = st();
    if (!s.parkedAtGate || s.clinicRestartInFlight || !gateLifted())
        co_return;
    device_gate_flow::unpark();
    s.removalFailedFor.reset();
    auto starting = startSync();
    co_await std::move(starting);
}

QCoro::Task<> recheckDeviceGate()
{
    auto &gate = DeviceGate::instance();
    auto refreshing = gate.refresh();
    co_await std::move(refreshing);
    if (gate.isDeviceDenied())
        co_return;
    auto &s = st();
    if (s.parkedAtGate) {
        auto resuming = resumeSyncAfterDeviceGate();
        co_await std::move(resuming);
        co_return;
    }
    // a page reached without parking (a start that failed, a gate that shut before sync began) starts it here
    const auto &session = ClinicSession::instance();
    const bool runsForSession = s.engineRunning && s.syncClinicId == session.clinicId;
    if (runsForSession || s.startInFlight || s.clinicRestartInFlight || !session.hasRealClinic() || !gateLifted())
        co_return;
    auto starting = startSync();
    co_await std::move(starting);
}

} // namespace orvik
