#pragma once

#include <qcorotask.h>

namespace orvik {

// Starts the parked sync again once the device gate has lifted for the session's clinic (and no clinic
// restart runs); otherwise does nothing. Fails when the start fails.
QCoro::Task<> resumeSyncAfterDeviceGate();

// The device gate page's re-check: asks for a fresh verdict and, when the device is no longer denied,
// resumes; a sync that was never parked but does not run for the session's clinic is started as well.
QCoro::Task<> recheckDeviceGate();

// The orchestration's steps that the clinic's sync start and stop use.
namespace device_gate_flow {

// Parking stops a running engine and resumes the sync once the gate lifts; unparking drops that.
void park();
void unpark();
void watchForRemoval();
void stopWatchingForRemoval();
void resetState();

} // namespace device_gate_flow

} // namespace orvik
