#include "app/page_wiring.h"

#include "app/clinic_sync.h"
#include "app/device_gate_flow.h"
#include "app/root_view.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "data/auth/auth_repository.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/sync/device_id.h"
#include "presentation/features/auth/pages/device_blocked_page.h"
#include "presentation/features/auth/pages/device_not_ready_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/sign_out.h"

#include <QWidget>

namespace orvik {

namespace {

const QString kAuthTag = QStringLiteral("Auth");

// The blocked device asks only when something is unsynced; the device that is not ready signs out at once.
void logOutAsking(QWidget *page)
{
    fireAndForget(logOutFromUi(page), kAuthTag, QStringLiteral("sign-out"));
}

void logOutAtOnce(QWidget *page)
{
    fireAndForget(logOutNow(page), kAuthTag, QStringLiteral("sign-out"));
}

void goHome(QWidget *page)
{
    for (QObject *o = page; o; o = o->parent()) {
        if (auto *app = qobject_cast<App *>(o)) {
            auto going = app->router().go(QStringLiteral("/home"));
            fireAndForget(std::move(going), QStringLiteral("Router"), QStringLiteral("go /home"));
            return;
        }
    }
}

QCoro::Task<QList<DeviceRecord>> fetchClinicDevices()
{
    const auto devices = sl().get<DeviceAdminDatasource>();
    auto fetching = devices->fetchClinicDevices();
    co_return co_await std::move(fetching);
}

} // namespace

void registerShellPages()
{
    PageRegistry::add(QStringLiteral("DeviceBlockedPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        DeviceBlockedActions actions;
        actions.recheck = recheckDeviceGate;
        actions.fetchDevices = fetchClinicDevices;
        actions.installId = []() { return DeviceId::get(); };
        actions.signOut = logOutAsking;
        return new DeviceBlockedPage(std::move(actions), parent);
    });
    PageRegistry::add(QStringLiteral("DeviceNotReadyPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        DeviceNotReadyActions actions;
        actions.retry = startSync;
        actions.stillFailing = DeviceNotReadyPage::wipeStillFails;
        actions.signOut = logOutAtOnce;
        actions.goHome = goHome;
        return new DeviceNotReadyPage(std::move(actions), parent);
    });
}

} // namespace orvik
