#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/rx_template_repository.h"

#include <memory>

namespace orvik {

// The rx_templates table: whole-row saves and soft deletes, pulled rows by the default rule.
class OfflineRxTemplateRepository final : public RxTemplateRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineRxTemplateRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                               ClinicSession &session = ClinicSession::instance());
    OfflineRxTemplateRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("rx_templates"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<RxTemplate>> getTemplates() override;
    QCoro::Task<> saveTemplate(RxTemplate rxTemplate) override;
    QCoro::Task<> deleteTemplate(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
