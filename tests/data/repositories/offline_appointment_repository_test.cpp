#include "core/errors/refusals.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/remote/log_fixture.h"
#include "domain/use_cases/local_zone.h"
#include "schedule_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Built at each use: a local date-time made before a test sets its zone keeps the old offset.
QDateTime kStart()
{
    return QDateTime(QDate(2026, 3, 10), QTime(10, 0));
}

struct Stored {
    QString visit = QStringLiteral("scheduled");
    QString legacy = QStringLiteral("Scheduled");
    QString confirmation = QStringLiteral("unconfirmed");
    std::optional<QDateTime> arrivedAt;
    QDateTime start = kStart();
    std::optional<QString> planId;
    std::optional<int> visitNumber;
    bool deleted = false;
    QString clinic = QStringLiteral("c1");
    QString patient = QStringLiteral("p1");
};

// A row as an earlier save or pull left it.
void seed(test::ScheduleStoreWorld &w, const QString &id, const Stored &s)
{
    db::Companion row(db::appointmentsTable());
    row.set(QStringLiteral("id"), id)
        .set(QStringLiteral("patient_id"), s.patient)
        .set(QStringLiteral("start_time"), s.start)
        .set(QStringLiteral("end_time"), s.start.addSecs(1800))
        .set(QStringLiteral("operatory_id"), QStringLiteral("op1"))
        .set(QStringLiteral("status"), s.legacy)
        .set(QStringLiteral("visit_status"), s.visit)
        .set(QStringLiteral("confirmation_status"), s.confirmation)
        .set(QStringLiteral("arrived_at"), s.arrivedAt ? QVariant(*s.arrivedAt) : QVariant())
        .set(QStringLiteral("plan_id"), s.planId ? QVariant(*s.planId) : QVariant())
        .set(QStringLiteral("visit_number"), s.visitNumber ? QVariant(qint64(*s.visitNumber)) : QVariant())
        .set(QStringLiteral("clinic_id"), s.clinic)
        .set(QStringLiteral("created_at"), kStart().addDays(-7))
        .set(QStringLiteral("updated_at"), kStart().addDays(-7))
        .set(QStringLiteral("deleted"), s.deleted);
    test::run(w.db->insert(row));
}

Appointment visitAt(const QString &id, const QDateTime &start, const QString &status, const QString &confirmation)
{
    Appointment a;
    a.id = id;
    a.patientId = QStringLiteral("p1");
    a.startTime = start;
    a.endTime = start.addSecs(1800);
    a.operatoryId = QStringLiteral("op1");
    a.status = status;
    a.confirmationStatus = confirmation;
    a.createdAt = kStart().addDays(-7);
    return a;
}

bool nearNow(const std::optional<QDateTime> &at)
{
    return at && qAbs(at->secsTo(QDateTime::currentDateTime())) < 60;
}

} // namespace

TEST(OfflineAppointmentRepository, SaveReconcilesTheStatusAxesAndTheArrivalStamp)
{
    test::ScheduleStoreWorld w;
    const QDateTime arrived = kStart().addSecs(300);
    enum class Stamp { none, kept, given, now };
    struct Case {
        const char *what;
        std::optional<Stored> stored; // none: a new appointment
        qint64 moveMs; // the saved start against the stored one
        QString status;
        QString confirmation;
        std::optional<QDateTime> carriedArrival;
        QString visit, legacy, confirmationAfter;
        Stamp stamp;
    };
    Stored confirmed;
    confirmed.visit = QStringLiteral("confirmed");
    confirmed.legacy = QStringLiteral("Confirmed");
    confirmed.confirmation = QStringLiteral("confirmed");
    Stored atDesk;
    atDesk.visit = QStringLiteral("arrived");
    atDesk.legacy = QStringLiteral("Arrived");
    atDesk.arrivedAt = arrived;
    Stored done = atDesk;
    done.visit = QStringLiteral("completed");
    done.legacy = QStringLiteral("Completed");
    Stored plain;
    plain.confirmation = QStringLiteral("sent");
    const qint64 day = 24LL * 3600 * 1000;
    const std::vector<Case> cases{
        {"a new confirmed visit confirms", std::nullopt, 0, "Confirmed", "unconfirmed", std::nullopt, "confirmed",
         "Confirmed", "confirmed", Stamp::none},
        {"a new confirmed visit keeps a declined answer", std::nullopt, 0, "Confirmed", "declined", std::nullopt,
         "confirmed", "Confirmed", "declined", Stamp::none},
        {"a new arrived visit keeps the arrival it carries", std::nullopt, 0, "Arrived", "unconfirmed", arrived,
         "arrived", "Arrived", "unconfirmed", Stamp::given},
        {"a new arrived visit without one is stamped", std::nullopt, 0, "checked-in", "unconfirmed", std::nullopt,
         "arrived", "checked-in", "unconfirmed", Stamp::now},
        {"0.5 s is no move: the stored answer stays", plain, 500, "Scheduled", "confirmed", std::nullopt, "scheduled",
         "Scheduled", "sent", Stamp::none},
        {"0.5 s keeps a confirmed visit confirmed", confirmed, 500, "Confirmed", "confirmed", std::nullopt, "confirmed",
         "Confirmed", "confirmed", Stamp::none},
        {"1 s voids the unchanged answer and the visit it confirmed", confirmed, 1000, "Confirmed", "confirmed",
         std::nullopt, "scheduled", "Scheduled", "unconfirmed", Stamp::none},
        {"a move keeps an answer the caller changed", confirmed, 1000, "Confirmed", "declined", std::nullopt,
         "scheduled", "Scheduled", "declined", Stamp::none},
        {"an arrived visit moved within its day stays", atDesk, 3600 * 1000, "Arrived", "unconfirmed", std::nullopt,
         "arrived", "Arrived", "unconfirmed", Stamp::kept},
        {"0.5 s keeps the arrival", atDesk, 500, "Seated", "unconfirmed", std::nullopt, "in_chair", "Seated",
         "unconfirmed", Stamp::kept},
        {"an arrived visit moved to the next day is scheduled again", atDesk, day, "Arrived", "unconfirmed",
         std::nullopt, "scheduled", "Scheduled", "unconfirmed", Stamp::none},
        {"a completed visit moved to the next day stays completed without its arrival", done, day, "Completed",
         "unconfirmed", std::nullopt, "completed", "Completed", "unconfirmed", Stamp::none},
        {"leaving the arrived states clears the stamp", atDesk, 0, "Scheduled", "unconfirmed", std::nullopt,
         "scheduled", "Scheduled", "unconfirmed", Stamp::none},
        {"arriving stamps now", Stored{}, 0, "Arrived", "unconfirmed", std::nullopt, "arrived", "Arrived",
         "unconfirmed", Stamp::now},
        {"a visit confirmed by the save confirms its answer", Stored{}, 0, "Confirmed", "unconfirmed", std::nullopt,
         "confirmed", "Confirmed", "confirmed", Stamp::none},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString id = QStringLiteral("a%1").arg(++n);
        if (c.stored)
            seed(w, id, *c.stored);
        Appointment a = visitAt(id, kStart().addMSecs(c.moveMs), c.status, c.confirmation);
        a.arrivedAt = c.carriedArrival;
        a.visitStatus = QStringLiteral("no_show"); // never read by a save
        test::run(w.appointments->saveAppointment(a));
        const auto row = w.row(db::appointmentsTable(), id);
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("visit_status")), c.visit) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("status")), c.legacy) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("confirmation_status")), c.confirmationAfter) << c.what;
        const auto stamp = row->dateTimeOrNull(QStringLiteral("arrived_at"));
        switch (c.stamp) {
        case Stamp::none: EXPECT_FALSE(stamp) << c.what; break;
        case Stamp::kept:
        case Stamp::given: EXPECT_EQ(stamp, arrived) << c.what; break;
        case Stamp::now: EXPECT_TRUE(nearNow(stamp)) << c.what; break;
        }
        EXPECT_FALSE(row->boolean(QStringLiteral("deleted"))) << c.what;
    }
}

TEST(OfflineAppointmentRepository, TheRulesOfASaveStandAlone)
{
    using R = OfflineAppointmentRepository;
    EXPECT_TRUE(R::sameStart(kStart(), kStart().addMSecs(999)));
    EXPECT_TRUE(R::sameStart(kStart().addMSecs(999), kStart()));
    EXPECT_FALSE(R::sameStart(kStart(), kStart().addMSecs(-1000)));
    EXPECT_EQ(R::confirmedByVisit(QStringLiteral("cancelled_by_patient")), QStringLiteral("declined"));
    EXPECT_EQ(R::confirmedByVisit(QStringLiteral("left_message")), QStringLiteral("confirmed"));
    // the arrival stamp: a missing stamp between arrived states stays missing
    EXPECT_FALSE(R::arrivalStamp(QStringLiteral("arrived"), std::nullopt, kStart(), QStringLiteral("in_chair")));
    EXPECT_EQ(R::arrivalStamp(std::nullopt, std::nullopt, kStart(), QStringLiteral("completed")), kStart());
    EXPECT_EQ(R::arrivalStamp(QStringLiteral("in_chair"), kStart(), kStart().addSecs(60), QStringLiteral("checked_out"),
                              kStart().addSecs(7200)),
              kStart());
}

TEST(OfflineAppointmentRepository, TheDayWindowFollowsTheLocalClock)
{
    test::LocalZone london("Europe/London");
    struct Case {
        const char *what;
        QDateTime date;
        QDateTime start;
        qint64 hours;
    };
    const std::vector<Case> cases{
        {"an ordinary day", QDateTime(QDate(2026, 3, 10), QTime(23, 30)), QDateTime(QDate(2026, 3, 10), QTime(0, 0)), 24},
        {"the clocks go forward", QDateTime(QDate(2026, 3, 29), QTime(23, 30)),
         QDateTime(QDate(2026, 3, 29), QTime(0, 0)), 23},
        {"the clocks go back", QDateTime(QDate(2026, 10, 25), QTime(12, 0)),
         QDateTime(QDate(2026, 10, 25), QTime(0, 0)), 25},
        {"a UTC date gives its UTC day", QDateTime(QDate(2026, 7, 1), QTime(23, 30), Qt::UTC),
         QDateTime(QDate(2026, 7, 1), QTime(0, 0)), 24},
    };
    for (const auto &c : cases) {
        const auto window = OfflineAppointmentRepository::dayWindow(c.date);
        EXPECT_EQ(window.start, c.start) << c.what;
        EXPECT_EQ(window.start.secsTo(window.end), c.hours * 3600) << c.what;
    }
}

TEST(OfflineAppointmentRepository, ReadsGiveLiveVisitsWithTheirPatients)
{
    test::LocalZone london("Europe/London");
    test::ScheduleStoreWorld w;
    w.seedPatient(QStringLiteral("p1"));
    w.seedPatient(QStringLiteral("p2"), QStringLiteral("archived"), true); // deleted: still attached
    const QDate day(2026, 3, 29); // 23 hours long
    const auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)); };
    const auto put = [&](const QString &id, const QDateTime &start, const QString &patient, bool deleted = false) {
        Stored s;
        s.start = start;
        s.patient = patient;
        s.deleted = deleted;
        seed(w, id, s);
    };
    put(QStringLiteral("late"), at(23, 59), QStringLiteral("p1"));
    put(QStringLiteral("midnight"), at(0, 0), QStringLiteral("p2"));
    put(QStringLiteral("noon"), at(12, 0), QStringLiteral("ghost"));
    put(QStringLiteral("gone"), at(13, 0), QStringLiteral("p1"), true);
    put(QStringLiteral("next"), QDateTime(day.addDays(1), QTime(0, 0)), QStringLiteral("p1"));

    const auto ids = [](const QList<Appointment> &list) {
        QStringList out;
        for (const auto &a : list)
            out << a.id;
        return out;
    };
    const auto today = test::run(w.appointments->getAppointmentsForDate(at(23, 30)));
    EXPECT_EQ(ids(today), (QStringList{"midnight", "noon", "late"}));
    ASSERT_TRUE(today[0].patient);
    EXPECT_EQ(today[0].patient->firstName, QStringLiteral("Sara"));
    EXPECT_EQ(today[0].patient->status, QStringLiteral("active")); // whatever the row says
    EXPECT_EQ(today[0].patient->email, QStringLiteral("sara@example.com"));
    EXPECT_FALSE(today[1].patient);
    EXPECT_EQ(ids(test::run(w.appointments->getAppointmentsForDate(QDateTime(day.addDays(1), QTime(8, 0))))),
              QStringList{"next"});
    EXPECT_EQ(ids(test::run(w.appointments->getAppointmentsForPatient(QStringLiteral("p1")))),
              (QStringList{"next", "late"}));
}

TEST(OfflineAppointmentRepository, VisitCountsSkipCancelledNoShowAndOtherClinics)
{
    test::LocalZone london("Europe/London");
    test::ScheduleStoreWorld w;
    const QDate day(2026, 10, 25);
    struct Row {
        const char *id;
        QDate on;
        QTime at;
        const char *visit;
        const char *legacy;
        const char *clinic;
        bool deleted;
    };
    const std::vector<Row> rows{
        {"midnight", day, QTime(0, 0), "scheduled", "Scheduled", "c1", false},
        {"cancelled", day, QTime(9, 0), "scheduled", "Cancelled", "c1", false},
        {"no-show", day, QTime(10, 0), "scheduled", "No-Show", "c1", false},
        {"arrived anyway", day, QTime(11, 0), "arrived", "Cancelled", "c1", false},
        {"cancelled visit", day, QTime(12, 0), "cancelled", "Scheduled", "c1", false},
        {"elsewhere", day, QTime(13, 0), "scheduled", "Scheduled", "c2", false},
        {"deleted", day, QTime(14, 0), "scheduled", "Scheduled", "c1", false},
        {"late", day, QTime(23, 30), "confirmed", "Confirmed", "c1", false},
        {"next", day.addDays(1), QTime(0, 0), "scheduled", "Scheduled", "c1", false},
        {"outside", day.addDays(2), QTime(9, 0), "scheduled", "Scheduled", "c1", false},
    };
    for (const auto &r : rows) {
        Stored s;
        s.start = QDateTime(r.on, r.at);
        s.visit = QString::fromLatin1(r.visit);
        s.legacy = QString::fromLatin1(r.legacy);
        s.clinic = QString::fromLatin1(r.clinic);
        s.deleted = QByteArray(r.id) == "deleted";
        seed(w, QString::fromLatin1(r.id), s);
    }
    const auto counts =
        test::run(firstValue(w.appointments->watchVisitCountsBetween(day.startOfDay(), day.addDays(2).startOfDay())));
    const QMap<QDateTime, int> expected{{day.startOfDay(), 3}, {day.addDays(1).startOfDay(), 1}};
    EXPECT_EQ(counts, expected);
}

TEST(OfflineAppointmentRepository, AWatchAttachesPatientsToEveryEmissionInOrder)
{
    test::ScheduleStoreWorld w;
    w.seedPatient(QStringLiteral("p1"));
    std::vector<QList<Appointment>> seen;
    auto sub =
        w.appointments->watchAppointmentsForPatient(QStringLiteral("p1")).listen([&](const QList<Appointment> &list) {
            seen.push_back(list);
        });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    test::run(w.appointments->saveAppointment(visitAt(QStringLiteral("a1"), kStart(), "Scheduled", "unconfirmed")));
    test::run(
        w.appointments->saveAppointment(visitAt(QStringLiteral("a2"), kStart().addDays(1), "Scheduled", "unconfirmed")));
    ASSERT_TRUE(test::waitUntil([&] { return !seen.empty() && seen.back().size() == 2; }));
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].size(), seen[i - 1].size()) << "emission " << i << " left before the one ahead of it";
    EXPECT_EQ(seen.back()[0].id, QStringLiteral("a2"));
    ASSERT_TRUE(seen.back()[0].patient);
    EXPECT_EQ(seen.back()[0].patient->lastName, QStringLiteral("Karimi"));
}

TEST(OfflineAppointmentRepository, AStatusWriteQueuesTheStatusPayloadOrTheWholeRowWhileAnEntryWaits)
{
    test::LocalZone london("Europe/London"); // 10:00 local is 10:00Z in March
    test::ScheduleStoreWorld w;
    Stored s;
    s.confirmation = QStringLiteral("sent");
    seed(w, QStringLiteral("a1"), s);
    test::run(w.appointments->setConfirmationStatus(QStringLiteral("a1"), QStringLiteral("leftmessage")));
    EXPECT_EQ(
        w.payloads(QStringLiteral("appointments")),
        QStringList{QStringLiteral(
            R"({"id":"a1","clinic_id":"c1","patient_id":"p1","start_time":"2026-03-10T10:00:00.000Z","end_time":"2026-03-10T10:30:00.000Z","operatory_id":"op1","status":"Scheduled","visit_status":"scheduled","confirmation_status":"left_message","arrived_at":null})")});

    // the entry parked by the push still waits: the backend may never have had the row
    w.setAttempts(QStringLiteral("appointments"), SyncEngine::kParkedAt);
    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("Confirmed")));
    const QList<QStringList> keys = w.payloadKeys(QStringLiteral("appointments"));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].size(), 11);
    EXPECT_EQ(keys[1],
              (QStringList{"id", "patient_id", "start_time", "end_time", "operatory_id", "notes", "status",
                           "visit_status", "confirmation_status", "arrived_at", "provider_id", "plan_id",
                           "visit_number", "series_id", "clinic_id", "created_at", "updated_at", "deleted"}));
    const json::Object whole = w.lastPayload(QStringLiteral("appointments"));
    EXPECT_EQ(whole.value(QStringLiteral("status")).toString(), QStringLiteral("Confirmed"));
    EXPECT_EQ(whole.value(QStringLiteral("confirmation_status")).toString(), QStringLiteral("confirmed"));
    EXPECT_FALSE(whole.value(QStringLiteral("deleted")).toBool());

    // a deleted or unknown id: nothing written, queued or told
    seed(w, QStringLiteral("gone"), [] {
        Stored d;
        d.deleted = true;
        return d;
    }());
    const QString before = w.row(db::appointmentsTable(), QStringLiteral("gone"))->toString();
    w.listener->heard.clear();
    test::run(w.appointments->setVisitStatus(QStringLiteral("gone"), QStringLiteral("arrived")));
    test::run(w.appointments->setConfirmationStatus(QStringLiteral("nobody"), QStringLiteral("confirmed")));
    EXPECT_EQ(w.row(db::appointmentsTable(), QStringLiteral("gone"))->toString(), before);
    EXPECT_EQ(w.payloads(QStringLiteral("appointments")).size(), 2);
    EXPECT_TRUE(w.listener->heard.isEmpty());
}

TEST(OfflineAppointmentRepository, StatusWritesStampArrivalsAndConfirm)
{
    test::ScheduleStoreWorld w;
    seed(w, QStringLiteral("a1"), Stored{});
    Stored declined;
    declined.confirmation = QStringLiteral("declined");
    seed(w, QStringLiteral("a2"), declined);
    const auto rowOf = [&](const char *id) { return *w.row(db::appointmentsTable(), QString::fromLatin1(id)); };

    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("arrived")));
    const auto stamped = rowOf("a1").dateTimeOrNull(QStringLiteral("arrived_at"));
    EXPECT_TRUE(nearNow(stamped));
    EXPECT_EQ(rowOf("a1").text(QStringLiteral("status")), QStringLiteral("Arrived"));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("in chair")));
    EXPECT_EQ(rowOf("a1").dateTimeOrNull(QStringLiteral("arrived_at")), stamped);
    EXPECT_EQ(rowOf("a1").text(QStringLiteral("status")), QStringLiteral("Seated"));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("scheduled")));
    EXPECT_TRUE(rowOf("a1").isNull(QStringLiteral("arrived_at")));

    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("confirmed")));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a2"), QStringLiteral("confirmed")));
    EXPECT_EQ(rowOf("a1").text(QStringLiteral("confirmation_status")), QStringLiteral("confirmed"));
    EXPECT_EQ(rowOf("a2").text(QStringLiteral("confirmation_status")), QStringLiteral("declined"));
    test::run(w.appointments->setConfirmationStatus(QStringLiteral("a2"), QStringLiteral("leftmessage")));
    EXPECT_EQ(rowOf("a2").text(QStringLiteral("confirmation_status")), QStringLiteral("left_message"));
    EXPECT_EQ(rowOf("a2").text(QStringLiteral("visit_status")), QStringLiteral("confirmed"));
}

TEST(OfflineAppointmentRepository, TheFirstCompletionStartsThePlanVisitOnce)
{
    test::ScheduleStoreWorld w;
    Stored planned;
    planned.planId = QStringLiteral("plan1");
    planned.visitNumber = 2;
    seed(w, QStringLiteral("a1"), planned);
    Stored numberless;
    numberless.planId = QStringLiteral("plan2");
    seed(w, QStringLiteral("a2"), numberless);

    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("completed")));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("checked_out")));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a2"), QStringLiteral("completed")));
    EXPECT_EQ(w.plans->started, QStringList{"plan1#2"});

    // a save into completion starts it too, with the plan the appointment names
    Appointment a = visitAt(QStringLiteral("a3"), kStart(), "Checked Out", "unconfirmed");
    a.planId = QStringLiteral("plan3");
    a.visitNumber = 1;
    test::run(w.appointments->saveAppointment(a));
    test::run(w.appointments->saveAppointment(a)); // already checked out: not again
    EXPECT_EQ(w.plans->started, (QStringList{"plan1#2", "plan3#1"}));

    // a failing advance reaches the caller after the row is written and queued and the listener has heard
    seed(w, QStringLiteral("a4"), planned);
    w.plans->fail = true;
    w.listener->heard.clear();
    const int queued = w.outboxCount();
    EXPECT_THROW(test::run(w.appointments->setVisitStatus(QStringLiteral("a4"), QStringLiteral("completed"))),
                 StateError);
    EXPECT_EQ(w.row(db::appointmentsTable(), QStringLiteral("a4"))->text(QStringLiteral("visit_status")),
              QStringLiteral("completed"));
    EXPECT_GT(w.outboxCount(), queued);
    EXPECT_EQ(w.listener->heard, QStringList{"changed a4 a4 completed"});
}

TEST(OfflineAppointmentRepository, TheListenerHearsEachChangeAndItsFailureIsLogged)
{
    test::ScheduleStoreWorld w;
    test::run(w.appointments->saveAppointment(visitAt(QStringLiteral("a1"), kStart(), "Scheduled", "unconfirmed")));
    test::run(w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("arrived")));
    test::run(w.appointments->deleteAppointment(QStringLiteral("a1")));
    test::run(w.appointments->deleteAppointment(QStringLiteral("a1"))); // already deleted: nobody told
    test::run(w.appointments->saveAppointment(visitAt(QStringLiteral("a1"), kStart(), "Scheduled", "unconfirmed")));
    EXPECT_EQ(w.listener->heard,
              (QStringList{"changed - a1 scheduled", "changed a1 a1 arrived", "deleted a1", "changed - a1 scheduled"}));
    ASSERT_EQ(w.listener->befores.size(), 3u);
    EXPECT_EQ(w.listener->befores[1]->visitStatus, QStringLiteral("scheduled"));
    EXPECT_FALSE(w.listener->befores[2]); // brought back from a deleted row: nothing live before

    w.listener->fail = true;
    test::run(w.appointments->saveAppointment(visitAt(QStringLiteral("a2"), kStart(), "Scheduled", "unconfirmed")));
    EXPECT_TRUE(w.row(db::appointmentsTable(), QStringLiteral("a2")));
    EXPECT_TRUE(test::logged(test::LogLevel::error, QStringLiteral("Appointments"),
                             QStringLiteral("change listener onChanged failed")));
}

TEST(OfflineAppointmentRepository, ASaveQueuesTheWholeRowAsWrittenAndADeleteWhatTheBackendNeeds)
{
    test::ScheduleStoreWorld w;
    Appointment a = visitAt(QStringLiteral("a1"), kStart().addMSecs(250), "Scheduled", "unconfirmed");
    a.notes = QStringLiteral("x-ray first");
    a.providerId = QStringLiteral("dr1");
    a.seriesId = QStringLiteral("s1");
    a.visitNumber = 3;
    test::run(w.appointments->saveAppointment(a));
    const json::Object saved = w.lastPayload(QStringLiteral("appointments"));
    EXPECT_EQ(saved.keys().size(), 18);
    EXPECT_TRUE(saved.value(QStringLiteral("start_time")).toString().endsWith(QStringLiteral(":00.250Z")));
    EXPECT_EQ(saved.value(QStringLiteral("visit_number")).toInteger(), 3);
    EXPECT_EQ(saved.value(QStringLiteral("deleted")).toBool(), false);

    test::run(w.appointments->deleteAppointment(QStringLiteral("a1")));
    test::run(w.appointments->deleteAppointment(QStringLiteral("nobody")));
    const QList<QStringList> keys = w.payloadKeys(QStringLiteral("appointments"));
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[1],
              (QStringList{"id", "patient_id", "start_time", "end_time", "operatory_id", "status", "clinic_id",
                           "created_at", "updated_at", "deleted"}));
    EXPECT_EQ(w.payloads(QStringLiteral("appointments")).last(),
              QStringLiteral(R"({"id":"nobody","clinic_id":"c1","deleted":true})"));
    EXPECT_TRUE(w.row(db::appointmentsTable(), QStringLiteral("a1"))->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(test::run(w.appointments->getAppointmentsForPatient(QStringLiteral("p1"))).isEmpty());
}

TEST(OfflineAppointmentRepository, AMemberWithoutTheSchedulingRightIsRefusedEveryWrite)
{
    test::ScheduleStoreWorld w;
    seed(w, QStringLiteral("a1"), Stored{});
    *w.signedIn.member = test::memberOf(UserRole::lab);
    const QString before = w.row(db::appointmentsTable(), QStringLiteral("a1"))->toString();
    const std::vector<std::pair<const char *, std::function<QCoro::Task<>()>>> writes{
        {"save",
         [&] { return w.appointments->saveAppointment(visitAt(QStringLiteral("a2"), kStart(), "Scheduled", "")); }},
        {"visit", [&] { return w.appointments->setVisitStatus(QStringLiteral("a1"), QStringLiteral("arrived")); }},
        {"confirmation",
         [&] { return w.appointments->setConfirmationStatus(QStringLiteral("a1"), QStringLiteral("sent")); }},
        {"delete", [&] { return w.appointments->deleteAppointment(QStringLiteral("a1")); }},
    };
    for (const auto &[what, write] : writes) {
        try {
            test::run(write());
            ADD_FAILURE() << what << " was not refused";
        } catch (const SchedulingWriteRefused &e) {
            EXPECT_EQ(errorText(e), QStringLiteral("SchedulingWriteRefused: schedulingWrite is blocked for this member"))
                << what;
        }
    }
    EXPECT_EQ(w.row(db::appointmentsTable(), QStringLiteral("a1"))->toString(), before);
    EXPECT_FALSE(w.row(db::appointmentsTable(), QStringLiteral("a2")));
    EXPECT_EQ(w.outboxCount(), 0);
    EXPECT_TRUE(w.listener->heard.isEmpty());
}

TEST(OfflineAppointmentRepository, PulledRowsTakeTheDefaultsAndReachNoListener)
{
    test::ScheduleStoreWorld w;
    struct Case {
        const char *what;
        QJsonObject row;
        QString status, visit, confirmation, patient, operatory;
        std::optional<qint64> visitNumber;
    };
    const QJsonObject base{{"start_time", "2026-03-10T06:30:00Z"},
                           {"end_time", "2026-03-10T07:00:00Z"},
                           {"updated_at", "2026-03-01T00:00:00Z"}};
    const auto with = [&](QJsonObject extra) {
        QJsonObject r = base;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    };
    const std::vector<Case> cases{
        {"nothing but times", with({{"patient_id", "p1"}, {"operatory_id", "op1"}}), "Scheduled", "scheduled",
         "unconfirmed", "p1", "op1", std::nullopt},
        {"a legacy status decides a missing visit status", with({{"status", "Seated"}}), "Seated", "in_chair",
         "unconfirmed", "", "", std::nullopt},
        {"checked_in", with({{"visit_status", "checked_in"}}), "Scheduled", "arrived", "unconfirmed", "", "",
         std::nullopt},
        {"Checked In", with({{"visit_status", " Checked In "}}), "Scheduled", "arrived", "unconfirmed", "", "",
         std::nullopt},
        {"checked-in", with({{"visit_status", "checked-in"}, {"status", "Arrived"}}), "Arrived", "arrived",
         "unconfirmed", "", "", std::nullopt},
        {"a patient's cancellation declines", with({{"confirmation_status", "cancelled_by_patient"}}), "Scheduled",
         "scheduled", "declined", "", "", std::nullopt},
        {"a whole number of a visit", with({{"visit_number", 3.0}, {"plan_id", "plan1"}, {"visit_status", "completed"}}),
         "Scheduled", "completed", "unconfirmed", "", "", 3},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString id = QStringLiteral("r%1").arg(++n);
        QJsonObject row = c.row;
        row.insert(QStringLiteral("id"), id);
        test::run(w.appointments->applyRemote(row));
        const auto stored = w.row(db::appointmentsTable(), id);
        ASSERT_TRUE(stored) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("status")), c.status) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("visit_status")), c.visit) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("confirmation_status")), c.confirmation) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("patient_id")), c.patient) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("operatory_id")), c.operatory) << c.what;
        EXPECT_EQ(stored->integerOrNull(QStringLiteral("visit_number")), c.visitNumber) << c.what;
        EXPECT_EQ(stored->text(QStringLiteral("clinic_id")), QStringLiteral("c1")) << c.what;
    }
    EXPECT_TRUE(w.plans->started.isEmpty());
    EXPECT_TRUE(w.listener->heard.isEmpty());
    EXPECT_EQ(w.outboxCount(), 0);

    // a wrong type is refused and the row stays as it was
    const QString before = w.row(db::appointmentsTable(), QStringLiteral("r1"))->toString();
    EXPECT_THROW(test::run(w.appointments->applyRemote(with({{"id", "r1"}, {"visit_number", "3"}}))),
                 db::InvalidDataException);
    EXPECT_EQ(w.row(db::appointmentsTable(), QStringLiteral("r1"))->toString(), before);
}
