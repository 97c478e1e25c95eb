#include "data/alerts/alert_center.h"
#include "data/alerts/alert_world.h"

namespace orvik {
namespace {

using test::run;

const QDateTime kNow = test::local(2025, 3, 5, 10);

// The store's two streams played by the test; receipt writes recorded.
class ScriptedAlertStore final : public AlertRepository {
public:
    Broadcaster<QList<Alert>> alerts;
    Broadcaster<QList<AlertReceipt>> receipts;
    QStringList writes;

    QCoro::Task<QList<Alert>> getAlerts() override { co_return QList<Alert>(); }
    Stream<QList<Alert>> watchAlerts() override { return alerts.stream(); }
    QCoro::Task<> save(Alert) override { co_return; }
    QCoro::Task<> resolve(QString, QDateTime) override { co_return; }
    QCoro::Task<int> purgeResolvedBefore(QDateTime) override { co_return 0; }
    Stream<QList<AlertReceipt>> watchReceipts(QString) override { return receipts.stream(); }
    QCoro::Task<> dismiss(QString a, QString u) override
    {
        writes << QStringLiteral("dismiss %1 %2").arg(a, u);
        co_return;
    }
    QCoro::Task<> undismiss(QString a, QString u) override
    {
        writes << QStringLiteral("undismiss %1 %2").arg(a, u);
        co_return;
    }
    QCoro::Task<> markRead(QStringList ids, QString u) override
    {
        writes << QStringLiteral("read %1 %2").arg(ids.join(u','), u);
        co_return;
    }
};

Alert alert(const QString &id, AlertKind kind = AlertKind::lowStock, QDateTime raised = kNow.addSecs(-3600),
            QString clinic = QStringLiteral("7"))
{
    Alert a;
    a.id = id;
    a.kind = kind;
    a.dedupeKey = id;
    a.label = id;
    a.raisedAt = raised;
    a.clinicId = clinic;
    return a;
}

AlertReceipt receipt(const QString &id, std::optional<QDateTime> read, std::optional<QDateTime> dismissed = {})
{
    return AlertReceipt{id, QStringLiteral("u1"), read, dismissed};
}

QStringList idsOf(const QList<Alert> &alerts)
{
    QStringList out;
    for (const Alert &a : alerts)
        out << a.id;
    return out;
}

struct CentreWorld {
    FakeClock clock{kNow.toUTC()};
    std::shared_ptr<ScriptedAlertStore> store = std::make_shared<ScriptedAlertStore>();
    Observable<int> access{0};
    QSet<AlertKind> hidden;
    AlertCenter centre{AlertCenter::Options{
        [this](AlertKind k) { return !hidden.contains(k); }, [this] { return access.changes(); },
        [this] { return clock.now().toLocalTime(); }, [] { return QStringLiteral("7"); }}};
    int published = 0;
    Subscription counting = centre.view().changes().listen([this](const AlertView &) { ++published; });

    explicit CentreWorld(const QString &user = QStringLiteral("u1")) { run(centre.start(store, user)); }
    const AlertView &view() const { return centre.view().value(); }
};

TEST(AlertCenter, PublishesOnceTheAlertsArriveAndOnlyOnChange)
{
    CentreWorld w;
    w.store->receipts.add({receipt("a", kNow)});
    EXPECT_EQ(w.published, 0);
    EXPECT_FALSE(w.view().loaded);

    w.store->alerts.add({});
    EXPECT_EQ(w.published, 1);
    EXPECT_TRUE(w.view().loaded);
    EXPECT_TRUE(w.view().alerts.isEmpty());

    w.store->alerts.add({alert("a"), alert("b"), alert("8:c", AlertKind::lowStock, kNow, QStringLiteral("8"))});
    EXPECT_EQ(idsOf(w.view().alerts), (QStringList{"a", "b"}));
    EXPECT_EQ(w.view().readIds, (QSet<QString>{"a"}));
    EXPECT_EQ(w.view().unreadCount, 1);
    EXPECT_EQ(w.published, 2);
    w.store->alerts.add({alert("a"), alert("b")});
    EXPECT_EQ(w.published, 2);

    run(w.centre.stop());
    EXPECT_FALSE(w.view().loaded);
    EXPECT_TRUE(w.view().alerts.isEmpty());
    EXPECT_TRUE(w.centre.dismissed().isEmpty());
}

TEST(AlertCenter, ReadsCountWithTwoMinutesGraceBeforeTheRaise)
{
    CentreWorld w;
    w.store->alerts.add({alert("a", AlertKind::lowStock, kNow), alert("b", AlertKind::lowStock, kNow)});
    w.store->receipts.add({receipt("a", kNow.addSecs(-90)), receipt("b", kNow.addSecs(-180))});
    EXPECT_EQ(w.view().readIds, (QSet<QString>{"a"}));
    EXPECT_EQ(w.view().unreadCount, 1);
}

TEST(AlertCenter, WithoutAUserEverythingIsUnreadAndNothingIsWritten)
{
    CentreWorld w(QString{});
    w.store->alerts.add({alert("a"), alert("b")});
    w.store->receipts.add({receipt("a", kNow)});
    EXPECT_EQ(w.view().unreadCount, 2);
    EXPECT_TRUE(w.view().readIds.isEmpty());
    run(w.centre.dismiss("a"));
    run(w.centre.markAllRead());
    EXPECT_TRUE(w.store->writes.isEmpty());
}

TEST(AlertCenter, MarkAllReadSendsOnlyTheUnreadOnes)
{
    CentreWorld w;
    w.store->alerts.add({alert("a", AlertKind::lowStock, kNow.addSecs(-30)), alert("b", AlertKind::lowStock, kNow.addSecs(-20)),
                         alert("c", AlertKind::lowStock, kNow.addSecs(-10))});
    w.store->receipts.add({receipt("b", kNow)});
    run(w.centre.markAllRead());
    EXPECT_EQ(w.store->writes, (QStringList{"read c,a u1"}));
    w.store->receipts.add({receipt("a", kNow), receipt("b", kNow), receipt("c", kNow)});
    run(w.centre.markAllRead());
    EXPECT_EQ(w.store->writes.size(), 1);
    run(w.centre.dismiss("a"));
    run(w.centre.undismiss("a"));
    EXPECT_EQ(w.store->writes, (QStringList{"read c,a u1", "dismiss a u1", "undismiss a u1"}));
}

TEST(AlertCenter, HiddenAreasStaleAlertsAndRaisingsAgain)
{
    CentreWorld w;
    Alert money = alert("money", AlertKind::overdueBalance);
    Alert visit = alert("visit", AlertKind::appointmentCancelled);
    visit.args.insert("startIso", "2025-03-05T10:30:00.000");
    Alert gone = alert("gone", AlertKind::urgentRequest);
    w.hidden = {AlertKind::overdueBalance};
    w.store->alerts.add({money, visit, gone});
    w.store->receipts.add({receipt("money", std::nullopt, kNow), receipt("gone", kNow, kNow)});
    EXPECT_EQ(idsOf(w.view().alerts), (QStringList{"visit"}));
    EXPECT_EQ(w.view().unreadCount, 1);
    EXPECT_EQ(idsOf(w.centre.dismissed()), (QStringList{"gone"}));

    // a change of rights rebuilds at once
    w.hidden.clear();
    w.access.set(1);
    EXPECT_EQ(idsOf(w.view().alerts), (QStringList{"visit"}));
    EXPECT_EQ(idsOf(w.centre.dismissed()), (QStringList{"gone", "money"}));

    // the visit has begun: out of the next view built
    w.clock.advance(std::chrono::minutes(31));
    EXPECT_EQ(idsOf(w.view().alerts), (QStringList{"visit"}));
    w.store->receipts.add({receipt("money", std::nullopt, kNow), receipt("gone", kNow, kNow)});
    EXPECT_TRUE(w.view().alerts.isEmpty());

    // the dismissed alert raised again: shown unread, no longer dismissed
    gone.raisedAt = w.clock.now().toLocalTime();
    w.store->alerts.add({money, visit, gone});
    EXPECT_EQ(idsOf(w.view().alerts), (QStringList{"gone"}));
    EXPECT_EQ(w.view().unreadCount, 1);
    EXPECT_EQ(idsOf(w.centre.dismissed()), (QStringList{"money"}));
}

} // namespace
} // namespace orvik
