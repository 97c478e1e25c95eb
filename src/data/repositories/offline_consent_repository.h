#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/consent_repository.h"

#include <memory>

namespace orvik {

// The consents table: whole-row saves, deletes and restores queued whole, pulled rows keep this device's file path.
class OfflineConsentRepository final : public ConsentRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineConsentRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                            ClinicSession &session = ClinicSession::instance());
    OfflineConsentRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("consents"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<Consent>> getConsentsForPatient(QString patientId) override;
    Stream<QList<Consent>> watchConsentsForPatient(QString patientId) override;
    QCoro::Task<> saveConsent(Consent consent) override;
    QCoro::Task<> saveSignatureUrl(QString id, QString url) override;
    QCoro::Task<> deleteConsent(QString id) override;
    QCoro::Task<> restoreConsent(QString id) override;
    void assertCanWrite() override;

private:
    QCoro::Task<> setDeleted(QString id, bool deleted);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
