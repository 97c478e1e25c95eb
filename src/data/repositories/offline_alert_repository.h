#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/alert_repository.h"

#include <memory>

namespace orvik {

// The alerts table and, through a second handler, alert_receipts. Both are machine-made: the engine writes no
// audit row for them and never counts their queued changes as the user's unsent work.
class OfflineAlertRepository final : public AlertRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers its two handlers with the engine.
    static std::shared_ptr<OfflineAlertRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                          ClinicSession &session = ClinicSession::instance());
    OfflineAlertRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("alerts"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;
    QCoro::Task<> applyRemoteReceipt(QJsonObject row);

    QCoro::Task<QList<Alert>> getAlerts() override;
    Stream<QList<Alert>> watchAlerts() override;
    QCoro::Task<> save(Alert alert) override;
    QCoro::Task<> resolve(QString id, QDateTime at) override;
    QCoro::Task<int> purgeResolvedBefore(QDateTime cutoff) override;

    Stream<QList<AlertReceipt>> watchReceipts(QString userId) override;
    QCoro::Task<> dismiss(QString alertId, QString userId) override;
    QCoro::Task<> undismiss(QString alertId, QString userId) override;
    QCoro::Task<> markRead(QStringList alertIds, QString userId) override;

    // A read or dismissal counts for the alert's current raising when it is no more than this before raised_at.
    static constexpr qint64 kRaisingGraceSeconds = 120;

private:
    QCoro::Task<std::optional<db::TableRow>> readReceipt(QString receiptId);
    QCoro::Task<bool> countsForCurrentRaising(std::optional<QDateTime> at, QString alertId);
    QCoro::Task<> writeReceipt(WriteStamp stamp, QString alertId, QString userId, std::optional<QDateTime> readAt,
                               std::optional<QDateTime> dismissedAt);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
