#include "chart_store_fixture.h"

#include "core/errors/refusals.h"
#include "data/local/tables/clinical_notes_table.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/local/tables/perio_exams_table.h"
#include "data/local/tables/perio_measurements_table.h"
#include "data/repositories/offline_clinical_note_repository.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_perio_exam_repository.h"
#include "domain/chart/perio_refusal.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct GateWorld : test::ChartStoreWorld {
    std::shared_ptr<OfflineClinicalRecordRepository> records = OfflineClinicalRecordRepository::create(db, *engine);
    std::shared_ptr<OfflineClinicalNoteRepository> notes = OfflineClinicalNoteRepository::create(db, *engine);
    std::shared_ptr<OfflinePerioExamRepository> perio = OfflinePerioExamRepository::create(db, *engine);

    explicit GateWorld(const QString &file = QStringLiteral("gate.db")) : test::ChartStoreWorld(file)
    {
        bookAppointment(QStringLiteral("a1"), QStringLiteral("p-in"), QStringLiteral("doc-b"));
        bookAppointment(QStringLiteral("a2"), QStringLiteral("p-in"), QStringLiteral("doc-a"), true); // deleted counts
        bookAppointment(QStringLiteral("a3"), QStringLiteral("p-out"), QStringLiteral("doc-b"));
        for (const char *p : {"p-in", "p-out", "p-none"}) {
            const QString patient = QString::fromLatin1(p);
            test::run(records->saveRecord(record(patient)));
            test::run(notes->saveNote(note(patient)));
            test::run(perio->saveExam(exam(patient)));
            test::run(perio->saveMeasurement(measurement(patient)));
        }
    }

    static ClinicalRecord record(const QString &patient, const QString &id = {})
    {
        ClinicalRecord r;
        r.id = id.isEmpty() ? QStringLiteral("r-") + patient : id;
        r.patientId = patient;
        r.toothNumber = 16;
        r.surfaceId = QStringLiteral("O");
        r.conditionCode = QStringLiteral("CARIES");
        r.status = QStringLiteral("EXISTING");
        r.dateRecorded = QDateTime::fromSecsSinceEpoch(1767225600);
        return r;
    }
    static ClinicalNote note(const QString &patient, const QString &id = {})
    {
        ClinicalNote n;
        n.id = id.isEmpty() ? QStringLiteral("n-") + patient : id;
        n.patientId = patient;
        n.date = QDateTime::fromSecsSinceEpoch(1767225600);
        n.subjective = QStringLiteral("pain");
        return n;
    }
    static PerioExam exam(const QString &patient, const QString &id = {})
    {
        return PerioExam{id.isEmpty() ? QStringLiteral("e-") + patient : id, patient,
                         QDateTime::fromSecsSinceEpoch(1767225600), std::nullopt, std::nullopt};
    }
    static PerioMeasurement measurement(const QString &patient, const QString &examPatient = {})
    {
        PerioMeasurement m;
        m.id = QStringLiteral("m-") + patient;
        m.examId = QStringLiteral("e-") + (examPatient.isEmpty() ? patient : examPatient);
        m.toothNumber = 16;
        m.probingDepths = {3, 2, 3, 4, 2, 3};
        m.bleedingSites = {false, false, true, false, false, false};
        m.suppurationSites = QList<bool>(6, false);
        m.recessionSites = QList<int>(6, 0);
        return m;
    }

    QStringList state()
    {
        return dump(db::clinicalRecordsTable()) + dump(db::clinicalNotesTable()) + dump(db::perioExamsTable())
            + dump(db::perioMeasurementsTable()) + dump(db::outboxEntriesTable());
    }
};

// "ok", or the refusal's type and text.
QString outcome(QCoro::Task<> task)
{
    try {
        test::run(std::move(task));
        return QStringLiteral("ok");
    } catch (const DoctorScopeRefused &e) {
        return QStringLiteral("scope");
    } catch (const ChartWriteRefused &e) {
        return e.reason() == ChartWriteRefusal::noPermission ? QStringLiteral("noPermission") : e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

using Write = std::function<QCoro::Task<>(GateWorld &, const QString &patient)>;
struct NamedWrite {
    const char *name;
    Write run;
};

const std::vector<NamedWrite> &writes()
{
    static const std::vector<NamedWrite> all{
        {"record save", [](GateWorld &w, const QString &p) { return w.records->saveRecord(GateWorld::record(p)); }},
        {"record delete",
         [](GateWorld &w, const QString &p) { return w.records->deleteRecord(QStringLiteral("r-") + p); }},
        {"note save", [](GateWorld &w, const QString &p) { return w.notes->saveNote(GateWorld::note(p)); }},
        {"note delete", [](GateWorld &w, const QString &p) { return w.notes->deleteNote(QStringLiteral("n-") + p); }},
        {"exam save", [](GateWorld &w, const QString &p) { return w.perio->saveExam(GateWorld::exam(p)); }},
        {"measurement save",
         [](GateWorld &w, const QString &p) { return w.perio->saveMeasurement(GateWorld::measurement(p)); }},
        {"measurement delete",
         [](GateWorld &w, const QString &p) { return w.perio->deleteMeasurement(QStringLiteral("m-") + p); }},
        {"exam delete", [](GateWorld &w, const QString &p) { return w.perio->deleteExam(QStringLiteral("e-") + p); }},
        {"exam restore",
         [](GateWorld &w, const QString &p) {
             return w.perio->restoreExam(QStringLiteral("e-") + p, {QStringLiteral("m-") + p});
         }},
    };
    return all;
}

MemberFacts receptionist()
{
    return test::memberOf(UserRole::receptionist);
}

} // namespace

TEST(ChartWriteGate, MembersTimesWrites)
{
    struct Case {
        const char *name;
        MemberFacts member;
        const char *patient;
        const char *expected;
    };
    const std::vector<Case> cases{
        {"without the chart right", receptionist(), "p-in", "noPermission"},
        {"not narrowed", test::memberOf(UserRole::dentist, false, true), "p-out", "ok"},
        {"narrowed, patient in scope (a deleted booking counts)", test::linkedAssistant(), "p-in", "ok"},
        {"narrowed, patient outside the scope", test::linkedAssistant(), "p-out", "scope"},
        {"narrowed, patient without appointments", test::linkedAssistant(), "p-none", "scope"},
        {"narrowed, unknown ids and patient", test::linkedAssistant(), "p-unknown", "ok"},
    };
    int n = 0;
    for (const auto &c : cases) {
        GateWorld w(QStringLiteral("gate%1.db").arg(++n));
        w.signInAs(c.member);
        for (const auto &write : writes()) {
            SCOPED_TRACE(std::string(c.name) + " / " + write.name);
            if (QLatin1String(c.patient) == QLatin1String("p-unknown")
                && QString::fromLatin1(write.name).contains(QStringLiteral("save")))
                continue; // a save always names its patient
            const QStringList before = w.state();
            const QString got = outcome(write.run(w, QString::fromLatin1(c.patient)));
            EXPECT_EQ(got, QString::fromLatin1(c.expected));
            if (got != QStringLiteral("ok")) {
                EXPECT_EQ(w.state(), before);
            }
        }
    }
}

TEST(ChartWriteGate, RefusesMovingARowOutOfAChartOutsideTheScope)
{
    GateWorld w;
    w.signInAs(test::linkedAssistant());
    const QStringList before = w.state();
    // the stored rows belong to p-out; the writes name p-in
    EXPECT_EQ(outcome(w.records->saveRecord(GateWorld::record(QStringLiteral("p-in"), QStringLiteral("r-p-out")))),
              QStringLiteral("scope"));
    EXPECT_EQ(outcome(w.notes->saveNote(GateWorld::note(QStringLiteral("p-in"), QStringLiteral("n-p-out")))),
              QStringLiteral("scope"));
    EXPECT_EQ(outcome(w.perio->saveExam(GateWorld::exam(QStringLiteral("p-in"), QStringLiteral("e-p-out")))),
              QStringLiteral("scope"));
    // the measurement of p-out's exam written into p-in's exam
    EXPECT_EQ(outcome(w.perio->saveMeasurement(GateWorld::measurement(QStringLiteral("p-out"), QStringLiteral("p-in")))),
              QStringLiteral("scope"));
    EXPECT_EQ(w.state(), before);
}

TEST(ChartWriteGate, AFailingScopeLookupIsLoggedAndRefuses)
{
    GateWorld w;
    test::run(w.db->execute(QStringLiteral("DROP TABLE appointments"), {}, {QStringLiteral("appointments")}));
    w.signInAs(test::memberOf(UserRole::dentist, false, true));
    EXPECT_EQ(outcome(w.records->saveRecord(GateWorld::record(QStringLiteral("p-in")))), QStringLiteral("ok"))
        << "a member who is not narrowed is never asked for the patient";
    w.signInAs(test::linkedAssistant());
    const QStringList before = w.state();
    EXPECT_EQ(outcome(w.notes->saveNote(GateWorld::note(QStringLiteral("p-in")))), QStringLiteral("scope"));
    EXPECT_EQ(w.state(), before);
    const auto lines = test::logLinesWith(QStringLiteral("scope check failed: "));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("DoctorScope"))) << lines.last().toStdString();
}

TEST(ChartWriteGate, GateRefusalWinsOverAGoneExamAndRefusalsCompareByReason)
{
    GateWorld w;
    w.signInAs(receptionist());
    PerioMeasurement orphan = GateWorld::measurement(QStringLiteral("p-x"));
    EXPECT_EQ(outcome(w.perio->saveMeasurement(orphan)), QStringLiteral("noPermission"));

    EXPECT_TRUE(ChartWriteRefused(ChartWriteRefusal::noPermission) == DoctorScopeRefused());
    EXPECT_FALSE(ChartWriteRefused(ChartWriteRefusal::history) == DoctorScopeRefused());
    EXPECT_EQ(PerioWriteRefused(PerioWriteRefusal::examGone).message(), QStringLiteral("PerioWriteRefused: examGone"));
    EXPECT_TRUE(PerioWriteRefused(PerioWriteRefusal::examGone) == PerioWriteRefused(PerioWriteRefusal::examGone));
    EXPECT_FALSE(PerioWriteRefused(PerioWriteRefusal::examGone) == PerioWriteRefused(PerioWriteRefusal::notAuthor));
}
