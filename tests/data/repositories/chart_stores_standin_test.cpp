#include "data/repositories/offline_clinical_note_repository.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_perio_exam_repository.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/radiographs_table.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"
#include "domain/chart/perio_refusal.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One client: its own database, engine, session and chart stores, signed in as one demo user.
struct Client : test::StandinDevice {
    std::shared_ptr<OfflineRadiographRepository> films;
    std::shared_ptr<OfflineClinicalRecordRepository> records;
    std::shared_ptr<OfflineClinicalNoteRepository> notes;
    std::shared_ptr<OfflinePerioExamRepository> perio;

    Client(test::SyncWorld &w, const QString &user, const QString &file) : StandinDevice(w, user, file)
    {
        films = OfflineRadiographRepository::create(db, *engine, session);
        records = OfflineClinicalRecordRepository::create(db, *engine, session);
        notes = OfflineClinicalNoteRepository::create(db, *engine, session);
        perio = OfflinePerioExamRepository::create(db, *engine, session);
    }
};

} // namespace

TEST(ChartStoresOnTheStandin, AMoveSurvivesAnUnsentNoteEditOfTheOtherClient)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    Radiograph film;
    film.id = QStringLiteral("f1");
    film.patientId = QStringLiteral("p1");
    film.source = QStringLiteral("capture");
    film.captureDate = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
    film.localPath = QStringLiteral("/a/f1.png");
    test::run(a.films->saveRadiograph(film));
    a.sync();
    b.sync();
    ASSERT_TRUE(b.row(db::radiographsTable(), QStringLiteral("f1")));
    EXPECT_TRUE(b.row(db::radiographsTable(), QStringLiteral("f1"))->isNull(QStringLiteral("local_path")));

    b.holdPushes = true;
    ASSERT_TRUE(test::run(b.films->saveNote(QStringLiteral("f1"), QStringLiteral("distal caries")))); // unsent
    test::run(a.films->movePatient(QStringLiteral("f1"), QStringLiteral("p2")));
    a.sync();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            a.sync();
            return test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1")).value(QStringLiteral("patient_id"))
                == QStringLiteral("p2");
        },
        10000));
    // the clinic's feed brings the move to b while its note edit waits
    test::run(b.engine->handler(QStringLiteral("radiographs"))
                  ->applyRemote(test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1"))));
    EXPECT_EQ(b.row(db::radiographsTable(), QStringLiteral("f1"))->text(QStringLiteral("patient_id")),
              QStringLiteral("p2"));
    b.holdPushes = false;
    b.sync();
    a.sync();

    const QJsonObject server = test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1"));
    EXPECT_EQ(server.value(QStringLiteral("patient_id")).toString(), QStringLiteral("p2"));
    EXPECT_EQ(server.value(QStringLiteral("note")).toString(), QStringLiteral("distal caries"));
    EXPECT_FALSE(server.contains(QStringLiteral("local_path")));
    for (Client *c : {&a, &b}) {
        SCOPED_TRACE(c == &a ? "client a" : "client b");
        const auto r = c->row(db::radiographsTable(), QStringLiteral("f1"));
        EXPECT_EQ(r->text(QStringLiteral("patient_id")), QStringLiteral("p2"));
        EXPECT_EQ(r->text(QStringLiteral("note")), QStringLiteral("distal caries"));
    }
    EXPECT_EQ(a.row(db::radiographsTable(), QStringLiteral("f1"))->text(QStringLiteral("local_path")),
              QStringLiteral("/a/f1.png"));
}

TEST(ChartStoresOnTheStandin, AuthorsTravelFromTheServerAndOneToothIsOneRow)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    ClinicalRecord record;
    record.id = QStringLiteral("r1");
    record.patientId = QStringLiteral("p1");
    record.toothNumber = 46;
    record.surfaceId = QStringLiteral("O");
    record.conditionCode = QStringLiteral("CARIES");
    record.status = QStringLiteral("EXISTING");
    record.dateRecorded = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
    test::run(a.records->saveRecord(record));
    ClinicalNote note{QStringLiteral("n1"),
                      QStringLiteral("p1"),
                      QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC),
                      QStringLiteral("s"),
                      QString(),
                      QString(),
                      QString(),
                      std::nullopt};
    test::run(a.notes->saveNote(note));
    const PerioExam exam{QStringLiteral("e1"), QStringLiteral("p1"), QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC),
                         std::nullopt, std::nullopt};
    test::run(a.perio->saveExam(exam));
    a.sync();
    b.sync();

    const QString author = a.session.userId.value_or(QString());
    EXPECT_EQ(test::serverRow(w, QStringLiteral("clinical_records"), QStringLiteral("r1"))
                  .value(QStringLiteral("created_by"))
                  .toString(),
              author);
    a.sync(); // the echo of its own rows keeps the author
    for (Client *c : {&a, &b}) {
        EXPECT_EQ(c->row(db::clinicalRecordsTable(), QStringLiteral("r1"))->text(QStringLiteral("created_by")), author);
        EXPECT_EQ(test::run(c->notes->getNotesForPatient(QStringLiteral("p1"))).value(0).createdBy, author);
        EXPECT_EQ(test::run(c->perio->getExamsForPatient(QStringLiteral("p1"))).value(0).createdBy, author);
    }

    // both chart tooth 16 of the exam under the shared id
    for (Client *c : {&a, &b}) {
        PerioMeasurement m;
        m.id = perioMeasurementId(QStringLiteral("e1"), 16);
        m.examId = QStringLiteral("e1");
        m.toothNumber = 16;
        m.probingDepths = {c == &a ? 3 : 4, 2, 2, 2, 2, 2};
        m.bleedingSites = QList<bool>(6, false);
        m.suppurationSites = QList<bool>(6, false);
        m.recessionSites = QList<int>(6, 0);
        test::run(c->perio->saveMeasurement(m));
    }
    for (int round = 0; round < 3; ++round) {
        a.sync();
        b.sync();
    }
    const auto teethA = test::run(a.perio->getMeasurementsForExam(QStringLiteral("e1")));
    const auto teethB = test::run(b.perio->getMeasurementsForExam(QStringLiteral("e1")));
    ASSERT_EQ(teethA.size(), 1);
    ASSERT_EQ(teethB.size(), 1);
    EXPECT_EQ(teethA[0].id, teethB[0].id);
    EXPECT_EQ(teethA[0].probingDepths, teethB[0].probingDepths) << "both clients hold the values the server kept";
    for (const auto &v : w.serverRows(QStringLiteral("perio_measurements"))) {
        if (v.toObject().value(QStringLiteral("id")).toString() == teethA[0].id) {
            EXPECT_EQ(v.toObject().value(QStringLiteral("probing_depths_json")).toString(),
                      QStringLiteral("[%1,2,2,2,2,2]").arg(teethA[0].probingDepths.value(0)));
        }
    }
    int rows = 0;
    for (const auto &v : w.serverRows(QStringLiteral("perio_measurements")))
        rows += v.toObject().value(QStringLiteral("exam_id")).toString() == QStringLiteral("e1") ? 1 : 0;
    EXPECT_EQ(rows, 1);
}

TEST(ChartStoresOnTheStandin, AMoveSurvivesANoteEditPushedBeforeTheMoveReachedTheOtherClient)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::dentist, false, true);
    Client a(w, QStringLiteral("owner"), QStringLiteral("a.db"));
    Client b(w, QStringLiteral("dentist"), QStringLiteral("b.db"));

    Radiograph film;
    film.id = QStringLiteral("f1");
    film.patientId = QStringLiteral("p1");
    film.source = QStringLiteral("capture");
    film.captureDate = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
    test::run(a.films->saveRadiograph(film));
    a.sync();
    b.sync();

    b.holdPushes = true;
    ASSERT_TRUE(test::run(b.films->saveNote(QStringLiteral("f1"), QStringLiteral("distal caries"))));
    test::run(a.films->movePatient(QStringLiteral("f1"), QStringLiteral("p2")));
    a.sync();
    ASSERT_EQ(test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1"))
                  .value(QStringLiteral("patient_id"))
                  .toString(),
              QStringLiteral("p2"));
    // b sends its note edit, which still names p1, before it has heard of the move
    b.holdPushes = false;
    b.sync();
    ASSERT_EQ(test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1"))
                  .value(QStringLiteral("patient_id"))
                  .toString(),
              QStringLiteral("p1"));
    for (int round = 0; round < 2; ++round) {
        a.sync();
        b.sync();
    }

    const QJsonObject server = test::serverRow(w, QStringLiteral("radiographs"), QStringLiteral("f1"));
    EXPECT_EQ(server.value(QStringLiteral("patient_id")).toString(), QStringLiteral("p2"));
    EXPECT_EQ(server.value(QStringLiteral("note")).toString(), QStringLiteral("distal caries"));
    for (Client *c : {&a, &b}) {
        SCOPED_TRACE(c == &a ? "client a" : "client b");
        const auto r = c->row(db::radiographsTable(), QStringLiteral("f1"));
        EXPECT_EQ(r->text(QStringLiteral("patient_id")), QStringLiteral("p2"));
        EXPECT_EQ(r->text(QStringLiteral("note")), QStringLiteral("distal caries"));
        EXPECT_TRUE(
            test::run(c->db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = 'radiographs'"), {})).empty());
    }
}
