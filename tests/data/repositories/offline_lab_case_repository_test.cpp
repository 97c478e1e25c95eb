#include "core/async/clock.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/repositories/offline_lab_case_repository.h"
#include "domain/use_cases/local_zone.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

struct LabWorld : test::StoreWorld {
    FakeClock clock;
    std::shared_ptr<OfflineLabCaseRepository> labs =
        OfflineLabCaseRepository::create(db, *engine, ClinicSession::instance(), clock);

    explicit LabWorld(const QString &file = QStringLiteral("labs.db")) : test::StoreWorld(file) { }

    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::labCasesTable(), QStringLiteral("id = ?"), {id}));
    }
    QStringList queued() { return payloads(QStringLiteral("lab_cases")); }
    void pushOutbox()
    {
        test::run(db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    }
};

LabCase labCase(const QString &id, const QString &status = QStringLiteral("Sent"),
                const QDateTime &expected = kDay.addDays(7))
{
    LabCase c;
    c.id = id;
    c.patientId = QStringLiteral("p1");
    c.labName = QStringLiteral("Arya Lab");
    c.sentDate = kDay;
    c.expectedReturnDate = expected;
    c.status = status;
    c.createdAt = kDay;
    return c;
}

QStringList ids(const QList<LabCase> &cases)
{
    QStringList out;
    for (const auto &c : cases)
        out << c.id;
    return out;
}

const QString kWhole = QStringLiteral(
    R"({"id":"l1","patient_id":"p1","lab_name":"Arya Lab","sent_date":"2026-01-01T00:00:00.000Z","expected_return_date":"2026-01-08T00:00:00.000Z","status":"%1","notes":null,"created_at":"2026-01-01T00:00:00.000Z","clinic_id":"c1","deleted":false})");
const QString kFixed = QStringLiteral(
    R"("id":"l1","clinic_id":"c1","patient_id":"p1","lab_name":"Arya Lab","sent_date":"2026-01-01T00:00:00.000Z","expected_return_date":"2026-01-08T00:00:00.000Z")");

} // namespace

TEST(OfflineLabCaseRepository, ANewCaseIsQueuedWholeAndLaterChangesByColumn)
{
    LabWorld w;
    test::run(w.labs->saveLabCase(labCase(QStringLiteral("l1"))));
    EXPECT_TRUE(test::run(w.labs->updateStatus(QStringLiteral("l1"), QStringLiteral("Received"))));
    EXPECT_EQ(w.queued(), (QStringList{kWhole.arg(QStringLiteral("Sent")), kWhole.arg(QStringLiteral("Received"))}))
        << "the whole row travels again while the new case's entry is still queued";

    w.pushOutbox();
    EXPECT_TRUE(test::run(w.labs->updateStatus(QStringLiteral("l1"), QStringLiteral("Seated"))));
    LabCase c = labCase(QStringLiteral("l1"), QStringLiteral("Seated"));
    c.sentDate = kDay.addMSecs(500); // under a second: the same time
    c.notes = QStringLiteral("   "); // blank: none
    test::run(w.labs->saveLabCase(c));
    c.sentDate = kDay.addSecs(1);
    test::run(w.labs->saveLabCase(c));
    c.notes = QStringLiteral("shade A2");
    test::run(w.labs->saveLabCase(c));
    EXPECT_EQ(
        w.queued(),
        (QStringList{
            QStringLiteral(R"({"status":"Seated",)") + kFixed + QLatin1Char('}'),
            QStringLiteral(
                R"({"sent_date":"2026-01-01T00:00:01.000Z","id":"l1","clinic_id":"c1","patient_id":"p1","lab_name":"Arya Lab","expected_return_date":"2026-01-08T00:00:00.000Z"})"),
            QStringLiteral(
                R"({"notes":"shade A2","id":"l1","clinic_id":"c1","patient_id":"p1","lab_name":"Arya Lab","sent_date":"2026-01-01T00:00:01.000Z","expected_return_date":"2026-01-08T00:00:00.000Z"})"),
        }));
    c.notes = QString();
    test::run(w.labs->saveLabCase(c));
    EXPECT_TRUE(w.row(QStringLiteral("l1"))->isNull(QStringLiteral("notes")));
    const int before = w.queued().size();
    c.notes = QStringLiteral(" ");
    test::run(w.labs->saveLabCase(c)); // blank again: nothing differs
    EXPECT_EQ(w.queued().size(), before);
}

TEST(OfflineLabCaseRepository, AParkedOrUnreadableWholeEntryStillWidensTheChange)
{
    for (const char *change : {"attempts = -25", "payload = 'not json'"}) {
        LabWorld w(QStringLiteral("labs-%1.db").arg(QLatin1String(change).size()));
        test::run(w.labs->saveLabCase(labCase(QStringLiteral("l1"))));
        test::run(w.db->execute(
            QStringLiteral("UPDATE outbox_entries SET %1 WHERE remote_table = 'lab_cases'").arg(QLatin1String(change)),
            {}, {QStringLiteral("outbox_entries")}));
        test::run(w.labs->updateStatus(QStringLiteral("l1"), QStringLiteral("Received")));
        const auto rows = test::run(w.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = 'lab_cases'"),
                                                 {}, QStringLiteral("id DESC")));
        auto last = json::parse(db::OutboxEntry::fromRow(rows.front()).payload.value_or(QString()))->toObject();
        last.remove(QStringLiteral("updated_at"));
        EXPECT_EQ(json::Value(last).toJson(), kWhole.arg(QStringLiteral("Received"))) << change;
    }
}

TEST(OfflineLabCaseRepository, WriteAnswers)
{
    LabWorld w;
    test::run(w.labs->saveLabCase(labCase(QStringLiteral("live"))));
    test::run(w.labs->saveLabCase(labCase(QStringLiteral("gone"))));
    EXPECT_TRUE(test::run(w.labs->deleteLabCase(QStringLiteral("gone"))));
    const int before = w.queued().size();
    const auto liveRow = w.row(QStringLiteral("live"));

    struct Case {
        const char *what;
        std::function<QCoro::Task<bool>()> call;
        bool answer;
    };
    const std::vector<Case> cases{
        {"the status it has", [&] { return w.labs->updateStatus(QStringLiteral("live"), QStringLiteral("Sent")); }, true},
        {"status of a deleted case",
         [&] { return w.labs->updateStatus(QStringLiteral("gone"), QStringLiteral("Seated")); }, false},
        {"status of an unknown id",
         [&] { return w.labs->updateStatus(QStringLiteral("nope"), QStringLiteral("Seated")); }, false},
        {"delete a deleted case", [&] { return w.labs->deleteLabCase(QStringLiteral("gone")); }, false},
        {"delete an unknown id", [&] { return w.labs->deleteLabCase(QStringLiteral("nope")); }, false},
        {"restore a live case", [&] { return w.labs->restoreLabCase(QStringLiteral("live")); }, true},
        {"restore an unknown id", [&] { return w.labs->restoreLabCase(QStringLiteral("nope")); }, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(test::run(c.call()), c.answer) << c.what;
    EXPECT_EQ(w.queued().size(), before) << "none of them writes";
    EXPECT_EQ(w.row(QStringLiteral("live")), liveRow);

    // A deleted case takes no save; a restore brings it back and queues the flag.
    LabCase edit = labCase(QStringLiteral("gone"), QStringLiteral("Received"));
    test::run(w.labs->saveLabCase(edit));
    EXPECT_EQ(w.row(QStringLiteral("gone"))->text(QStringLiteral("status")), QStringLiteral("Sent"));
    w.pushOutbox();
    EXPECT_TRUE(test::run(w.labs->restoreLabCase(QStringLiteral("gone"))));
    EXPECT_EQ(
        w.queued(),
        QStringList{QStringLiteral(
            R"({"deleted":false,"id":"gone","clinic_id":"c1","patient_id":"p1","lab_name":"Arya Lab","sent_date":"2026-01-01T00:00:00.000Z","expected_return_date":"2026-01-08T00:00:00.000Z"})")});
    EXPECT_TRUE(test::run(w.labs->deleteLabCase(QStringLiteral("gone"))));
    EXPECT_TRUE(w.queued().last().startsWith(QStringLiteral(R"({"deleted":true,"id":"gone")")));
}

TEST(OfflineLabCaseRepository, ActiveListIsTheWorkQueueOfTheDay)
{
    test::LocalZone zone("Asia/Tehran");
    LabWorld w;
    const QDate today(2026, 3, 10);
    w.clock.setNow(QDateTime(today, QTime(10, 0)).toUTC());
    const auto at = [&](int days, int h, int m) { return QDateTime(today.addDays(days), QTime(h, m)); };
    const std::vector<LabCase> cases{
        labCase(QStringLiteral("received-yesterday"), QStringLiteral("Received"), at(-1, 12, 0)),
        labCase(QStringLiteral("sent-tomorrow"), QStringLiteral("Sent"), at(1, 9, 0)),
        labCase(QStringLiteral("today-0900"), QStringLiteral("sent"), at(0, 9, 0)),
        labCase(QStringLiteral("b-late-2359"), QStringLiteral("in lab"), at(-1, 23, 59)),
        labCase(QStringLiteral("a-late-2359"), QStringLiteral("Sent"), at(-1, 23, 59)),
        labCase(QStringLiteral("late-3-days"), QStringLiteral("Sent"), at(-3, 12, 0)),
        labCase(QStringLiteral("try-in"), QStringLiteral("Try-in"), at(-5, 12, 0)),
        labCase(QStringLiteral("other-status"), QStringLiteral("Completed soon"), at(-9, 12, 0)),
        labCase(QStringLiteral("seated-lower"), QStringLiteral("seated"), at(-2, 12, 0)),
        labCase(QStringLiteral("seated"), QStringLiteral("Seated"), at(-2, 12, 0)),
        labCase(QStringLiteral("completed"), QStringLiteral("Completed"), at(-2, 12, 0)),
    };
    for (const auto &c : cases)
        test::run(w.labs->saveLabCase(c));
    test::run(w.labs->saveLabCase(labCase(QStringLiteral("deleted"))));
    test::run(w.labs->deleteLabCase(QStringLiteral("deleted")));

    // "try-in" reads as Sent (overdue); "Completed soon" as Completed (done).
    EXPECT_EQ(ids(test::run(firstValue(w.labs->watchActiveLabCases()))),
              (QStringList{QStringLiteral("try-in"), QStringLiteral("late-3-days"), QStringLiteral("a-late-2359"),
                           QStringLiteral("b-late-2359"), QStringLiteral("today-0900"), QStringLiteral("sent-tomorrow"),
                           QStringLiteral("received-yesterday")}));
}

TEST(OfflineLabCaseRepository, FinishedListFromACutOff)
{
    LabWorld w;
    const QDateTime now = QDateTime::currentDateTime();
    // Pulled rows carry their own change times.
    const auto pulled = [&](const char *id, const char *status, int daysAgo) {
        test::run(w.labs->applyRemote(QJsonObject{{"id", id},
                                                  {"patient_id", "p1"},
                                                  {"lab_name", "L"},
                                                  {"status", status},
                                                  {"updated_at", now.addDays(-daysAgo).toUTC().toString(Qt::ISODate)}}));
    };
    pulled("seated-29", "Seated", 29);
    pulled("seated-31", "seated", 31);
    pulled("completed-2", "Completed", 2);
    pulled("received-1", "Received", 1);
    const QDateTime cutOff = now.date().addDays(-30).startOfDay();
    const auto finished = [&] { return ids(test::run(firstValue(w.labs->watchFinishedLabCases(cutOff)))); };
    EXPECT_EQ(finished(), (QStringList{QStringLiteral("completed-2"), QStringLiteral("seated-29")}));

    // A later change of the old case brings it back, at the top.
    EXPECT_TRUE(test::run(w.labs->updateStatus(QStringLiteral("seated-31"), QStringLiteral("Seated"))));
    EXPECT_EQ(finished(),
              (QStringList{QStringLiteral("seated-31"), QStringLiteral("completed-2"), QStringLiteral("seated-29")}));
    EXPECT_EQ(ids(test::run(w.labs->getLabCasesForPatient(QStringLiteral("p1")))).size(), 4);
}
