#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/kept_answer.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/device_repository.h"

#include <functional>
#include <memory>

namespace orvik {

// The local mirror of the clinic's device register. Only the backend writes it: pulled rows always
// replace the local ones and nothing is ever queued. When this installation's own row changes its
// removed or blocked standing, the own-device hook asks the shell to re-check access.
class OfflineDeviceRepository final : public DeviceRepository, public SyncTableHandler {
    struct Token { };

public:
    using DeviceIdLookup = std::function<QCoro::Task<QString>()>;
    using OwnDeviceHook = std::function<void()>;

    // `deviceId` defaults to DeviceId::get(); the hook is the shell's access re-check (none: the
    // change is only logged).
    static std::shared_ptr<OfflineDeviceRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                           ClinicSession &session = ClinicSession::instance(),
                                                           DeviceIdLookup deviceId = {}, OwnDeviceHook hook = {});
    OfflineDeviceRepository(Token, std::shared_ptr<db::AppDatabase> db, ClinicSession &session, DeviceIdLookup deviceId,
                            OwnDeviceHook hook);

    QString remoteTable() const override { return QStringLiteral("devices"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    Stream<QList<DeviceRecord>> watchClinicDevices() override;
    QCoro::Task<bool> isOwnDeviceRow(QString deviceId, QString userId) override;

    // Whether a pulled row's flags may change the device gate, given the row stored before.
    static bool gateMayHaveChanged(const std::optional<db::TableRow> &prior, bool revoked, bool blocked,
                                   const std::optional<QString> &blockedReason);

private:
    std::shared_ptr<db::AppDatabase> db_;
    ClinicSession &session_;
    store::KeptAnswer<QString> installId_;
    OwnDeviceHook hook_;
};

} // namespace orvik
