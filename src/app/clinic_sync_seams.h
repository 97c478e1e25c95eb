#pragma once

#include "core/async/stream.h"
#include "data/sync/sync_snapshot.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// What the clinic's sync start asks of stores and services that land in their own subsystems. Each is
// looked up in the registry when registered; while none is, its step is skipped.

// The process-wide alert centre (AlertCenter.instance): start stops it first, then watches the alerts
// and the user's receipts; stop drops the watches and publishes an empty view.
class ClinicAlertCentre {
public:
    virtual ~ClinicAlertCentre() = default;
    virtual QCoro::Task<> start(QString userId) = 0;
    virtual QCoro::Task<> stop() = 0;
};

// The alert engine (AlertEngine): evaluation tick and table watches of the session's clinic.
class ClinicAlertEngine {
public:
    virtual ~ClinicAlertEngine() = default;
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
};

// One alert notifier (AlertNotifier over the notification service, the alert preferences and the alert
// centre's view). Registered as a factory: every start makes a new one.
class ClinicAlertNotifier {
public:
    virtual ~ClinicAlertNotifier() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The purge of deleted documents' files after sync cycles (DeletedDocumentFiles.follow / unfollow).
class DeletedDocumentPurge {
public:
    virtual ~DeletedDocumentPurge() = default;
    virtual void follow(const Observable<SyncSnapshot> &engineStatus) = 0;
    virtual void unfollow() = 0;
};

} // namespace orvik
