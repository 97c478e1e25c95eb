#pragma once

#include "core/async/clock.h"
#include "domain/entities/reminder.h"

#include <QDateTime>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Brings a signed-in session to a running sync of its clinic: session, local data ownership, the stores'
// table handlers, the device gate, reminder alarms, the engine and what follows it. Not single flight:
// overlapping starts are safe and leave one set of started services. Fails when an awaited step fails.
QCoro::Task<> startSync();

// Takes all of it down again and clears the session, the device verdict held in memory and the clinic
// configuration. Fails at the first of the engine, alert or session steps that fails.
QCoro::Task<> stopSync();

// Disposes the engine and starts the clinic's sync again (a new clinic: its ownership check wipes the old one's data).
QCoro::Task<> restartSync();

// The backend client's signed-in user; none while the client is not set up or nobody is signed in.
std::optional<QString> signedInUserId();

// The device administration calls' after-write hook: a cycle, unless the device gate denies this device.
void syncAfterDeviceWrite();

// Whether the clinic time zone may still be filled for that clinic.
bool timezoneFillStillAllowed(const QString &clinicId);

// The engine's hook when the member's seat changes between lab and not lab while it runs.
QCoro::Task<> settleLabSeatRows(bool lab);

// The visit time an appointment reminder names, for the reminder notification's text; none otherwise.
QCoro::Task<std::optional<QDateTime>> reminderVisitStart(Reminder reminder);

// Back to stopped (the start-up's registry set-up): no clinic started, no restart, no alarm re-arm, the
// engine not marked running, the device gate unparked and unwatched, no failed removal remembered.
void resetClinicSyncState();

// The clock of the start's 12 s wait for a first device verdict (tests).
void setClinicSyncClock(Clock *clock);

} // namespace orvik
