#include "core/errors/refusals.h"
#include "data/repositories/patient_record_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvik;

namespace {

const QDateTime kAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0), Qt::UTC);

CommunicationEntry line(const QString &id, int secondsLater, const QString &status = QStringLiteral("sent"),
                        const QString &patient = QStringLiteral("p1"))
{
    CommunicationEntry e;
    e.id = id;
    e.patientId = patient;
    e.channel = QStringLiteral("telegram");
    e.subject = QStringLiteral("Reminder");
    e.body = QStringLiteral("See you tomorrow");
    e.status = status;
    e.sentAt = kAt.addSecs(secondsLater);
    return e;
}

QStringList idsOf(const QList<CommunicationEntry> &lines)
{
    QStringList out;
    for (const auto &l : lines)
        out << l.id;
    return out;
}

} // namespace

TEST(OfflineCommunicationLogRepository, KeysetPagesNeitherRepeatNorSkip)
{
    test::PatientRecordWorld w;
    // three lines share one second: they come by id descending
    for (const auto &e : {line(QStringLiteral("a"), 10), line(QStringLiteral("c"), 10), line(QStringLiteral("b"), 10),
                          line(QStringLiteral("d"), 20), line(QStringLiteral("e"), 0), line(QStringLiteral("f"), 5)})
        test::run(w.log->log(e));
    const QStringList all{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"),
                          QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("e")};
    EXPECT_EQ(idsOf(test::run(w.log->getRecent({}, false, 100))), all);

    for (int size : {1, 2, 4}) {
        QStringList walked;
        CommunicationLogCursor cursor;
        for (int pages = 0; pages < 10; ++pages) {
            const auto page = test::run(w.log->getRecent(cursor, false, size));
            if (page.isEmpty())
                break;
            walked << idsOf(page);
            cursor = {page.last().sentAt, page.last().id};
        }
        EXPECT_EQ(walked, all) << "page size " << size;
    }
    // a time without an id admits only earlier lines
    EXPECT_EQ(idsOf(test::run(w.log->getRecent({kAt.addSecs(10), std::nullopt}, false, 100))),
              (QStringList{QStringLiteral("f"), QStringLiteral("e")}));
    // the cursor id is compared as text, never spliced into the query
    EXPECT_EQ(idsOf(test::run(w.log->getRecent({kAt.addSecs(10), QStringLiteral("b' OR '1'='1")}, false, 100))),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("e")}));
}

TEST(OfflineCommunicationLogRepository, FailedOnlyNamesAndDeletedLines)
{
    test::PatientRecordWorld w;
    w.seedPatient(QStringLiteral("p1"), QStringLiteral("  Sara"), QStringLiteral("Rahimi "));
    w.seedPatient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Karimi"), std::nullopt, true);
    w.seedPatient(QStringLiteral("p3"), QString(), QString());
    test::run(w.log->log(line(QStringLiteral("l1"), 1, QStringLiteral("failed"), QStringLiteral("p1"))));
    test::run(w.log->log(line(QStringLiteral("l2"), 2, QStringLiteral("sent"), QStringLiteral("p2"))));
    test::run(w.log->log(line(QStringLiteral("l3"), 3, QStringLiteral("Failed"), QStringLiteral("p3"))));
    test::run(w.log->log(line(QStringLiteral("l4"), 4, QStringLiteral("failed"), QStringLiteral("nobody"))));
    test::run(w.log->log(line(QStringLiteral("l5"), 5, QStringLiteral("failed"), QStringLiteral("p1"))));
    w.exec(QStringLiteral("UPDATE communication_log SET deleted = 1 WHERE id = 'l5'"), {},
           QStringLiteral("communication_log"));

    const auto page = test::run(w.log->getRecent({}, false, 10));
    ASSERT_EQ(idsOf(page),
              (QStringList{QStringLiteral("l4"), QStringLiteral("l3"), QStringLiteral("l2"), QStringLiteral("l1")}));
    EXPECT_FALSE(page[0].patientName); // no patient row
    EXPECT_EQ(page[1].patientName, QString()); // two empty names
    EXPECT_EQ(page[2].patientName, QStringLiteral("Omid Karimi")); // a deleted patient still has a name
    EXPECT_EQ(page[3].patientName, QStringLiteral("Sara Rahimi"));
    EXPECT_EQ(page[3].channel, QStringLiteral("telegram"));
    EXPECT_EQ(page[3].body, QStringLiteral("See you tomorrow"));

    EXPECT_EQ(idsOf(test::run(w.log->getRecent({}, true, 10))),
              (QStringList{QStringLiteral("l4"), QStringLiteral("l1")}));
    EXPECT_EQ(idsOf(test::run(w.log->getForPatient(QStringLiteral("p1")))), QStringList{QStringLiteral("l1")});
    EXPECT_FALSE(test::run(w.log->getForPatient(QStringLiteral("p1")))[0].patientName);
    const auto watched = test::run(firstValue(w.log->watchForPatient(QStringLiteral("p1"))));
    EXPECT_EQ(idsOf(watched), QStringList{QStringLiteral("l1")});
}

TEST(OfflineCommunicationLogRepository, LogNeverEditsAStoredLine)
{
    test::PatientRecordWorld w;
    test::run(w.log->log(line(QStringLiteral("l1"), 0)));
    CommunicationEntry again = line(QStringLiteral("l1"), 60, QStringLiteral("failed"));
    again.body = QStringLiteral("changed");
    test::run(w.log->log(again));

    const QString stored =
        QStringLiteral(R"({"id":"l1","patient_id":"p1","channel":"telegram","subject":"Reminder",)"
                       R"("body":"See you tomorrow","status":"sent","sent_at":"2026-03-01T08:00:00.000Z",)"
                       R"("clinic_id":"c1","deleted":false})");
    EXPECT_EQ(w.payloads(QStringLiteral("communication_log")), (QStringList{stored, stored}));
    const auto queued = w.queued(QStringLiteral("communication_log"));
    EXPECT_EQ(queued[0].value(QStringLiteral("updated_at")), queued[1].value(QStringLiteral("updated_at")));

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.log->log(line(QStringLiteral("l2"), 0))), WriteBlockedException);
    SyncEngine::deviceGateDeniesWrites = [] { return false; };
    EXPECT_FALSE(w.rowOf(db::communicationLogTable(), QStringLiteral("l2")));
}

TEST(OfflineCommunicationLogRepository, PulledLinesTakeTheirDefaults)
{
    test::PatientRecordWorld w;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(w.log->applyRemote(QJsonObject{
        {"id", "r1"}, {"patient_id", "p1"}, {"channel", QJsonValue::Null}, {"updated_at", "2026-01-01T10:00:00Z"}}));
    const auto r = w.rowOf(db::communicationLogTable(), QStringLiteral("r1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(QStringLiteral("channel")), QStringLiteral("email"));
    EXPECT_EQ(r->text(QStringLiteral("status")), QStringLiteral("sent"));
    EXPECT_EQ(r->text(QStringLiteral("subject")), QString());
    EXPECT_GE(r->dateTime(QStringLiteral("sent_at")), before);
    EXPECT_EQ(r->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));

    // a newer pulled line may mark it deleted; an older one is ignored
    test::run(w.log->applyRemote(QJsonObject{{"id", "r1"},
                                             {"patient_id", "p1"},
                                             {"channel", "telegram"},
                                             {"deleted", true},
                                             {"updated_at", "2026-01-02T10:00:00Z"}}));
    test::run(w.log->applyRemote(QJsonObject{{"id", "r1"}, {"channel", "sms"}, {"updated_at", "2025-01-02T10:00:00Z"}}));
    EXPECT_EQ(w.rowOf(db::communicationLogTable(), QStringLiteral("r1"))->text(QStringLiteral("channel")),
              QStringLiteral("telegram"));
    EXPECT_TRUE(test::run(w.log->getRecent({}, false, 10)).isEmpty());

    // a pending line wins even against a deletion
    test::run(w.log->log(line(QStringLiteral("l1"), 0)));
    test::run(w.log->applyRemote(QJsonObject{{"id", "l1"}, {"__deleted", true}}));
    EXPECT_TRUE(w.rowOf(db::communicationLogTable(), QStringLiteral("l1")));
    w.forgetQueued(QStringLiteral("communication_log"));
    test::run(w.log->applyRemote(QJsonObject{{"id", "l1"}, {"__deleted", true}}));
    EXPECT_FALSE(w.rowOf(db::communicationLogTable(), QStringLiteral("l1")));
    EXPECT_ANY_THROW(test::run(w.log->applyRemote(QJsonObject{{"id", "r2"}, {"deleted", "yes"}})));
    EXPECT_FALSE(w.rowOf(db::communicationLogTable(), QStringLiteral("r2")));
}

// On demand: data_tests --gtest_also_run_disabled_tests --gtest_filter='*CommunicationLogBenchmark*'
TEST(CommunicationLogBenchmark, DISABLED_DeepPageAgainstTheFirst)
{
    test::PatientRecordWorld w;
    constexpr int kLines = 100000;
    test::run(w.db->transaction([](db::SqlExecutor &tx) -> QCoro::Task<> {
        for (int i = 0; i < 500; ++i) {
            auto seeding =
                tx.execute(QStringLiteral("INSERT INTO patients (id, first_name, last_name, clinic_id, "
                                          "created_at, updated_at) VALUES (?, 'Sara', ?, 'c1', 0, 0)"),
                           {QStringLiteral("p%1").arg(i), QStringLiteral("R%1").arg(i)}, {QStringLiteral("patients")});
            co_await std::move(seeding);
        }
        for (int i = 0; i < kLines; ++i) {
            // ten lines a second, so pages cut through equal times
            auto seeding = tx.execute(
                QStringLiteral("INSERT INTO communication_log (id, patient_id, channel, status, sent_at, clinic_id, "
                               "updated_at) VALUES (?, ?, 'email', ?, ?, 'c1', 0)"),
                {QStringLiteral("line-%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("p%1").arg(i % 500),
                 i % 7 == 0 ? QStringLiteral("failed") : QStringLiteral("sent"), qint64(1767225600 + i / 10)},
                {QStringLiteral("communication_log")});
            co_await std::move(seeding);
        }
    }));
    constexpr int kPage = 51;
    auto timeOf = [&](const CommunicationLogCursor &cursor) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i)
            test::run(w.log->getRecent(cursor, false, kPage));
        return double(timer.nsecsElapsed()) / 20.0 / 1e6;
    };
    test::run(w.log->getRecent({}, false, kPage)); // the file's pages into the cache first
    const double first = timeOf({});
    // the cursor of a page about 90,000 lines deep
    const CommunicationLogCursor deep{QDateTime::fromSecsSinceEpoch(1767225600 + 1000), QStringLiteral("line-010005")};
    ASSERT_EQ(test::run(w.log->getRecent(deep, false, kPage)).size(), kPage);
    const double deepPage = timeOf(deep);
    std::cout << "first page " << first << " ms, deep page " << deepPage << " ms, ratio " << deepPage / first
              << std::endl;
}
