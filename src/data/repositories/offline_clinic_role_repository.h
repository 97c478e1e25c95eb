#pragma once

#include "core/async/clock.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/team_function_call.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/clinic_role_repository.h"

#include <memory>
#include <vector>

namespace orvik {

// The clinic's roles mirrored from the backend (never queued), the signed-in member's role matrix
// kept in the session, and the one permission change through "manage-member".
class OfflineClinicRoleRepository final : public ClinicRoleRepository,
                                          public SyncTableHandler,
                                          public std::enable_shared_from_this<OfflineClinicRoleRepository> {
    struct Token { };

public:
    struct Options {
        TeamFunction call; // empty: the backend client's server functions
        std::function<QCoro::Task<>()> syncNow; // empty: the engine's syncNow
        Clock *clock = &Clock::system();
    };

    static std::shared_ptr<OfflineClinicRoleRepository>
    create(std::shared_ptr<db::AppDatabase> db, ClinicSession &session, SyncEngine &engine, Options options);
    static std::shared_ptr<OfflineClinicRoleRepository> create(std::shared_ptr<db::AppDatabase> db,
                                                               ClinicSession &session, SyncEngine &engine);
    OfflineClinicRoleRepository(Token, std::shared_ptr<db::AppDatabase> db, ClinicSession &session, SyncEngine &engine,
                                Options options);

    QString remoteTable() const override { return QStringLiteral("clinic_roles"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    Stream<QList<ClinicRole>> watchRoles() override;
    QCoro::Task<> primeSession() override;
    QCoro::Task<> setRolePermission(QString role, QString permission, std::optional<bool> value) override;

    // Stores the matrix a permission change answered: inserted at the epoch when no row existed,
    // else only while the row is still as `snapshot` was (a newer pulled copy wins).
    QCoro::Task<> writeReturnedMatrix(QString role, QJsonValue permissions, std::optional<db::TableRow> snapshot);

private:
    Stream<std::vector<db::TableRow>> clinicRows() const;
    QCoro::Task<> pushMatrix();

    std::shared_ptr<db::AppDatabase> db_;
    ClinicSession &session_;
    SyncEngine &engine_;
    Options options_;
    std::vector<db::TableRow> rows_;
    std::optional<Subscription> subscription_;
    std::optional<Subscription> revisionHook_;
};

} // namespace orvik
