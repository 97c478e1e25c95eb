#pragma once

#include "app/clinic_sync_seams.h"
#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/device/device_removal.h"
#include "core/async/one_shot.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvik {

// A piece of work that several places wait for: done completes once it ended, either way.
struct PendingWork {
    OneShotSignal done;
};

// The removal of this device in flight and, once done, how it ended.
struct PendingRemoval {
    OneShotSignal done;
    DeviceRemovalOutcome outcome = DeviceRemovalOutcome::wipeFailed;
};

// The module state shared by the clinic's sync start and stop and the device gate orchestration.
// Process-wide, UI thread only; setupInjection puts it back to stopped.
struct ClinicSyncState {
    // the clinic the current start was made for; none when stopped and when the local data is not this clinic's
    std::optional<QString> syncClinicId;
    // raised by every stop; a start gives up at its checkpoints when it changed
    int syncGeneration = 0;
    std::shared_ptr<PendingWork> startInFlight;
    bool clinicRestartInFlight = false;
    // this module started the engine and has not stopped it since
    bool engineRunning = false;
    std::optional<QString> alarmsArmedFor;
    std::shared_ptr<PendingWork> alarmsRearm;
    std::optional<Subscription> settingsSubscription;
    std::shared_ptr<ClinicAlertEngine> alertEngine;
    std::shared_ptr<ClinicAlertNotifier> alertNotifier;
    // what the device request watcher follows; kept here because the watcher holds on to it
    std::optional<Observable<int>> permissionsRevision;

    // the device gate
    bool parkedAtGate = false;
    std::optional<Subscription> gateListener;
    std::shared_ptr<PendingWork> gateStopPending;
    std::optional<Subscription> removalListener;
    std::shared_ptr<PendingRemoval> removalInFlight;
    std::optional<QString> removalFailedFor;
};

ClinicSyncState &clinicSyncState();
// The clock of the start's wait for a first verdict and of the removal's push limit.
Clock &clinicSyncClock();

} // namespace orvik
