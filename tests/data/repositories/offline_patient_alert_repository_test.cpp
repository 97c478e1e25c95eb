#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/repositories/patient_record_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC);

PatientAlert alert(const QString &id, const QString &severity, int secondsLater,
                   const QString &patient = QStringLiteral("p1"))
{
    PatientAlert a;
    a.id = id;
    a.patientId = patient;
    a.label = QStringLiteral("label ") + id;
    a.severity = severity;
    a.createdAt = kAt.addSecs(secondsLater);
    return a;
}

QStringList idsOf(const QList<PatientAlert> &alerts)
{
    QStringList out;
    for (const auto &a : alerts)
        out << a.id;
    return out;
}

} // namespace

TEST(OfflinePatientAlertRepository, MostSevereFirstThenNewest)
{
    test::PatientRecordWorld w;
    for (const auto &a : {alert(QStringLiteral("info-oldest"), QStringLiteral("info"), 0),
                          alert(QStringLiteral("critical-older"), QStringLiteral("critical"), 10),
                          alert(QStringLiteral("warning"), QStringLiteral("warning"), 20),
                          alert(QStringLiteral("critical-newest"), QStringLiteral("critical"), 30),
                          // ranks are exact: these count as "info"
                          alert(QStringLiteral("Critical-capital"), QStringLiteral("Critical"), 40),
                          alert(QStringLiteral("empty"), QString(), 5),
                          // never listed
                          alert(QStringLiteral("other-patient"), QStringLiteral("critical"), 50, QStringLiteral("p2")),
                          alert(QStringLiteral("deleted"), QStringLiteral("critical"), 60)})
        test::run(w.alerts->saveAlert(a));
    test::run(w.alerts->deleteAlert(QStringLiteral("deleted")));

    EXPECT_EQ(idsOf(test::run(w.alerts->getAlertsForPatient(QStringLiteral("p1")))),
              (QStringList{QStringLiteral("critical-newest"), QStringLiteral("critical-older"), QStringLiteral("warning"),
                           QStringLiteral("Critical-capital"), QStringLiteral("empty"), QStringLiteral("info-oldest")}));
    EXPECT_TRUE(test::run(w.alerts->getAlertsForPatient(QStringLiteral("nobody"))).isEmpty());
}

TEST(OfflinePatientAlertRepository, SaveSendsTheValuesWrittenAndDeleteTheStoredRow)
{
    test::PatientRecordWorld w;
    test::run(w.alerts->saveAlert(alert(QStringLiteral("a1"), QStringLiteral("critical"), 0)));
    // the row moved to another clinic behind the store: a delete sends the row's own clinic
    w.exec(QStringLiteral("UPDATE patient_alerts SET clinic_id = 'c9' WHERE id = 'a1'"), {},
           QStringLiteral("patient_alerts"));
    test::run(w.alerts->deleteAlert(QStringLiteral("a1")));
    test::run(w.alerts->deleteAlert(QStringLiteral("a1"))); // stamped and queued again
    test::run(w.alerts->deleteAlert(QStringLiteral("missing")));

    const QString saved = QStringLiteral(R"({"id":"a1","patient_id":"p1","label":"label a1","severity":"critical",)"
                                         R"("created_at":"2026-03-01T08:00:00.250Z","clinic_id":"c1","deleted":false})");
    const QString deleted = QStringLiteral(R"({"id":"a1","patient_id":"p1","label":"label a1","severity":"critical",)"
                                           R"("created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c9","deleted":true})");
    EXPECT_EQ(w.payloads(QStringLiteral("patient_alerts")), (QStringList{saved, deleted, deleted}));

    // a save stamps in full precision, a delete as the row keeps it
    const auto queued = w.queued(QStringLiteral("patient_alerts"));
    const QString deleteStamp = queued[1].value(QStringLiteral("updated_at")).toString();
    EXPECT_TRUE(deleteStamp.endsWith(QStringLiteral(".000Z"))) << deleteStamp.toStdString();
    EXPECT_EQ(deleteStamp,
              SyncDate::toIso(
                  w.rowOf(db::patientAlertsTable(), QStringLiteral("a1"))->dateTime(QStringLiteral("updated_at"))));

    // saving the deleted alert again brings it back with its own creation time
    test::run(w.alerts->saveAlert(alert(QStringLiteral("a1"), QStringLiteral("warning"), 0)));
    const auto back = test::run(w.alerts->getAlertsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].severity, QStringLiteral("warning"));
    EXPECT_EQ(back[0].createdAt.toSecsSinceEpoch(), kAt.toSecsSinceEpoch());
    EXPECT_EQ(w.queued(QStringLiteral("patient_alerts")).back().value(QStringLiteral("deleted")).toBool(), false);
}

TEST(OfflinePatientAlertRepository, RefusedWritesChangeNothing)
{
    test::PatientRecordWorld w;
    test::run(w.alerts->saveAlert(alert(QStringLiteral("a1"), QStringLiteral("critical"), 0)));
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.alerts->saveAlert(alert(QStringLiteral("a2"), QStringLiteral("info"), 0))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.alerts->deleteAlert(QStringLiteral("a1"))), WriteBlockedException);
    SyncEngine::deviceGateDeniesWrites = [] { return false; };
    EXPECT_EQ(idsOf(test::run(w.alerts->getAlertsForPatient(QStringLiteral("p1")))), QStringList{QStringLiteral("a1")});
    EXPECT_EQ(w.payloads(QStringLiteral("patient_alerts")).size(), 1);
}

TEST(OfflinePatientAlertRepository, PulledRowsTakeTheirDefaults)
{
    test::PatientRecordWorld w;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(
        w.alerts->applyRemote(QJsonObject{{"id", "r1"}, {"patient_id", "p1"}, {"updated_at", "2026-01-01T10:00:00Z"}}));
    const auto r = w.rowOf(db::patientAlertsTable(), QStringLiteral("r1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(QStringLiteral("severity")), QStringLiteral("warning"));
    EXPECT_EQ(r->text(QStringLiteral("label")), QString());
    EXPECT_EQ(r->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_GE(r->dateTime(QStringLiteral("created_at")), before);
    EXPECT_FALSE(r->boolean(QStringLiteral("deleted")));

    // a pending local change wins; a type error leaves the row as it was
    test::run(w.alerts->saveAlert(alert(QStringLiteral("a1"), QStringLiteral("critical"), 0)));
    test::run(w.alerts->applyRemote(QJsonObject{{"id", "a1"}, {"__deleted", true}}));
    EXPECT_TRUE(w.rowOf(db::patientAlertsTable(), QStringLiteral("a1")));
    EXPECT_ANY_THROW(test::run(w.alerts->applyRemote(QJsonObject{{"id", "r1"}, {"severity", 2}})));
    EXPECT_EQ(w.rowOf(db::patientAlertsTable(), QStringLiteral("r1"))->text(QStringLiteral("severity")),
              QStringLiteral("warning"));
    EXPECT_EQ(w.payloads(QStringLiteral("patient_alerts")).size(), 1); // pulls queue nothing
}
