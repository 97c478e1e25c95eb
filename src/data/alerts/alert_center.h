#pragma once

#include "core/async/stream.h"
#include "domain/alerts/alert_view.h"
#include "domain/repositories/alert_repository.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include <qcorotask.h>

namespace orvik {

// Turns the stored open alerts and the signed-in user's receipts into the published AlertView, and writes
// that user's read and dismiss receipts. UI thread only.
class AlertCenter {
public:
    struct Options {
        // Whether the user may see an alert's area; Access::canSee of the kind's screen by default.
        AlertVisibility canSee;
        // Rises whenever the user's access may have changed; Access::revision by default.
        std::function<Stream<int>()> accessRevision;
        // The server-corrected clock by default, the one raised_at is stamped with.
        std::function<QDateTime()> now;
        // Only this clinic's alerts are shown; the session's by default.
        std::function<QString()> clinicId;
    };

    // The process-wide centre over the defaults.
    static AlertCenter &instance();

    AlertCenter();
    explicit AlertCenter(Options options);
    AlertCenter(const AlertCenter &) = delete;
    AlertCenter &operator=(const AlertCenter &) = delete;

    // Stops first, then watches the store's open alerts and the user's receipts.
    QCoro::Task<> start(std::shared_ptr<AlertRepository> store, QString userId);
    // Drops the watches and publishes the empty view.
    QCoro::Task<> stop();

    const Observable<AlertView> &view() const { return view_; }
    // The alerts this user dismissed for their current raising.
    QList<Alert> dismissed() const;

    QCoro::Task<> dismiss(QString alertId);
    QCoro::Task<> undismiss(QString alertId);
    // Marks every shown alert that is not read yet.
    QCoro::Task<> markAllRead();

private:
    void publish();
    QList<Alert> clinicAlerts() const;

    Options options_;
    Observable<AlertView> view_{AlertView{}};
    std::shared_ptr<AlertRepository> store_;
    QString userId_;
    bool started_ = false;
    bool loaded_ = false;
    QList<Alert> alerts_;
    QList<AlertReceipt> receipts_;
    Subscription alertsWatch_;
    Subscription receiptsWatch_;
    Subscription accessListener_;
};

} // namespace orvik
