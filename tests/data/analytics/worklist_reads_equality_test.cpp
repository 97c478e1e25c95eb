// The worklists read in narrow SQL against the rules over every live patient and visit mapped as the services
// read them before (kept here), over a generated clinic.
#include "analytics_fixture.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/schedule_mapping.h"
#include "domain/use_cases/front_desk/birthdays.h"

#include <algorithm>

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 10, 0);
constexpr int kPatients = 1500;

// About six visits, half a reminder and assorted statuses per patient; some visits of deleted patients.
void seed(test::AnalyticsWorld &w)
{
    const qint64 now = kNow.toSecsSinceEpoch();
    auto exec = [&](const QString &sql) { test::run(w.db->execute(sql, {}, {})); };
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kPatients);
    exec(numbers + QStringLiteral(
                       "INSERT INTO patients (id, first_name, last_name, date_of_birth, status, clinic_id, created_at, "
                       "updated_at, deleted) SELECT 'p' || i, 'First' || i, 'Last' || (i % 97), CASE WHEN i % 13 = 0 "
                       "THEN NULL ELSE %1 - (i % 20000) * 86400 * 2 END, CASE i % 10 WHEN 0 THEN 'inactive' WHEN 1 THEN "
                       "'archived' WHEN 2 THEN ' Active ' WHEN 3 THEN 'INACTIVE' ELSE 'active' END, 'c1', %1, %1, "
                       "CASE WHEN i % 37 = 0 THEN 1 ELSE 0 END FROM n")
                       .arg(now));
    exec(numbers + QStringLiteral(
                       "INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, "
                       "visit_status, confirmation_status, clinic_id, created_at, updated_at, deleted) SELECT 'a' || i || "
                       "'-' || k, 'p' || i, %1 - (i % 700) * 86400 + k * 3600 - 86400 * 120 * k + 86400 * 30 + (i % 5) * "
                       "86400 * 200, %1, 'Chair', CASE (i + k) % 9 WHEN 0 THEN 'Cancelled' WHEN 1 THEN 'No-Show' WHEN 2 "
                       "THEN 'Scheduled' WHEN 3 THEN 'Arrived' ELSE 'Completed' END, CASE (i + k) % 11 WHEN 0 THEN "
                       "'arrived' WHEN 1 THEN 'checked_out' ELSE 'scheduled' END, CASE (i + k) % 7 WHEN 0 THEN "
                       "'declined' WHEN 1 THEN 'confirmed' ELSE 'unconfirmed' END, 'c1', %1, %1, CASE WHEN (i + k) % 29 "
                       "= 0 THEN 1 ELSE 0 END FROM n, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL "
                       "SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) WHERE (i + k) % 17 <> 0")
                       .arg(now));
    exec(numbers + QStringLiteral("INSERT INTO reminders (id, patient_id, type, title, due_date, channel, status, "
                                  "clinic_id, updated_at) SELECT 'r' || i, 'p' || i, CASE i % 4 WHEN 0 THEN 'recall' ELSE "
                                  "'custom' END, 'Call', %1 + (i % 400 - 200) * 86400, 'notification', 'pending', 'c1', %1 "
                                  "FROM n WHERE i % 2 = 1")
                       .arg(now));
    exec(QStringLiteral("INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, clinic_id, "
                        "created_at, updated_at) VALUES ('orphan', 'nobody', %1, %1, 'Chair', 'Completed', 'c1', %1, %1)")
             .arg(now - 86400 * 400));
}

// recallsDue as the service read it before: every live patient and visit mapped, grouped and tested.
QList<RecallCandidate> landedRecalls(test::AnalyticsWorld &w, bool includeInactive)
{
    const auto patients =
        test::run(w.db->query(QStringLiteral("SELECT id, first_name, last_name, status FROM patients WHERE deleted = 0")));
    QHash<QString, QList<Appointment>> visits;
    for (const auto &row : test::run(w.db->select(db::appointmentsTable(), QStringLiteral("deleted = 0")))) {
        const Appointment a = schedule_mapping::appointmentOf(row);
        visits[a.patientId] << a;
    }
    QHash<QString, QList<QDateTime>> reminderDues;
    for (const auto &row : test::run(w.db->query(QStringLiteral("SELECT patient_id, due_date FROM reminders WHERE "
                                                                "deleted = 0 AND status = 'pending' AND type = 'recall'")))
             .rows)
        reminderDues[row[0].toString()] << QDateTime::fromSecsSinceEpoch(row[1].toLongLong());
    QList<RecallCandidate> out;
    for (const auto &row : patients.rows) {
        const QString id = row[0].toString();
        const auto due = recallDueFor(visits.value(id), w.config.recallIntervalMonths, kNow, row[3].toString(),
                                      w.config.workingDays, includeInactive);
        if (!due)
            continue;
        const QDateTime chaseFrom = due->due.addSecs(-14LL * 86400);
        const QList<QDateTime> dues = reminderDues.value(id);
        const bool chasing = std::any_of(dues.begin(), dues.end(), [&](const QDateTime &d) { return d >= chaseFrom; });
        out << RecallCandidate{id, practiceDisplayName(row[1].toString(), row[2].toString()), due->lastVisit, due->due,
                               chasing};
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecallCandidate &a, const RecallCandidate &b) { return a.due < b.due; });
    return out;
}

} // namespace

TEST(WorklistReads, RecallsDueAreTheLandedRulesListInItsOrder)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    for (const bool includeInactive : {false, true}) {
        SCOPED_TRACE(includeInactive);
        const auto landed = landedRecalls(w, includeInactive);
        const auto read = w.wait(w.operations.recallsDue(includeInactive, kNow));
        ASSERT_FALSE(landed.isEmpty());
        ASSERT_EQ(read.size(), landed.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read[i].patientId, landed[i].patientId);
            EXPECT_EQ(read[i].patientName, landed[i].patientName);
            EXPECT_EQ(read[i].lastVisit, landed[i].lastVisit);
            EXPECT_EQ(read[i].due, landed[i].due);
            EXPECT_EQ(read[i].chasing, landed[i].chasing);
        }
    }
}

TEST(WorklistReads, TheBoardNamesTheDaysPatientsAndCountsBirthdaysAsTheLandedRulesDo)
{
    test::AnalyticsWorld w(kNow);
    seed(w);
    QHash<QString, Patient> live;
    QList<Patient> all;
    for (const auto &row : test::run(w.db->select(db::patientsTable(), QStringLiteral("deleted = 0")))) {
        const Patient p = patient_mapping::toEntity(row);
        live.insert(p.id, p);
        all << p;
    }
    const TodayBoard board = w.wait(w.operations.today(kNow));
    ASSERT_FALSE(board.appointments.isEmpty());
    for (const TodayAppointment &a : board.appointments) {
        SCOPED_TRACE(a.id.toStdString());
        const auto it = live.constFind(a.patientId);
        EXPECT_EQ(a.patientName, it == live.cend() ? a.patientId : practiceDisplayName(it->firstName, it->lastName));
    }
    const int birthdays = int(upcomingBirthdays(all, jalaliBirthdays(w.config.defaultLocale), kNow).size());
    EXPECT_GT(birthdays, 0);
    EXPECT_EQ(board.birthdaysSoon, birthdays);
    EXPECT_EQ(board.recallsDue, int(landedRecalls(w, false).size()));
}
