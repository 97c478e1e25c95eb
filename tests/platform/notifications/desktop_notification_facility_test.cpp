#include "core/notifications/notification_routing.h"
#include "core/notifications/notification_service.h"
#include "platform/notifications/desktop_notification_facility.h"
#include "support/test_env.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A desktop notification service on a private bus: records what it is asked and can "click" a notification.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions"), QStringLiteral("body-markup")};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        const uint id = replacesId ? replacesId : ++next_;
        shown << Shown{id, summary, body, actions};
        return id;
    }
    void CloseNotification(uint id) { closed << id; }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint next_ = 0;
};

class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")));
        daemon_.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        daemon_.start();
        if (!daemon_.waitForStarted(5000))
            return;
        test::waitUntil([&] { return daemon_.canReadLine(); }, 5000);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("orvik-test-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("orvik-test-client"));
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    bool ok() const { return !address_.isEmpty(); }
    QDBusConnection connect(const QString &name) { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace

TEST(DesktopNotificationFacility, ShowsSchedulesCancelsAndRoutesAClick)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
    auto serverConnection = bus.connect(QStringLiteral("orvik-test-server"));
    FakeNotificationServer server;
    ASSERT_TRUE(serverConnection.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(serverConnection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

    auto facility = std::make_shared<DesktopNotificationFacility>(bus.connect(QStringLiteral("orvik-test-client")));
    std::optional<QString> tapped;
    const auto ready = test::run(facility->initialize({QStringLiteral("Orvik"), QStringLiteral("Halvaro.Orvik"), {}},
                                                      [&](const std::optional<QString> &p) { tapped = p; }));
    ASSERT_EQ(ready, std::optional<bool>(true));

    // a body goes out escaped to a service that reads markup
    test::run(facility->show(7, QStringLiteral("Reminder"), QStringLiteral("<b>Sara</b> & co"), {},
                             QStringLiteral("/patients/p1/reminders")));
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Reminder"));
    EXPECT_EQ(server.shown[0].body, QStringLiteral("&lt;b&gt;Sara&lt;/b&gt; &amp; co"));
    EXPECT_EQ(server.shown[0].actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));

    // a click on our notification hands its route to the tap handler; another id is not ours
    emit server.ActionInvoked(999, QStringLiteral("default"));
    emit server.ActionInvoked(server.shown[0].id, QStringLiteral("default"));
    ASSERT_TRUE(test::waitUntil([&] { return tapped.has_value(); }));
    EXPECT_EQ(*tapped, QStringLiteral("/patients/p1/reminders"));

    // scheduled ones wait in this process until due
    const auto later = QDateTime::currentDateTimeUtc().addSecs(3600);
    test::run(facility->schedule(8, QStringLiteral("Later"), std::nullopt, later, {}, std::nullopt));
    test::run(facility->schedule(9, QStringLiteral("Soon"), std::nullopt, QDateTime::currentDateTimeUtc().addMSecs(50),
                                 {}, std::nullopt));
    EXPECT_EQ(test::run(facility->pendingRequests()).size(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 2; }));
    EXPECT_EQ(server.shown[1].summary, QStringLiteral("Soon"));
    const auto pending = test::run(facility->pendingRequests());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].id, 8);

    test::run(facility->cancelAll());
    EXPECT_TRUE(test::run(facility->pendingRequests()).isEmpty());
    test::waitUntil([&] { return server.closed.size() == 2; }, 1000);
    // the facility keeps its shown ids in a hash: the closing order is not ours to pin
    auto closed = server.closed;
    std::sort(closed.begin(), closed.end());
    auto shownIds = QList<uint>{server.shown[0].id, server.shown[1].id};
    std::sort(shownIds.begin(), shownIds.end());
    EXPECT_EQ(closed, shownIds);
}

TEST(DesktopNotificationFacility, WithoutAServiceTheNotificationServiceStaysQuiet)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    auto facility = std::make_shared<DesktopNotificationFacility>(bus.connect(QStringLiteral("orvik-test-client")));
    NotificationService service(facility, [](NotificationReminder r) -> QCoro::Task<ReminderNotificationText> {
        co_return ReminderNotificationText::stored(r);
    });
    test::run(service.init());
    EXPECT_FALSE(service.initialized());
    test::run(service.cancelAll());
}

#include "desktop_notification_facility_test.moc"
