#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "data/sync/realtime/realtime_feed.h"

#include "../../remote/standin_fixture.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <QWebSocket>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace std::chrono_literals;

struct Received {
    QString table;
    QString row; // compact JSON
};

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString logText()
{
    return AppLogger::recentLines().join(QLatin1Char('\n'));
}

// The stand-in with two signed-in members of the demo clinic.
class RealtimeFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RealtimeFeed::resetProcessStateForTests();
        owner_ = standin_.client();
        dentist_ = standin_.client();
        test::run(owner_.client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                           standin_.demoPassword(QStringLiteral("owner"))));
        test::run(dentist_.client->auth().signInWithPassword(QStringLiteral("dentist@members.orvik.local"),
                                                             standin_.demoPassword(QStringLiteral("dentist"))));
        const QJsonArray clinics = test::run(owner_.client->from(QStringLiteral("clinics")).select().get());
        ASSERT_EQ(clinics.size(), 1);
        clinicId_ = clinics.first().toObject().value(QStringLiteral("id")).toString();
    }

    std::unique_ptr<RealtimeFeed> feedFor(test::Standin::Client &who, const QString &clinicId,
                                          RealtimeFeedOptions options = {})
    {
        if (!options.tables)
            options.tables = [] { return QStringList{QStringLiteral("patients"), QStringLiteral("appointments")}; };
        return std::make_unique<RealtimeFeed>(
            *who.client, clinicId,
            [this](QString table, json::Object row) -> QCoro::Task<> {
                received_.push_back({table, json::write(json::Value(std::move(row)))});
                co_return;
            },
            options);
    }

    void writePatient(const QString &id, const QString &name, const QString &clinicId = {})
    {
        const QJsonObject row =
            test::withPatientNames({{QStringLiteral("id"), id},
                                    {QStringLiteral("clinic_id"), clinicId.isEmpty() ? clinicId_ : clinicId},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("deleted"), false}});
        test::run(
            dentist_.client->from(QStringLiteral("patients")).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    }

    bool waitForRows(size_t n)
    {
        return test::waitUntil([&] { return received_.size() >= n; }, 8000);
    }

    test::Standin standin_;
    test::Standin::Client owner_;
    test::Standin::Client dentist_;
    QString clinicId_;
    std::vector<Received> received_;
};

TEST_F(RealtimeFeedTest, AnotherDevicesChangesArriveOnTheClinicTopic)
{
    auto feed = feedFor(owner_, clinicId_);
    feed->start();
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000)) << standin_.log().toStdString();
    EXPECT_EQ(feed->topic(), QStringLiteral("clinic:") + clinicId_);
    EXPECT_EQ(feed->transport(), RealtimeTransport::broadcast);
    EXPECT_TRUE(logText().contains(QStringLiteral("realtime live (broadcast, 2 tables)")));

    const QString id = newId();
    writePatient(id, QStringLiteral("Shirin"));
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(received_[0].table, QStringLiteral("patients"));
    const auto row = json::parse(received_[0].row)->toObject();
    EXPECT_EQ(row.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(row.value(QStringLiteral("name")).toString(), QStringLiteral("Shirin"));
    EXPECT_FALSE(row.value(QStringLiteral("updated_at")).toString().isEmpty())
        << "the stored row, stamped by the server";

    test::run(dentist_.client->from(QStringLiteral("patients")).eq(QStringLiteral("id"), id).remove());
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(received_[1].row, QStringLiteral(R"({"id":"%1","__deleted":true})").arg(id));

    // A refused write (another clinic) is rolled back and never announced; a table outside the handlers is not
    // delivered.
    const QJsonArray batch{
        test::withPatientNames({{QStringLiteral("id"), newId()}, {QStringLiteral("clinic_id"), clinicId_}}),
        test::withPatientNames({{QStringLiteral("id"), newId()}, {QStringLiteral("clinic_id"), newId()}})};
    EXPECT_ANY_THROW(test::run(
        dentist_.client->from(QStringLiteral("patients")).upsert(QJsonDocument(batch).toJson(QJsonDocument::Compact))));
    test::run(
        dentist_.client->from(QStringLiteral("notes_elsewhere"))
            .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), newId()},
                                              {QStringLiteral("clinic_id"), clinicId_},
                                              {QStringLiteral("patient_id"), id},
                                              {QStringLiteral("start_time"), QStringLiteral("2026-03-01T09:00:00Z")},
                                              {QStringLiteral("end_time"), QStringLiteral("2026-03-01T09:30:00Z")},
                                              {QStringLiteral("operatory_id"), QStringLiteral("op1")},
                                              {QStringLiteral("created_at"), QStringLiteral("2026-03-01T08:00:00Z")}})
                        .toJson(QJsonDocument::Compact)));
    writePatient(id, QStringLiteral("Shirin again"));
    ASSERT_TRUE(waitForRows(3));
    test::waitUntil([] { return false; }, 200);
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_TRUE(received_[2].row.contains(QStringLiteral("Shirin again")));

    feed->stop();
    EXPECT_FALSE(feed->live().value());
    writePatient(newId(), QStringLiteral("After stop"));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(received_.size(), 3u);
}

TEST_F(RealtimeFeedTest, TwoRefusedBroadcastJoinsFallBackToTableChangesForTheProcess)
{
    FakeClock clock;
    RealtimeFeedOptions options;
    options.clock = &clock;
    const QString foreignClinic = newId(); // the owner is no member of it: every broadcast join is refused
    auto feed = feedFor(owner_, foreignClinic, options);
    std::vector<QString> drops;
    auto sub = feed->dropped().listen([&](const QString &reason) { drops.push_back(reason); });
    feed->start();
    ASSERT_TRUE(test::waitUntil([&] { return drops.size() == 1; }, 8000)) << standin_.log().toStdString();
    EXPECT_TRUE(drops[0].contains(QStringLiteral("do not have permissions"))) << drops[0].toStdString();
    EXPECT_EQ(feed->transport(), RealtimeTransport::broadcast);
    EXPECT_TRUE(feed->retryPending());

    clock.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return drops.size() == 2; }, 8000));
    EXPECT_EQ(feed->transport(), RealtimeTransport::postgresChanges);
    EXPECT_TRUE(logText().contains(QStringLiteral("broadcast join failed 2× (")));
    EXPECT_TRUE(logText().contains(QStringLiteral("— falling back to postgres_changes for this session")));
    EXPECT_TRUE(logText().contains(QStringLiteral("realtime channel down (")));
    EXPECT_TRUE(logText().contains(QStringLiteral("— rebuild in 4s")));

    clock.advance(4s);
    EXPECT_EQ(feed->topic(), QStringLiteral("db-changes-1"));
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));
    EXPECT_TRUE(logText().contains(QStringLiteral("realtime live (2 tables)")));

    // The fallback outlives stop and start; table-change topics are never reused.
    feed->stop();
    feed->start();
    EXPECT_EQ(feed->topic(), QStringLiteral("db-changes-2"));
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));
}

TEST_F(RealtimeFeedTest, LabScopeListensToTableChangesOfItsTables)
{
    RealtimeFeedOptions options;
    options.labScope = [] { return true; };
    options.tables = [] { return QStringList{QStringLiteral("patients")}; };
    auto feed = feedFor(owner_, clinicId_, options);
    feed->start();
    EXPECT_EQ(feed->topic(), QStringLiteral("db-changes-1"));
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));

    const QString id = newId();
    test::run(
        dentist_.client->from(QStringLiteral("appointments"))
            .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), newId()},
                                              {QStringLiteral("clinic_id"), clinicId_},
                                              {QStringLiteral("patient_id"), id},
                                              {QStringLiteral("start_time"), QStringLiteral("2026-03-01T09:00:00Z")},
                                              {QStringLiteral("end_time"), QStringLiteral("2026-03-01T09:30:00Z")},
                                              {QStringLiteral("operatory_id"), QStringLiteral("op1")},
                                              {QStringLiteral("created_at"), QStringLiteral("2026-03-01T08:00:00Z")}})
                        .toJson(QJsonDocument::Compact)));
    writePatient(id, QStringLiteral("Lab patient"));
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(received_[0].table, QStringLiteral("patients")) << "appointments are not listened to";
    test::run(dentist_.client->from(QStringLiteral("patients")).eq(QStringLiteral("id"), id).remove());
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(received_[1].row, QStringLiteral(R"({"id":"%1","__deleted":true})").arg(id));
}

// A device speaking on the clinic's topic is refused and heard by nobody; a join needs a member's token.
TEST_F(RealtimeFeedTest, OnlyTheServerPublishesOnTheClinicTopic)
{
    auto feed = feedFor(owner_, clinicId_);
    feed->start();
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));

    QWebSocket raw;
    QStringList replies;
    QObject::connect(&raw, &QWebSocket::textMessageReceived, [&](const QString &t) { replies << t; });
    QUrl url(standin_.url());
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/realtime/v1/websocket"));
    url.setQuery(QStringLiteral("apikey=") + standin_.anonKey() + QStringLiteral("&vsn=1.0.0"));
    raw.open(url);
    ASSERT_TRUE(test::waitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, 8000));
    const QString topic = QStringLiteral("realtime:clinic:") + clinicId_;
    auto send = [&](const QJsonObject &frame) { raw.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson())); };
    const QJsonObject config{{QStringLiteral("private"), true}};

    send({{"topic", topic},
          {"event", "phx_join"},
          {"payload", QJsonObject{{"config", config}, {"access_token", standin_.anonKey()}}},
          {"ref", "1"}});
    send({{"topic", topic},
          {"event", "phx_join"},
          {"payload",
           QJsonObject{{"config", QJsonObject{}}, {"access_token", dentist_.client->auth().currentSession()->accessToken}}},
          {"ref", "2"}});
    send({{"topic", topic},
          {"event", "phx_join"},
          {"payload",
           QJsonObject{{"config", config}, {"access_token", dentist_.client->auth().currentSession()->accessToken}}},
          {"ref", "3"}});
    const QJsonObject forged{{"table", "patients"},
                             {"operation", "INSERT"},
                             {"record", QJsonObject{{"id", "forged"}, {"clinic_id", clinicId_}}}};
    send({{"topic", topic},
          {"event", "broadcast"},
          {"payload", QJsonObject{{"type", "broadcast"}, {"event", "INSERT"}, {"payload", forged}}},
          {"ref", "4"}});
    ASSERT_TRUE(test::waitUntil([&] { return replies.size() >= 4; }, 8000));
    auto statusOf = [&](const char *ref) {
        for (const QString &r : replies) {
            const QJsonObject o = QJsonDocument::fromJson(r.toUtf8()).object();
            if (o.value(QStringLiteral("ref")).toString() == QLatin1String(ref))
                return o.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")).toString();
        }
        return QStringLiteral("none");
    };
    EXPECT_EQ(statusOf("1"), QStringLiteral("error")) << "the anon key is no member";
    EXPECT_EQ(statusOf("2"), QStringLiteral("error")) << "a clinic topic is joined only as a private channel";
    EXPECT_EQ(statusOf("3"), QStringLiteral("ok"));
    EXPECT_EQ(statusOf("4"), QStringLiteral("error"));
    test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(received_.empty()) << "a device's broadcast reaches nobody";
}

// Rows reach the handler one at a time in arrival order; one it cannot apply is logged and the next still comes.
TEST_F(RealtimeFeedTest, HandlerFailuresAreLoggedAndOrderIsKept)
{
    Broadcaster<bool> gate;
    std::vector<QString> started;
    std::vector<QString> finished;
    auto feed =
        std::make_unique<RealtimeFeed>(*owner_.client, clinicId_, [&](QString, json::Object row) -> QCoro::Task<> {
            const QString name = row.value(QStringLiteral("name")).toString();
            started.push_back(name);
            if (name == QStringLiteral("slow")) {
                auto opened = firstValue(gate.stream());
                co_await std::move(opened);
            }
            if (name == QStringLiteral("broken"))
                throw StateError(QStringLiteral("row does not fit"));
            finished.push_back(name);
        });
    feed->start();
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));

    writePatient(newId(), QStringLiteral("slow"));
    writePatient(newId(), QStringLiteral("broken"));
    writePatient(newId(), QStringLiteral("last"));
    ASSERT_TRUE(test::waitUntil([&] { return started.size() == 1; }, 8000));
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(started.size(), 1u) << "the next row waits for the slow one";

    gate.add(true);
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 2; }, 8000));
    EXPECT_EQ(started, (std::vector<QString>{QStringLiteral("slow"), QStringLiteral("broken"), QStringLiteral("last")}));
    EXPECT_EQ(finished, (std::vector<QString>{QStringLiteral("slow"), QStringLiteral("last")}));
    EXPECT_TRUE(logText().contains(QStringLiteral("realtime apply failed: Bad state: row does not fit")))
        << logText().toStdString();
    EXPECT_TRUE(feed->live().value());
}

// Answered heartbeats keep the connection; a rebuild's old channel closing behind it schedules nothing.
TEST_F(RealtimeFeedTest, HeartbeatsAndRebuildsKeepTheFeedLive)
{
    FakeClock clock;
    RealtimeFeedOptions options;
    options.clock = &clock;
    auto feed = feedFor(owner_, clinicId_, options);
    std::vector<QString> drops;
    auto sub = feed->dropped().listen([&](const QString &reason) { drops.push_back(reason); });
    feed->start();
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));
    for (int i = 0; i < 3; ++i) {
        clock.advance(25s);
        test::waitUntil([] { return false; }, 150); // the heartbeat's answer comes back
    }
    EXPECT_TRUE(feed->live().value());
    EXPECT_TRUE(drops.empty()) << drops.front().toStdString();

    feed->rebuild();
    EXPECT_TRUE(feed->joining());
    ASSERT_TRUE(test::waitUntil([&] { return feed->live().value(); }, 8000));
    test::waitUntil([] { return false; }, 200);
    clock.advance(10s); // past the join time-out of both channels
    EXPECT_TRUE(feed->live().value());
    EXPECT_TRUE(drops.empty()) << drops.front().toStdString();
    EXPECT_FALSE(feed->retryPending());

    writePatient(newId(), QStringLiteral("After rebuild"));
    ASSERT_TRUE(waitForRows(1));
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(received_.size(), 1u) << "one channel, one delivery";
}

// The server closes a channel whose token has expired; a refreshed token handed over keeps it open.
TEST(RealtimeFeedTokenTest, ARefreshedTokenKeepsTheChannelOpen)
{
    RealtimeFeed::resetProcessStateForTests();
    test::Standin standin({QStringLiteral("--access-ttl"), QStringLiteral("3")});
    auto owner = standin.client();
    auto reception = standin.client();
    auto dentist = standin.client();
    for (auto [who, name] :
         {std::pair{&owner, "owner"}, std::pair{&reception, "reception"}, std::pair{&dentist, "dentist"}})
        test::run(
            who->client->auth().signInWithPassword(QString::fromLatin1(name) + QStringLiteral("@members.orvik.local"),
                                                   standin.demoPassword(QString::fromLatin1(name))));
    const QString clinicId = test::run(owner.client->from(QStringLiteral("clinics")).select().get())
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();

    int ownerRows = 0;
    RealtimeFeed ownerFeed(*owner.client, clinicId, [&](QString, json::Object) -> QCoro::Task<> {
        ++ownerRows;
        co_return;
    });
    FakeClock clock; // the stale feed must not rejoin on its own during the test
    RealtimeFeedOptions staleOptions;
    staleOptions.clock = &clock;
    RealtimeFeed staleFeed(
        *reception.client, clinicId, [](QString, json::Object) -> QCoro::Task<> { co_return; }, staleOptions);
    std::vector<QString> staleDrops;
    auto sub = staleFeed.dropped().listen([&](const QString &r) { staleDrops.push_back(r); });
    ownerFeed.start();
    staleFeed.start();
    ASSERT_TRUE(test::waitUntil([&] { return ownerFeed.live().value() && staleFeed.live().value(); }, 8000));

    test::waitUntil([] { return false; }, 3500); // both join tokens expire
    test::run(owner.client->auth().refreshSession()); // announced as tokenRefreshed: the feed sends it on
    const QJsonObject row = test::withPatientNames(
        {{QStringLiteral("id"), newId()}, {QStringLiteral("clinic_id"), clinicId}, {QStringLiteral("deleted"), false}});
    test::run(dentist.client->from(QStringLiteral("patients")).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));

    ASSERT_TRUE(test::waitUntil([&] { return ownerRows == 1; }, 8000));
    EXPECT_TRUE(ownerFeed.live().value());
    ASSERT_TRUE(test::waitUntil([&] { return !staleDrops.empty(); }, 8000));
    EXPECT_EQ(staleDrops.front(), QStringLiteral("Token has expired"));
    EXPECT_FALSE(staleFeed.live().value());
    EXPECT_TRUE(staleFeed.retryPending());
}

// A server that goes away is a closed channel: live clears, a rebuild is scheduled, the transport stays.
TEST(RealtimeFeedRetryTest, ALostServerIsADropNotARefusedJoin)
{
    RealtimeFeed::resetProcessStateForTests();
    auto standin = std::make_unique<test::Standin>();
    auto owner = standin->client();
    test::run(owner.client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                      standin->demoPassword(QStringLiteral("owner"))));
    const QString clinicId = test::run(owner.client->from(QStringLiteral("clinics")).select().get())
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();
    FakeClock clock;
    RealtimeFeedOptions options;
    options.clock = &clock;
    RealtimeFeed feed(
        *owner.client, clinicId, [](QString, json::Object) -> QCoro::Task<> { co_return; }, options);
    std::vector<QString> drops;
    auto sub = feed.dropped().listen([&](const QString &r) { drops.push_back(r); });
    feed.start();
    ASSERT_TRUE(test::waitUntil([&] { return feed.live().value(); }, 8000));

    standin.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !drops.empty(); }, 8000));
    EXPECT_FALSE(feed.live().value());
    EXPECT_TRUE(feed.retryPending());
    EXPECT_TRUE(logText().contains(QStringLiteral("— rebuild in 2s")));

    clock.advance(2s); // the rebuild finds nothing listening
    ASSERT_TRUE(test::waitUntil([&] { return drops.size() == 2; }, 8000));
    EXPECT_TRUE(logText().contains(QStringLiteral("— rebuild in 4s")));
    EXPECT_EQ(feed.transport(), RealtimeTransport::broadcast);
}

// A feed on the fake clock whose server's address has nothing listening: every connection is refused.
struct RefusedFeed {
    FakeClock clock;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<RealtimeFeed> feed;

    RefusedFeed()
    {
        RealtimeFeed::resetProcessStateForTests();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:%1").arg(port);
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_unique<SupabaseClient>(config);
        RealtimeFeedOptions options;
        options.clock = &clock;
        feed = std::make_unique<RealtimeFeed>(
            *client, QStringLiteral("c1"), [](QString, json::Object) -> QCoro::Task<> { co_return; }, options);
    }
};

// Nothing listens at the server's address: each refused connection is a drop and is announced as unreachable
// once (the socket may report its end before its error).
TEST(RealtimeFeedRetryTest, ARefusedConnectionIsAnnouncedUnreachableOncePerDrop)
{
    RefusedFeed refused;
    RealtimeFeed &feed = *refused.feed;
    FakeClock &clock = refused.clock;
    int drops = 0;
    QStringList unreachable;
    auto dropped = feed.dropped().listen([&](const QString &) { ++drops; });
    auto said = feed.unreachable().listen([&](const QString &reason) { unreachable << reason; });
    feed.start();
    ASSERT_TRUE(test::waitUntil([&] { return drops == 1 && unreachable.size() == 1; }, 8000))
        << drops << " drops, " << unreachable.join(QStringLiteral("; ")).toStdString();
    clock.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return drops == 2 && unreachable.size() == 2; }, 8000))
        << drops << " drops, " << unreachable.join(QStringLiteral("; ")).toStdString();
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(unreachable.size(), 2) << "once per refused connection";
    feed.stop();
}

TEST(RealtimeFeedRetryTest, DropsInARowWaitTwoToSixtySeconds)
{
    RefusedFeed refused;
    RealtimeFeed &feed = *refused.feed;
    FakeClock &clock = refused.clock;
    int drops = 0;
    auto sub = feed.dropped().listen([&](const QString &) { ++drops; });
    feed.start();

    const int expected[] = {2, 4, 8, 16, 32, 60, 60};
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(test::waitUntil([&] { return drops == i + 1; }, 8000)) << "drop " << i + 1;
        EXPECT_TRUE(logText().endsWith(QStringLiteral("— rebuild in %1s").arg(expected[i])))
            << logText().section(QLatin1Char('\n'), -1).toStdString();
        EXPECT_EQ(feed.retryAttempt(), i + 1);
        clock.advance(std::chrono::seconds(expected[i]) - 1ms);
        EXPECT_TRUE(feed.retryPending()) << "not before its delay";
        clock.advance(1ms);
    }
    EXPECT_EQ(feed.transport(), RealtimeTransport::broadcast) << "a connection that never opens is no refused join";
    feed.stop();
    EXPECT_EQ(feed.retryAttempt(), 0);
    EXPECT_FALSE(feed.retryPending());
}

} // namespace
} // namespace orvik
