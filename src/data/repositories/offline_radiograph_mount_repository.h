#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/radiograph_mount_repository.h"

#include <memory>

namespace orvik {

// Mounts: whole-row saves and deletions; the slot map travels as its JSON text.
class OfflineRadiographMountRepository final : public RadiographMountRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineRadiographMountRepository>
    create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session = ClinicSession::instance());
    OfflineRadiographMountRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                     ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("radiograph_mounts"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<RadiographMount>> getMount(QString id) override;
    Stream<std::optional<RadiographMount>> watchMount(QString id) override;
    QCoro::Task<QList<RadiographMount>> getMountsForPatient(QString patientId) override;
    Stream<QList<RadiographMount>> watchMountsForPatient(QString patientId) override;
    QCoro::Task<> saveMount(RadiographMount mount) override;
    QCoro::Task<> deleteMount(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
