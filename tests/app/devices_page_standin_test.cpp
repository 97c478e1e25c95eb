// The devices page's writes against the stand-in, seen from a second device of the owner: a new machine of the
// dentist waits; on device A the owner approves it through the page (the card's "Approve" and its confirmation);
// the stand-in's row opens, and device B's device-request banner leaves once B has synced.
#include "core/notifications/notification_service.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/repositories/device_request_watcher.h"
#include "data/repositories/offline_device_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "l10n/app_localizations.h"
#include "platform/notifications/fake_notification_facility.h"
#include "presentation/features/devices/devices_page.h"
#include "presentation/features/devices/widgets/device_dialogs.h"
#include "presentation/shared/chrome/device_request_banner.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device of the owner: its database, engine and device store.
struct OwnerDevice {
    test::StandinDevice device;
    std::shared_ptr<OfflineDeviceRepository> devices;

    OwnerDevice(test::SyncWorld &w, const QString &file, const QString &install) : device(w, QStringLiteral("owner"), file)
    {
        devices = OfflineDeviceRepository::create(device.db, *device.engine, device.session,
                                                  [install]() -> QCoro::Task<QString> { co_return install; });
        device.sync();
    }
};

QLabel *noticeText(QWidget *root)
{
    for (auto *label : root->window()->findChildren<QLabel *>(QStringLiteral("appNoticeText")))
        if (label->isVisible())
            return label;
    return nullptr;
}

} // namespace

TEST(DevicesPageStandin, AnApprovalThroughThePageOpensTheRowAndLeavesTheOtherDevicesBanner)
{
    test::SyncWorld w;
    // the dentist's new machine checks in and waits
    const auto dentist = w.clientFor(QStringLiteral("dentist"));
    test::run(dentist->invoke(
        QStringLiteral("device-check-in"),
        QJsonDocument(QJsonObject{{QStringLiteral("clinic_id"), w.clinicId},
                                  {QStringLiteral("device_id"), QStringLiteral("dentist-install")},
                                  {QStringLiteral("hw_id"), QStringLiteral("hw-dentist")},
                                  {QStringLiteral("platform"), QStringLiteral("windows")},
                                  {QStringLiteral("app_version"), QStringLiteral("1.4.0")}})
            .toJson(QJsonDocument::Compact)));
    QString rowId;
    for (const auto &v : w.serverRows(QStringLiteral("devices")))
        if (v.toObject().value(QStringLiteral("device_id")).toString() == QStringLiteral("dentist-install"))
            rowId = v.toObject().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(rowId.isEmpty());
    ASSERT_EQ(test::serverRow(w, QStringLiteral("devices"), rowId).value(QStringLiteral("blocked_reason")).toString(),
              QStringLiteral("awaiting_approval"));

    // device B: the owner's other machine, with its banner over its own watcher
    OwnerDevice b(w, QStringLiteral("devices-b.db"), QStringLiteral("owner-b"));
    auto facility = std::make_shared<FakeNotificationFacility>();
    auto notifications = std::make_shared<NotificationService>(
        facility, [](NotificationReminder) -> QCoro::Task<ReminderNotificationText> { co_return {}; });
    test::run(notifications->init());
    auto watcher = std::make_shared<DeviceRequestWatcher>(
        b.devices, notifications, [] { return lookupAppLocalizations(QLocale(QStringLiteral("en"))); },
        []() -> QCoro::Task<QString> { co_return QStringLiteral("owner-b"); },
        [](std::shared_ptr<const AppLocalizations>, DeviceGroup) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        });
    Observable<int> revision{0};
    watcher->follow([] { return true; }, revision);
    DeviceRequestFeed feed;
    feed.waiting = [watcher]() -> std::optional<int> { return int(watcher->waitingGroups().value().size()); };
    feed.mayManage = [] { return true; };
    feed.follow = [watcher](std::function<void()> changed) -> std::shared_ptr<void> {
        return std::make_shared<Subscription>(
            watcher->waitingGroups().changes().listen([changed](const QList<DeviceGroup> &) { changed(); }));
    };
    test::PageHost hostB(QStringLiteral("en"), QSize(900, 200));
    auto *banner = new DeviceRequestBanner(&hostB, feed);
    (new QVBoxLayout(&hostB))->addWidget(banner);
    hostB.show();
    ASSERT_TRUE(test::waitUntil([&] { return banner->shownCount() == std::optional<int>(1); }, 10000));
    EXPECT_EQ(banner->message()->text(), QStringLiteral("1 device is waiting for you"));

    // device A: the devices page over its own store, its writes through the stand-in's procedures
    OwnerDevice a(w, QStringLiteral("devices-a.db"), QStringLiteral("owner-a"));
    auto admin = std::make_shared<DeviceAdminDatasource>([&a] { (void)a.device.engine->syncNow(); },
                                                         [&w] { return std::optional<QString>(w.clinicId); },
                                                         a.device.client.get());
    DeviceBoardActions actions;
    actions.watchDevices = [devices = a.devices] { return devices->watchClinicDevices(); };
    actions.deviceId = []() -> QCoro::Task<QString> { co_return QStringLiteral("owner-a"); };
    actions.approve = [admin](QString id) { return admin->approveDevice(std::move(id)); };
    actions.rename = [admin](QString id, QString name) { return admin->renameDevice(std::move(id), std::move(name)); };
    actions.revoke = [admin](QString id) { return admin->revokeDevice(std::move(id)); };
    actions.allow = [admin](QString id) { return admin->allowDevice(std::move(id)); };
    test::PageHost hostA(QStringLiteral("en"), QSize(1280, 800));
    auto *page = new DevicesPage(actions, [] { return true; }, &hostA);
    (new QVBoxLayout(&hostA))->addWidget(page);
    hostA.show();
    QWidget *card = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (card = page->findChild<QWidget *>(QStringLiteral("deviceCard:hw-dentist"))) != nullptr; }, 10000));
    auto *approve = card->findChild<QPushButton *>(QStringLiteral("approve"));
    ASSERT_NE(approve, nullptr);
    approve->click();
    DeviceConfirmDialog *question = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (question = dynamic_cast<DeviceConfirmDialog *>(ModalLayer::of(&hostA).top())) != nullptr; }));
    question->findChild<QPushButton *>(QStringLiteral("deviceConfirmButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return noticeText(&hostA) != nullptr; }, 10000));
    EXPECT_EQ(noticeText(&hostA)->text(), QStringLiteral("Device approved."));

    // the stand-in's row is open
    const QJsonObject row = test::serverRow(w, QStringLiteral("devices"), rowId);
    EXPECT_FALSE(row.value(QStringLiteral("blocked")).toBool());
    EXPECT_FALSE(row.value(QStringLiteral("approved_at")).toString().isEmpty());

    // device B learns it at its next cycle: nothing waits, the banner leaves
    b.device.sync();
    ASSERT_TRUE(test::waitUntil([&] { return !banner->shownCount().has_value(); }, 10000));
    EXPECT_TRUE(watcher->waitingGroups().value().isEmpty());
    watcher->unfollow();
}
