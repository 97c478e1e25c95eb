#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/treatment_material_repository.h"

#include <memory>

namespace orvik {

// The treatment_materials table. Every write queues the changed half with the row's five fixed keys, plus
// the planned half while an earlier entry of the row still carries it (the backend merges upserts).
class OfflineTreatmentMaterialRepository final : public TreatmentMaterialRepository, public SyncTableHandler {
    struct Token { };

public:
    // Ids bound to one query of getForPlanItems, below SQLite's bound-parameter limit (32766 here).
    static constexpr int kIdsPerQuery = 32000;

    static std::shared_ptr<OfflineTreatmentMaterialRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineTreatmentMaterialRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                       ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("treatment_materials"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<TreatmentMaterial>> getForPlanItem(QString planItemId) override;
    QCoro::Task<QMap<QString, QList<TreatmentMaterial>>> getForPlanItems(QStringList planItemIds) override;
    QCoro::Task<> save(TreatmentMaterial material) override;
    QCoro::Task<> deleteMaterial(QString id) override;
    QCoro::Task<> markConsumed(QString id, QDateTime at, int qty) override;
    QCoro::Task<> clearConsumed(QString id) override;

    // The row writes inside a write already open, for writers that change materials with other tables;
    // each queues what its store method queues.
    static QCoro::Task<QList<TreatmentMaterial>> forPlanItemIn(db::SqlExecutor &tx, QString planItemId);
    static QCoro::Task<> saveIn(WriteScope &write, TreatmentMaterial material, QString clinicId);
    static QCoro::Task<> deleteIn(WriteScope &write, QString id);
    static QCoro::Task<> markConsumedIn(WriteScope &write, QString id, QDateTime at, int qty);
    static QCoro::Task<> clearConsumedIn(WriteScope &write, QString id);

private:
    QCoro::Task<> writeColumns(QString id, db::Companion changes, QStringList columns);
    static QCoro::Task<> writeColumnsIn(WriteScope &write, QString id, db::Companion changes, QStringList columns);
    static db::Companion deletion();
    static db::Companion consumption(std::optional<QDateTime> at, int qty);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
