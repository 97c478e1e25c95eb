#include "app/areas/administration/devices_pages.h"

#include "core/di/service_locator.h"
#include "data/sync/device_id.h"
#include "domain/access/permissions.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/device_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/devices/devices_page.h"
#include "presentation/router/page_registry.h"

namespace orvik {

namespace {

template <class T>
std::shared_ptr<T> registered()
{
    return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
}

std::shared_ptr<DeviceAdminDatasource> admin()
{
    return sl().get<DeviceAdminDatasource>();
}

// Each call holds the datasource until it ends.
QCoro::Task<DeviceApprovalOutcome> approve(QString rowId)
{
    const auto devices = admin();
    auto calling = devices->approveDevice(std::move(rowId));
    co_return co_await std::move(calling);
}

QCoro::Task<> rename(QString rowId, QString name)
{
    const auto devices = admin();
    auto calling = devices->renameDevice(std::move(rowId), std::move(name));
    co_await std::move(calling);
}

QCoro::Task<> revoke(QString rowId)
{
    const auto devices = admin();
    auto calling = devices->revokeDevice(std::move(rowId));
    co_await std::move(calling);
}

QCoro::Task<> allow(QString rowId)
{
    const auto devices = admin();
    auto calling = devices->allowDevice(std::move(rowId));
    co_await std::move(calling);
}

} // namespace

DeviceBoardActions deviceBoardActions()
{
    DeviceBoardActions actions;
    if (const auto devices = registered<DeviceRepository>())
        actions.watchDevices = [devices] { return devices->watchClinicDevices(); };
    if (const auto members = registered<ClinicMemberRepository>())
        actions.watchMembers = [members] { return members->watchMembers(); };
    if (const auto providers = registered<ProviderRepository>())
        actions.watchProviders = [providers] { return providers->watchProviders(); };
    actions.deviceId = [] { return DeviceId::get(); };
    actions.approve = approve;
    actions.rename = rename;
    actions.revoke = revoke;
    actions.allow = allow;
    return actions;
}

void registerDevicesPages()
{
    PageRegistry::add(QStringLiteral("DevicesPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new DevicesPage(deviceBoardActions(), [] { return Permissions::can(Capability::deviceManage); }, parent);
    });
}

} // namespace orvik
