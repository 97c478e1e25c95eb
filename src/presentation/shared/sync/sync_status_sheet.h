#pragma once

#include "core/async/stream.h"
#include "core/errors/app_exception.h"
#include "data/sync/sync_snapshot.h"
#include "presentation/shared/sync/sync_overlay_state.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class PrimaryButton;

// The sync status sheet: headline and explanation, the engine's figures, "Sync now" (only with a retry)
// and "Copy details". It redraws on every change of the status; "now" is read when it draws.
class SyncStatusSheet : public QWidget {
public:
    static constexpr int kMaxWidth = 560;

    // status: the current value first, then every change (an Observable's values()).
    SyncStatusSheet(Stream<SyncSnapshot> status, SyncSheetState::Retry retry, std::optional<QString> transport,
                    QWidget *parent, SyncSheetState::ErrorHook onError = {});

    static QString diagnostics(const SyncSnapshot &snapshot, const std::optional<QString> &transport);

    const SyncSnapshot &snapshot() const { return snapshot_; }
    const SyncSheetState &state() const { return *state_; }
    // None without a retry.
    PrimaryButton *syncNowButton() const { return syncNow_; }
    QPushButton *copyButton() const { return copy_; }
    // The figures as label and value, in order.
    QList<std::pair<QString, QString>> figures() const;
    QString headline() const;
    QString explanation() const;

    void copyDetails();

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw(const SyncSnapshot &snapshot);

    SyncSnapshot snapshot_;
    std::optional<QString> transport_;
    std::shared_ptr<SyncSheetState> state_;
    QWidget *body_ = nullptr;
    QVBoxLayout *bodyLayout_ = nullptr;
    PrimaryButton *syncNow_ = nullptr;
    QPushButton *copy_ = nullptr;
    Subscription subscription_;
};

class SyncEngine;

// What "Sync now" hands its error hook when the cycle it ran failed: the status after that cycle.
class SyncNowFailure : public AppException {
public:
    explicit SyncNowFailure(const SyncSnapshot &outcome);
    const SyncSnapshot &outcome() const { return outcome_; }

private:
    SyncSnapshot outcome_;
};

// The sheet's retry: the engine's retryNow, then the end of the cycle running by then (a running cycle takes
// the request as a rerun); fails with SyncNowFailure when that cycle recorded a failure.
QCoro::Task<> retrySyncNow(std::weak_ptr<SyncEngine> engine);

// The transport's name as the sheet and diagnostics give it: "broadcast" or "postgresChanges".
QString syncTransportShortName(bool postgresChanges);

// Opens the sheet on the modal layer of the context's window: the registered engine's own status with its
// retry and transport, else the process-wide status with neither. Completes when the sheet closes.
QCoro::Task<> showSyncStatusSheet(QWidget *context);

} // namespace orvik
