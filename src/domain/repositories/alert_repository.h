#pragma once

#include "core/async/stream.h"
#include "domain/entities/alert.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// The clinic's practice alerts and each member's read and dismiss marks. Rows of a kind the catalogue does not
// know are in no read.
class AlertRepository {
public:
    virtual ~AlertRepository() = default;
    // Live alerts, resolved ones included, in Alert::compare order.
    virtual QCoro::Task<QList<Alert>> getAlerts() = 0;
    // Live open alerts, in Alert::compare order.
    virtual Stream<QList<Alert>> watchAlerts() = 0;
    // Saving a resolved or purged alert again reopens or revives it.
    virtual QCoro::Task<> save(Alert alert) = 0;
    // Only while the alert is open.
    virtual QCoro::Task<> resolve(QString id, QDateTime at) = 0;
    // Purges the live alerts resolved strictly before the cutoff, with their receipts; the number of alerts.
    virtual QCoro::Task<int> purgeResolvedBefore(QDateTime cutoff) = 0;

    // The user's live receipts.
    virtual Stream<QList<AlertReceipt>> watchReceipts(QString userId) = 0;
    virtual QCoro::Task<> dismiss(QString alertId, QString userId) = 0;
    virtual QCoro::Task<> undismiss(QString alertId, QString userId) = 0;
    virtual QCoro::Task<> markRead(QStringList alertIds, QString userId) = 0;
};

} // namespace orvik
