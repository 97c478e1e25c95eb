#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/intake_form_repository.h"

#include <memory>

namespace orvik {

// The intake_forms table. A stored completed intake is only ever saved again as completed; a pull never undoes it.
class OfflineIntakeFormRepository final : public IntakeFormRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineIntakeFormRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                               ClinicSession &session = ClinicSession::instance());
    OfflineIntakeFormRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("intake_forms"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<IntakeForm>> getFormsForPatient(QString patientId) override;
    Stream<QList<IntakeForm>> watchFormsForPatient(QString patientId) override;
    QCoro::Task<std::optional<IntakeForm>> getFormById(QString id) override;
    QCoro::Task<std::optional<IntakeForm>> getLatestForPatient(QString patientId) override;
    QCoro::Task<> saveForm(IntakeForm form) override;
    QCoro::Task<bool> saveSignatureUrl(QString id, QString path, QString url) override;
    QCoro::Task<> deleteForm(QString id) override;
    QCoro::Task<> restoreForm(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
