#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/payment_request_repository.h"

#include <memory>

namespace orvik {

// The payment_requests table: a save is queued whole from the values written; marking a request e-mailed
// and deleting it write their columns and queue five keys of the stored row; pulled rows by the frame's rule.
class OfflinePaymentRequestRepository final : public PaymentRequestRepository, public SyncTableHandler {
    struct Token { };

public:
    // Builds the store and registers it with the engine.
    static std::shared_ptr<OfflinePaymentRequestRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflinePaymentRequestRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                    ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("payment_requests"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<PaymentRequest>> getById(QString id) override;
    QCoro::Task<QList<PaymentRequest>> getForPatient(QString patientId) override;
    Stream<QList<PaymentRequest>> watchForPatient(QString patientId) override;
    QCoro::Task<QSet<QString>> referencesInUse() override;
    QCoro::Task<> save(PaymentRequest request) override;
    QCoro::Task<> markEmailed(QString id, QDateTime emailedAt) override;
    QCoro::Task<> deleteRequest(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
