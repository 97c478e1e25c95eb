#include "data/datasources/remote/json_body.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_fixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device: its own database, engine, session and the patient and family stores, signed in as one demo user.
struct Device {
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<db::AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    ClinicSession session;
    std::shared_ptr<OfflinePatientRepository> patients;
    std::shared_ptr<OfflineFamilyRepository> families;

    Device(test::SyncWorld &w, const QString &user, const QString &file)
    {
        client = user == QStringLiteral("owner") ? w.client : w.clientFor(user);
        db = test::SyncWorld::openDatabase(file);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        session.clinicId = w.clinicId;
        session.userId = client->auth().currentSession()->user.id;
        patients = OfflinePatientRepository::create(db, *engine, session);
        families = OfflineFamilyRepository::create(db, *engine, session);
    }
    ~Device() { test::stopEngine(*engine); }
    // One whole cycle: a cycle a write set off is still running when syncNow returns, so wait it out.
    void sync()
    {
        test::run(engine->syncNow());
        test::run(engine->quiesce());
    }
    std::optional<db::TableRow> patientRow(const QString &id)
    {
        return test::run(db->selectOne(db::patientsTable(), QStringLiteral("id = ?"), {id}));
    }
    std::optional<QString> familyOf(const QString &id)
    {
        const auto row = patientRow(id);
        return row ? row->textOrNull(QStringLiteral("family_id")) : std::nullopt;
    }
};

Patient patientNamed(const QString &id, const QString &first, const QString &last)
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.phoneNumber = QStringLiteral("09121112233");
    p.createdAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    return p;
}

Family familyWithId(const QString &id)
{
    return Family{id, std::nullopt, QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)};
}

} // namespace

TEST(PatientStoresOnTheStandin, AnEditWithoutAFamilyChangeKeepsTheFamilySetOnTheOtherDevice)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Device b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    test::run(
        a.patients->savePatient(patientNamed(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Rahimi"))));
    a.sync();
    b.sync();
    test::run(b.families->saveFamily(familyWithId(QStringLiteral("f1"))));
    ASSERT_TRUE(test::run(b.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f1"), std::nullopt)));
    b.sync();
    ASSERT_EQ(serverRow(w, QStringLiteral("patients"), QStringLiteral("p1")).value(QStringLiteral("family_id")).toString(),
              QStringLiteral("f1"));

    // a has not heard of the family and renames the patient
    Patient renamed = patientNamed(QStringLiteral("p1"), QStringLiteral("Sarah"), QStringLiteral("Rahimi"));
    test::run(a.patients->savePatient(renamed));
    const auto entries =
        test::run(a.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = 'patients'"), {}));
    ASSERT_EQ(entries.size(), 1u);
    const auto payload = json::parse(entries[0].text(QStringLiteral("payload")));
    ASSERT_TRUE(payload && payload->isObject());
    EXPECT_FALSE(payload->toObject().contains(QStringLiteral("family_id")));
    a.sync();

    const QJsonObject server = serverRow(w, QStringLiteral("patients"), QStringLiteral("p1"));
    EXPECT_EQ(server.value(QStringLiteral("first_name")).toString(), QStringLiteral("Sarah"));
    EXPECT_EQ(server.value(QStringLiteral("family_id")).toString(), QStringLiteral("f1"));
    b.sync();
    for (Device *d : {&a, &b}) {
        SCOPED_TRACE(d == &a ? "device a" : "device b");
        EXPECT_EQ(d->patientRow(QStringLiteral("p1"))->text(QStringLiteral("first_name")), QStringLiteral("Sarah"));
        EXPECT_EQ(d->familyOf(QStringLiteral("p1")), QStringLiteral("f1"));
    }
}

TEST(PatientStoresOnTheStandin, AFamilyMoveReachesTheOtherDeviceThroughTheFeed)
{
    test::SyncWorld w;
    RealtimeFeed::resetProcessStateForTests();
    Device a(w, QStringLiteral("owner"), QStringLiteral("a.db"));

    // b listens to the clinic's feed; its cycles run only when asked
    FakeClock clock;
    Broadcaster<QList<ConnectionKind>> network;
    Broadcaster<AppLifecycleState> lifecycle;
    Broadcaster<int> sessionChanges;
    RealtimeSyncPluginOptions options;
    options.clock = &clock;
    auto dentist = w.clientFor(QStringLiteral("dentist"));
    options.client = [dentist]() -> SupabaseClient & { return *dentist; };
    options.useSystemSignals = false;
    options.connectivity = network.stream();
    options.lifecycle = lifecycle.stream();
    options.sessionChanges = sessionChanges.stream();
    options.settleSeat = [](bool) -> QCoro::Task<> { co_return; };
    SyncEngine::pluginFactory = [options](SyncEngine &e) {
        std::vector<std::unique_ptr<SyncEnginePlugin>> out;
        out.push_back(std::make_unique<RealtimeSyncPlugin>(e, options));
        return out;
    };
    Device b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    test::run(a.families->saveFamily(familyWithId(QStringLiteral("f1"))));
    test::run(a.families->saveFamily(familyWithId(QStringLiteral("f2"))));
    test::run(
        a.patients->savePatient(patientNamed(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Rahimi"))));
    ASSERT_TRUE(test::run(a.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f1"), std::nullopt)));
    a.sync();

    test::run(b.engine->start());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const SyncSnapshot s = b.engine->status().value();
            return s.live && s.lastSyncedAt && s.phase == SyncPhase::idle;
        },
        10000));
    ASSERT_EQ(b.familyOf(QStringLiteral("p1")), QStringLiteral("f1"));
    const auto syncedAt = b.engine->status().value().lastSyncedAt;

    ASSERT_TRUE(test::run(a.patients->setFamily(QStringLiteral("p1"), QStringLiteral("f2"), std::nullopt)));
    a.sync();
    ASSERT_TRUE(test::waitUntil([&] { return b.familyOf(QStringLiteral("p1")) == QStringLiteral("f2"); }, 10000));
    EXPECT_EQ(b.patientRow(QStringLiteral("p1"))->text(QStringLiteral("first_name")), QStringLiteral("Sara"));
    EXPECT_EQ(b.engine->status().value().lastSyncedAt, syncedAt) << "the feed brought it, not a cycle of b";
    SyncEngine::pluginFactory = nullptr;
}

TEST(PatientStoresOnTheStandin, APulledRowWithANumericFirstNameIsLoggedAndSkipped)
{
    test::SyncWorld w;
    Device a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    test::run(a.patients->savePatient(
        patientNamed(QStringLiteral("p-num"), QStringLiteral("Sara"), QStringLiteral("Rahimi"))));
    a.sync();

    // another client writes a number where the name goes
    const QJsonObject bad{{QStringLiteral("id"), QStringLiteral("p-num")},
                          {QStringLiteral("first_name"), 7},
                          {QStringLiteral("clinic_id"), w.clinicId}};
    test::run(w.client->from(QStringLiteral("patients")).upsert(QJsonDocument(bad).toJson(QJsonDocument::Compact)));
    a.sync();

    EXPECT_EQ(test::logLinesWith(QStringLiteral("applyRemote failed for patients id=p-num (skipped)")).size(), 1);
    const auto row = a.patientRow(QStringLiteral("p-num"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("first_name")), QStringLiteral("Sara"));
    EXPECT_EQ(row->textOrNull(QStringLiteral("phone_number")), QStringLiteral("09121112233"));
}

TEST(PatientStoresOnTheStandin, ANewPatientOrFamilyWithoutItsRequiredColumnsIsRefusedAndAMergeIsNot)
{
    test::SyncWorld w;
    const auto upsert = [&](const QString &table, const QJsonObject &row) -> QString {
        try {
            test::run(w.client->from(table).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
            return QStringLiteral("stored");
        } catch (const RestException &e) {
            return e.code() + QLatin1Char(' ') + e.message();
        }
    };
    const QJsonObject whole{{QStringLiteral("id"), QStringLiteral("p1")},
                            {QStringLiteral("first_name"), QStringLiteral("Sara")},
                            {QStringLiteral("last_name"), QStringLiteral("Rahimi")},
                            {QStringLiteral("clinic_id"), w.clinicId},
                            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00.000Z")}};
    struct Case {
        const char *name;
        QString table;
        QJsonObject row;
        QString expected;
    };
    QJsonObject noLast = whole;
    noLast.remove(QStringLiteral("last_name"));
    noLast.insert(QStringLiteral("id"), QStringLiteral("p2"));
    QJsonObject nullFirst = whole;
    nullFirst.insert(QStringLiteral("first_name"), QJsonValue::Null);
    nullFirst.insert(QStringLiteral("id"), QStringLiteral("p3"));
    const std::vector<Case> cases{
        {"a whole new patient", QStringLiteral("patients"), whole, QStringLiteral("stored")},
        {"a new patient without a last name", QStringLiteral("patients"), noLast,
         QStringLiteral(
             "23502 null value in column \"last_name\" of relation \"patients\" violates not-null constraint")},
        {"a new patient with a null first name", QStringLiteral("patients"), nullFirst,
         QStringLiteral(
             "23502 null value in column \"first_name\" of relation \"patients\" violates not-null constraint")},
        {"a merge into the stored patient", QStringLiteral("patients"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")},
                     {QStringLiteral("clinic_id"), w.clinicId},
                     {QStringLiteral("deleted"), true}},
         QStringLiteral("stored")},
        {"a new family without created_at", QStringLiteral("families"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("f1")}, {QStringLiteral("clinic_id"), w.clinicId}},
         QStringLiteral(
             "23502 null value in column \"created_at\" of relation \"families\" violates not-null constraint")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upsert(c.table, c.row), c.expected) << c.name;
    EXPECT_EQ(w.serverRows(QStringLiteral("patients")).size(), 1);
    EXPECT_TRUE(serverRow(w, QStringLiteral("patients"), QStringLiteral("p1")).value(QStringLiteral("deleted")).toBool());
    EXPECT_TRUE(w.serverRows(QStringLiteral("families")).isEmpty());
}

// The seat is given as the clinic session holds it; how the session learns the new role is the sync start's part.
TEST(PatientStoresOnTheStandin, ALabSeatHoldsNamesOnlyUntilTheOwnerChangesTheMembersRole)
{
    test::SyncWorld w;
    Device owner(w, QStringLiteral("owner"), QStringLiteral("owner.db"));
    Patient sara = patientNamed(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Rahimi"));
    sara.email = QStringLiteral("sara@example.com");
    test::run(owner.patients->savePatient(sara));
    owner.sync();

    Device lab(w, QStringLiteral("lab"), QStringLiteral("lab.db"));
    lab.session.role = UserRole::lab;
    SyncEngine::labSeatProvider = [&lab] { return lab.session.role == UserRole::lab; };
    test::run(lab.patients->settleForSeat(true));
    lab.sync();
    auto row = lab.patientRow(QStringLiteral("p1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("first_name")), QStringLiteral("Sara"));
    EXPECT_EQ(row->text(QStringLiteral("last_name")), QStringLiteral("Rahimi"));
    EXPECT_TRUE(row->isNull(QStringLiteral("phone_number")));
    EXPECT_TRUE(row->isNull(QStringLiteral("email")));

    const QString memberId = test::run(w.client->from(QStringLiteral("clinic_members"))
                                           .select()
                                           .eq(QStringLiteral("user_id"), lab.session.userId.value_or(QString()))
                                           .get())
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("id"))
                                 .toString();
    ASSERT_FALSE(memberId.isEmpty());
    test::run(
        w.client->invoke(QStringLiteral("manage-member"),
                         jsonBodyOf(QStringLiteral("action"), QStringLiteral("set_role"), QStringLiteral("member_id"),
                                    memberId, QStringLiteral("role"), QStringLiteral("dentist"))));
    lab.session.role = UserRole::dentist; // the membership row the session adopts
    test::run(lab.patients->settleForSeat(false));
    lab.sync();
    row = lab.patientRow(QStringLiteral("p1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textOrNull(QStringLiteral("phone_number")), QStringLiteral("09121112233"));
    EXPECT_EQ(row->textOrNull(QStringLiteral("email")), QStringLiteral("sara@example.com"));
    SyncEngine::resetProvidersForTests();
}
