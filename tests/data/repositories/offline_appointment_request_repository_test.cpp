#include "core/errors/refusals.h"
#include "schedule_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kCreated(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);

AppointmentRequest request(const QString &id, const QString &patientId, int ageDays = 0,
                           const QString &priority = QStringLiteral("normal"))
{
    AppointmentRequest r;
    r.id = id;
    r.patientId = patientId;
    r.reason = QStringLiteral("toothache");
    r.preferredWindow = QStringLiteral("morning");
    r.priority = priority;
    r.status = QStringLiteral("waiting");
    r.source = QStringLiteral("staff");
    r.createdAt = kCreated.addDays(-ageDays);
    return r;
}

QStringList idsOf(const QList<AppointmentRequest> &list)
{
    QStringList out;
    for (const auto &r : list)
        out << r.id;
    return out;
}

} // namespace

TEST(OfflineAppointmentRequestRepository, ListsUrgentFirstThenOldestAndLeavesOutPatientsNoLongerSeen)
{
    test::ScheduleStoreWorld w;
    w.seedPatient(QStringLiteral("active"), QStringLiteral("active"));
    w.seedPatient(QStringLiteral("blank"), QString());
    w.seedPatient(QStringLiteral("inactive"), QStringLiteral("Inactive"));
    w.seedPatient(QStringLiteral("archived"), QStringLiteral(" ARCHIVED "));
    w.seedPatient(QStringLiteral("non"), QStringLiteral("non-patient"));
    w.seedPatient(QStringLiteral("gone"), QStringLiteral("active"), true);
    const std::vector<AppointmentRequest> all{
        request(QStringLiteral("young-urgent"), QStringLiteral("active"), 1, QStringLiteral("urgent")),
        request(QStringLiteral("old-normal"), QStringLiteral("blank"), 30),
        request(QStringLiteral("old-urgent"), QStringLiteral("inactive"), 5, QStringLiteral("urgent")),
        request(QStringLiteral("loud"), QStringLiteral("active"), 40, QStringLiteral("URGENT")), // not exactly urgent
        request(QStringLiteral("no-record"), QString(), 2),
        request(QStringLiteral("missing-patient"), QStringLiteral("ghost"), 3),
        request(QStringLiteral("archived"), QStringLiteral("archived"), 50, QStringLiteral("urgent")),
        request(QStringLiteral("non"), QStringLiteral("non"), 50),
        request(QStringLiteral("gone"), QStringLiteral("gone"), 50),
    };
    for (const auto &r : all)
        ASSERT_TRUE(test::run(w.requests->saveRequest(r)));
    ASSERT_TRUE(test::run(w.requests->setStatus(QStringLiteral("old-normal"), QStringLiteral("scheduled"))));

    const auto listed = test::run(w.requests->getRequests());
    EXPECT_EQ(idsOf(listed),
              (QStringList{"old-urgent", "young-urgent", "loud", "old-normal", "missing-patient", "no-record"}));
    EXPECT_EQ(idsOf(test::run(w.requests->getRequests(true))),
              (QStringList{"old-urgent", "young-urgent", "loud", "missing-patient", "no-record"}));
    EXPECT_EQ(listed[0].patient->status, QStringLiteral("Inactive")); // as stored
    EXPECT_FALSE(listed[4].patient);
    EXPECT_FALSE(listed[5].patient);
    EXPECT_TRUE(test::run(w.requests->getRequest(QStringLiteral("young-urgent"))));
    EXPECT_FALSE(test::run(w.requests->getRequest(QStringLiteral("archived"))));
    EXPECT_FALSE(test::run(w.requests->getRequest(QStringLiteral("gone"))));
}

TEST(OfflineAppointmentRequestRepository, PayloadsOfEachWrite)
{
    test::ScheduleStoreWorld w;
    AppointmentRequest r = request(QStringLiteral("q1"), QString());
    r.contactName = QStringLiteral("Reza");
    r.contactInfo = QStringLiteral("0912");
    r.preferredDate = QDateTime(QDate(2026, 2, 10), QTime(0, 0), Qt::UTC);
    ASSERT_TRUE(test::run(w.requests->saveRequest(r)));
    EXPECT_EQ(
        w.payloads(QStringLiteral("appointment_requests")),
        QStringList{QStringLiteral(
            R"({"id":"q1","patient_id":null,"reason":"toothache","preferred_date":"2026-02-10T00:00:00.000Z","preferred_window":"morning","priority":"normal","notes":"","status":"waiting","source":"staff","contact_name":"Reza","contact_info":"0912","created_at":"2026-02-01T08:00:00.000Z","clinic_id":"c1","deleted":false})")});
    EXPECT_EQ(w.row(db::appointmentRequestsTable(), QStringLiteral("q1"))->text(QStringLiteral("patient_id")), QString());

    // while the creating entry waits (parked too) the whole row goes again, with the new status
    w.setAttempts(QStringLiteral("appointment_requests"), SyncEngine::kParkedAt);
    ASSERT_TRUE(test::run(w.requests->setStatus(QStringLiteral("q1"), QStringLiteral("scheduled"))));
    const json::Object whole = w.lastPayload(QStringLiteral("appointment_requests"));
    EXPECT_EQ(whole.keys().size(), 15);
    EXPECT_EQ(whole.value(QStringLiteral("status")).toString(), QStringLiteral("scheduled"));
    EXPECT_TRUE(whole.value(QStringLiteral("patient_id")).isNull());

    w.clearOutbox();
    AppointmentRequest edited = r;
    edited.status = QStringLiteral("cancelled"); // a save leaves the status alone
    edited.contactName = QStringLiteral("someone else");
    // each column write with nothing else of the request queued
    QList<QStringList> keys;
    const auto sent = [&] {
        keys += w.payloadKeys(QStringLiteral("appointment_requests"));
        w.clearOutbox();
    };
    ASSERT_TRUE(test::run(w.requests->saveRequest(edited)));
    sent();
    ASSERT_TRUE(test::run(w.requests->setStatus(QStringLiteral("q1"), QStringLiteral("waiting"))));
    sent();
    test::run(w.requests->deleteRequest(QStringLiteral("q1")));
    sent();
    test::run(w.requests->restoreRequest(QStringLiteral("q1")));
    test::run(w.requests->restoreRequest(QStringLiteral("q1"))); // live: nothing
    sent();
    test::run(w.requests->deleteRequest(QStringLiteral("nobody")));
    test::run(w.requests->deleteRequest(QStringLiteral("nobody"))); // twice, queued twice
    sent();
    EXPECT_EQ(keys,
              (QList<QStringList>{{"id", "patient_id", "reason", "preferred_date", "preferred_window", "priority",
                                   "notes", "clinic_id", "updated_at"},
                                  {"id", "status", "clinic_id", "updated_at"},
                                  {"id", "clinic_id", "updated_at", "deleted"},
                                  {"id", "deleted", "clinic_id", "updated_at"},
                                  {"id", "clinic_id", "updated_at", "deleted"},
                                  {"id", "clinic_id", "updated_at", "deleted"}}));
    // with an entry still queued a status change sends the whole row; a deletion never does
    ASSERT_TRUE(test::run(w.requests->saveRequest(edited)));
    ASSERT_TRUE(test::run(w.requests->setStatus(QStringLiteral("q1"), QStringLiteral("waiting"))));
    test::run(w.requests->deleteRequest(QStringLiteral("q1")));
    test::run(w.requests->restoreRequest(QStringLiteral("q1")));
    const QList<QStringList> waiting = w.payloadKeys(QStringLiteral("appointment_requests"));
    ASSERT_EQ(waiting.size(), 4);
    EXPECT_EQ(waiting[1].size(), 15);
    EXPECT_EQ(waiting[2].size(), 4);
    EXPECT_EQ(waiting[3].size(), 15);
    const auto row = w.row(db::appointmentRequestsTable(), QStringLiteral("q1"));
    EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("waiting"));
    EXPECT_EQ(row->text(QStringLiteral("contact_name")), QStringLiteral("Reza"));
    EXPECT_FALSE(row->boolean(QStringLiteral("deleted")));

    // a deleted request is not revived by a save; a missing one has no status to set
    test::run(w.requests->deleteRequest(QStringLiteral("q1")));
    const int queued = w.outboxCount();
    EXPECT_FALSE(test::run(w.requests->saveRequest(r)));
    EXPECT_FALSE(test::run(w.requests->setStatus(QStringLiteral("q1"), QStringLiteral("scheduled"))));
    EXPECT_FALSE(test::run(w.requests->setStatus(QStringLiteral("nobody"), QStringLiteral("scheduled"))));
    EXPECT_EQ(w.outboxCount(), queued);
}

TEST(OfflineAppointmentRequestRepository, ANewRequestIsStampedByASecondClockReading)
{
    test::ScheduleStoreWorld w;
    ASSERT_TRUE(test::run(w.requests->saveRequest(request(QStringLiteral("q1"), QStringLiteral("p1")))));
    const QDateTime rowStamp =
        w.row(db::appointmentRequestsTable(), QStringLiteral("q1"))->dateTime(QStringLiteral("updated_at"));
    const auto wire = SyncDate::parse(
        w.lastPayload(QStringLiteral("appointment_requests")).value(QStringLiteral("updated_at")).toString());
    ASSERT_TRUE(wire);
    EXPECT_GE(wire->toSecsSinceEpoch(), rowStamp.toSecsSinceEpoch());
    EXPECT_LT(qAbs(wire->secsTo(rowStamp)), 5);
}

TEST(OfflineAppointmentRequestRepository, PulledRowsTakeTheWaitlistDefaults)
{
    test::ScheduleStoreWorld w;
    test::run(w.requests->applyRemote(
        QJsonObject{{"id", "q1"}, {"patient_id", QJsonValue::Null}, {"created_at", "2026-02-01T08:00:00Z"}}));
    const auto row = w.row(db::appointmentRequestsTable(), QStringLiteral("q1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("patient_id")), QString());
    EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("waiting"));
    EXPECT_EQ(row->text(QStringLiteral("priority")), QStringLiteral("normal"));
    EXPECT_EQ(row->text(QStringLiteral("preferred_window")), QStringLiteral("any"));
    EXPECT_EQ(row->text(QStringLiteral("source")), QStringLiteral("staff"));
    EXPECT_TRUE(row->isNull(QStringLiteral("preferred_date")));
    ASSERT_TRUE(test::run(w.requests->setStatus(QStringLiteral("q1"), QStringLiteral("scheduled"))));
    test::run(w.requests->applyRemote(QJsonObject{{"id", "q1"}, {"__deleted", true}})); // the local change waits
    EXPECT_TRUE(w.row(db::appointmentRequestsTable(), QStringLiteral("q1")));
}
