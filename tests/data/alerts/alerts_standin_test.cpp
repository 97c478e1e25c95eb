#include "data/alerts/alert_center.h"
#include "data/alerts/alert_engine.h"
#include "data/local/config/clinic_config.h"
#include "data/repositories/offline_alert_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/sync_clock.h"

namespace orvik {
namespace {

using test::run;

// One client of the stand-in with its alert store, engine and centre; the low-stock item is in its database.
struct Client : test::StandinDevice {
    FakeClock timers;
    ClinicConfig config{session};
    std::shared_ptr<OfflineAlertRepository> alerts;
    std::shared_ptr<AlertEngine> alertEngine;
    AlertCenter centre;

    Client(test::SyncWorld &w, const QString &user, const QString &file)
        : StandinDevice(w, user, file),
          centre(AlertCenter::Options{[](AlertKind) { return true; }, [] { return Observable<int>().changes(); },
                                      [] { return SyncClock::now(); }, [this] { return session.clinicId; }})
    {
        alerts = OfflineAlertRepository::create(db, *engine, session);
        AlertEngine::Deps deps;
        deps.store = alerts;
        deps.db = db;
        deps.session = &session;
        deps.config = &config;
        deps.timers = &timers;
        alertEngine = AlertEngine::create(std::move(deps));
        run(db->execute(QStringLiteral("INSERT INTO inventory_items (id, name, quantity, reorder_level, unit, clinic_id, "
                                       "updated_at, deleted) VALUES ('gloves', 'Gloves', 1, 5, 'box', ?, ?, 0)"),
                        {session.clinicId, QDateTime::currentDateTime()}, {QStringLiteral("inventory_items")}));
        run(centre.start(alerts, *session.userId));
    }
    ~Client()
    {
        run(alertEngine->stop());
        run(alertEngine->idle());
        run(centre.stop());
    }
    const AlertView &view() const { return centre.view().value(); }
};

TEST(AlertsStandin, TwoDevicesRaiseOneRowAndDismissalsStayWithTheirUser)
{
    test::SyncWorld w(QStringLiteral("alerts-standin.db"));
    Client a(w, QStringLiteral("owner"), QStringLiteral("alerts-a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("alerts-b.db"));
    run(a.alertEngine->start());
    run(b.alertEngine->start());
    a.sync();
    b.sync();
    a.sync();

    const QString id = w.clinicId + QStringLiteral(":low_stock:gloves");
    QStringList ids;
    for (const auto &row : w.serverRows(QStringLiteral("alerts")))
        ids << row.toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(ids, (QStringList{id}));

    ASSERT_TRUE(test::waitUntil([&] { return a.view().alerts.size() == 1 && b.view().alerts.size() == 1; }));
    run(a.centre.dismiss(id));
    a.sync();
    b.sync();
    ASSERT_TRUE(test::waitUntil([&] { return a.view().alerts.isEmpty(); }));
    ASSERT_EQ(a.centre.dismissed().size(), 1);
    EXPECT_EQ(b.view().alerts.size(), 1);
    EXPECT_EQ(b.view().unreadCount, 1);
    EXPECT_TRUE(b.centre.dismissed().isEmpty());
}

TEST(AlertsStandin, ADismissalRightAfterTheRaiseCountsOnADeviceWhoseClockRunsFast)
{
    test::SyncWorld w(QStringLiteral("alerts-skew.db"));
    Client a(w, QStringLiteral("owner"), QStringLiteral("alerts-skew-a.db"));
    // five minutes fast, as the server clock probe would measure it against the stand-in
    FakeClock fast(QDateTime::currentDateTimeUtc().addSecs(300));
    SyncClock::setBaseClock(&fast);
    SyncClock::setSkew(std::chrono::minutes(5));

    run(a.alertEngine->start());
    const QString id = w.clinicId + QStringLiteral(":low_stock:gloves");
    ASSERT_TRUE(test::waitUntil([&] { return a.view().alerts.size() == 1; }));
    // the device's own clock would have stamped the raise five minutes after the dismissal
    EXPECT_LE(std::abs(a.view().alerts[0].raisedAt.secsTo(QDateTime::currentDateTime())), 5);
    fast.advance(std::chrono::seconds(1));
    run(a.centre.dismiss(id));
    EXPECT_TRUE(test::waitUntil([&] { return a.view().alerts.isEmpty(); }));
    EXPECT_EQ(a.centre.dismissed().size(), 1);
    SyncClock::resetForTests();
}

} // namespace
} // namespace orvik
