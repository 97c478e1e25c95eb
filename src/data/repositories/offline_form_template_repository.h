#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/form_template_repository.h"

#include <memory>

namespace orvik {

// The form_templates table: whole-row saves, soft deletes queued whole, pulled rows by the default rule.
class OfflineFormTemplateRepository final : public FormTemplateRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineFormTemplateRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                 ClinicSession &session = ClinicSession::instance());
    OfflineFormTemplateRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("form_templates"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    Stream<QList<FormTemplate>> watchOverrides() override;
    QCoro::Task<> saveTemplate(FormTemplate tmpl) override;
    QCoro::Task<> deleteTemplate(QString id) override;
    QCoro::Task<> resetToLibrary(QString code) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
