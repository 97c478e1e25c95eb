#pragma once

#include "data/sync/sync_snapshot.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The overlay's memory of the status stream: whether the last snapshot was syncing, and how many cycles
// ended cleanly (syncing, then idle with no error and nothing pending) since it started.
class SyncFlashCounter {
public:
    explicit SyncFlashCounter(const SyncSnapshot &current) : wasSyncing_(current.phase == SyncPhase::syncing) { }

    // True when this change ended a cycle cleanly (the counter grew).
    bool onChange(const SyncSnapshot &snapshot);
    int count() const { return count_; }

private:
    bool wasSyncing_ = false;
    int count_ = 0;
};

// The status sheet's "Sync now": busy while the retry runs; a failure clears busy first and then goes to
// the error hook unchanged (the sheet shows the outcome through the status). Closing the sheet during the
// retry lets the cycle finish on its own.
class SyncSheetState {
public:
    using Retry = std::function<QCoro::Task<>()>;
    using ErrorHook = std::function<void(std::exception_ptr)>;

    SyncSheetState(Retry retry, ErrorHook onError);

    bool canRetry() const { return static_cast<bool>(retry_); }
    bool busy() const { return busy_; }
    std::function<void(bool)> onBusyChanged;

    // Does nothing without a retry or while busy. The state may be gone before the retry returns.
    static QCoro::Task<> syncNow(std::weak_ptr<SyncSheetState> state);

private:
    void setBusy(bool busy);

    Retry retry_;
    ErrorHook onError_;
    bool busy_ = false;
};

// The hook "Sync now" failures reach when the sheet is given none: logged under the sync tag.
void logSyncNowFailure(std::exception_ptr error);

// The plain-text block "Copy details" puts on the clipboard: seven English lines, times in UTC ISO-8601.
QString syncDiagnostics(const SyncSnapshot &snapshot, const std::optional<QString> &transport, const QDateTime &now);

} // namespace orvik
