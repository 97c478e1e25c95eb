#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/dot_phrase_macro_repository.h"

#include <memory>

namespace orvik {

// The clinic's note macros. A save queues the values written; a delete queues id, clinic, stamp and the mark.
class OfflineDotPhraseMacroRepository final : public DotPhraseMacroRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineDotPhraseMacroRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineDotPhraseMacroRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                    ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("dot_phrase_macros"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<DotPhraseMacro>> getAll() override;
    QCoro::Task<> save(DotPhraseMacro macro) override;
    QCoro::Task<> remove(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
