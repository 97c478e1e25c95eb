#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/outbox_entries_table.h"
#include "schedule_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Reminder reminder(const QString &id, const QDateTime &due, const QString &channel = QStringLiteral("notification"))
{
    Reminder r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.type = ReminderType::appointment;
    r.title = QStringLiteral("Cleaning");
    r.dueDate = due;
    r.channel = channel;
    r.status = QStringLiteral("pending");
    r.relatedId = QStringLiteral("a1");
    return r;
}

const QDateTime kDue(QDate(2026, 5, 4), QTime(9, 30, 15), Qt::UTC);

void queueRaw(test::ScheduleStoreWorld &w, const QString &id, const QString &operation,
              const std::optional<QString> &payload)
{
    test::run(w.db->insert(
        db::outboxEntryInsert(QStringLiteral("reminders"), id, operation, payload, QDateTime::currentDateTime())));
}

} // namespace

TEST(OfflineReminderRepository, ANewReminderIsQueuedWholeWithoutItsSendStamp)
{
    test::ScheduleStoreWorld w;
    Reminder r = reminder(QStringLiteral("r1"), kDue.addMSecs(700));
    r.emailSentAt = kDue; // the device's own record: never written by a save, never sent
    test::run(w.reminders->saveReminder(r));
    EXPECT_EQ(
        w.payloads(QStringLiteral("reminders")),
        QStringList{QStringLiteral(
            R"({"id":"r1","patient_id":"p1","type":"appointment","title":"Cleaning","due_date":"2026-05-04T09:30:15.000Z","channel":"notification","status":"pending","note":null,"related_id":"a1","clinic_id":"c1","deleted":false})")});
    const auto row = w.row(db::remindersTable(), QStringLiteral("r1"));
    EXPECT_TRUE(row->isNull(QStringLiteral("email_sent_at")));
    EXPECT_FALSE(row->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(w.facility->scheduled.isEmpty()); // the store's own writes arm nothing
}

TEST(OfflineReminderRepository, AnEditQueuesOnlyItsChangesOrTheWholeRowWhileAWholeRowWaits)
{
    test::ScheduleStoreWorld w;
    const Reminder r = reminder(QStringLiteral("r1"), kDue.addMSecs(700));
    test::run(w.reminders->saveReminder(r));
    const QDateTime stamped = w.row(db::remindersTable(), QStringLiteral("r1"))->dateTime(QStringLiteral("updated_at"));

    // unchanged, the due date's fraction included: nothing written, nothing queued
    test::run(w.reminders->saveReminder(r));
    EXPECT_EQ(w.payloads(QStringLiteral("reminders")).size(), 1);
    EXPECT_EQ(w.row(db::remindersTable(), QStringLiteral("r1"))->dateTime(QStringLiteral("updated_at")), stamped);

    // the creating entry still waits, also once parked: the whole row again
    w.setAttempts(QStringLiteral("reminders"), SyncEngine::kParkedAt);
    test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("on_hold")));
    EXPECT_EQ(w.payloadKeys(QStringLiteral("reminders")).last(), OfflineReminderRepository::wholeRowKeys());

    w.clearOutbox();
    Reminder renamed = r;
    renamed.title = QStringLiteral("Scaling");
    renamed.status = QStringLiteral("on_hold");
    test::run(w.reminders->saveReminder(renamed));
    test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("done")));
    test::run(w.reminders->deleteReminder(QStringLiteral("r1")));
    EXPECT_EQ(w.payloadKeys(QStringLiteral("reminders")),
              (QList<QStringList>{{"id", "title", "clinic_id", "due_date", "updated_at"},
                                  {"id", "status", "clinic_id", "title", "due_date", "updated_at"},
                                  {"id", "deleted", "clinic_id", "title", "due_date", "updated_at"}}));
    EXPECT_EQ(w.lastPayload(QStringLiteral("reminders")).value(QStringLiteral("title")).toString(),
              QStringLiteral("Scaling"));

    // a deleted reminder is left alone by every write
    const QString deleted = w.row(db::remindersTable(), QStringLiteral("r1"))->toString();
    test::run(w.reminders->saveReminder(reminder(QStringLiteral("r1"), kDue.addDays(1))));
    test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("pending")));
    test::run(w.reminders->deleteReminder(QStringLiteral("r1")));
    test::run(w.reminders->applySendStamp(QStringLiteral("r1"), kDue));
    EXPECT_EQ(w.row(db::remindersTable(), QStringLiteral("r1"))->toString(), deleted);
    EXPECT_EQ(w.payloads(QStringLiteral("reminders")).size(), 3);
}

TEST(OfflineReminderRepository, OnlyAnUpsertWithTheWholeRowOrAnUnreadablePayloadCountsAsWhole)
{
    struct Case {
        const char *what;
        QString operation;
        std::optional<QString> payload;
        bool whole;
    };
    const std::vector<Case> cases{
        {"an undecodable payload", "upsert", QStringLiteral("{not json"), true},
        {"a null payload", "upsert", std::nullopt, true},
        {"a payload that is no object", "upsert", QStringLiteral("[1,2]"), true},
        {"a short upsert", "upsert", QStringLiteral(R"({"id":"r1","status":"done"})"), false},
        {"another operation", "delete", QStringLiteral("{not json"), false},
    };
    for (const auto &c : cases) {
        test::ScheduleStoreWorld w;
        test::run(w.reminders->saveReminder(reminder(QStringLiteral("r1"), kDue)));
        w.clearOutbox();
        queueRaw(w, QStringLiteral("r1"), c.operation, c.payload);
        test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("done")));
        EXPECT_EQ(w.payloadKeys(QStringLiteral("reminders")).last().size(), c.whole ? 12 : 6) << c.what;
    }
}

TEST(OfflineReminderRepository, ASentEmailMovedToAnotherDayIsUnsentEverywhere)
{
    struct Case {
        const char *what;
        QString channel;
        QString status;
        bool stamped;
        qint64 moveMs;
        bool clears;
    };
    const std::vector<Case> cases{
        {"all five hold", "email", "pending", true, 86400000, true},
        {"another channel", "notification", "pending", true, 86400000, false},
        {"not pending", "email", "done", true, 86400000, false},
        {"never sent", "email", "pending", false, 86400000, false},
        {"not moved", "email", "pending", true, 0, false},
        {"moved by a fraction of a second only", "email", "pending", true, 400, false},
    };
    for (const auto &c : cases) {
        test::ScheduleStoreWorld w;
        Reminder r = reminder(QStringLiteral("r1"), kDue, c.channel);
        r.status = c.status;
        test::run(w.reminders->saveReminder(r));
        if (c.stamped)
            test::run(w.reminders->applySendStamp(QStringLiteral("r1"), kDue.addSecs(-3600)));
        w.clearOutbox();
        Reminder moved = r;
        moved.dueDate = kDue.addMSecs(c.moveMs);
        moved.note = QStringLiteral("call first"); // so every case writes
        test::run(w.reminders->saveReminder(moved));
        const auto row = w.row(db::remindersTable(), QStringLiteral("r1"));
        EXPECT_EQ(row->isNull(QStringLiteral("email_sent_at")), c.clears || !c.stamped) << c.what;
        const json::Object payload = w.lastPayload(QStringLiteral("reminders"));
        // the backend drops its stamp too, so the echo pull does not bring it back
        EXPECT_EQ(payload.contains(QStringLiteral("email_sent_at")), c.clears) << c.what;
        if (c.clears) {
            EXPECT_TRUE(payload.value(QStringLiteral("email_sent_at")).isNull()) << c.what;
        }
        EXPECT_EQ(payload.keys().indexOf(QStringLiteral("due_date")) == 1, c.moveMs >= 1000) << c.what;
    }
}

TEST(OfflineReminderRepository, ReadsAndTheSendStamp)
{
    test::ScheduleStoreWorld w;
    Reminder later = reminder(QStringLiteral("later"), kDue.addDays(2));
    Reminder done = reminder(QStringLiteral("done"), kDue.addDays(1));
    done.status = QStringLiteral("done");
    Reminder other = reminder(QStringLiteral("other"), kDue);
    other.patientId = QStringLiteral("p2");
    Reminder gone = reminder(QStringLiteral("gone"), kDue.addDays(-1));
    for (const Reminder &r : {later, done, other, gone})
        test::run(w.reminders->saveReminder(r));
    test::run(w.reminders->deleteReminder(QStringLiteral("gone")));
    const auto ids = [](const QList<Reminder> &list) {
        QStringList out;
        for (const auto &r : list)
            out << r.id;
        return out;
    };
    EXPECT_EQ(ids(test::run(w.reminders->getPendingReminders())), (QStringList{"other", "later"}));
    EXPECT_EQ(ids(test::run(w.reminders->getRemindersForPatient(QStringLiteral("p1")))), (QStringList{"done", "later"}));

    const auto before = *w.row(db::remindersTable(), QStringLiteral("later"));
    const int queued = w.outboxCount();
    test::run(w.reminders->applySendStamp(QStringLiteral("later"), kDue));
    const auto after = *w.row(db::remindersTable(), QStringLiteral("later"));
    EXPECT_EQ(after.dateTimeOrNull(QStringLiteral("email_sent_at")), kDue);
    EXPECT_EQ(after.dateTime(QStringLiteral("updated_at")), before.dateTime(QStringLiteral("updated_at")));
    EXPECT_EQ(w.outboxCount(), queued);
    EXPECT_EQ(test::run(w.reminders->getPendingReminders())[1].emailSentAt, kDue);
}

TEST(OfflineReminderRepository, WritesOfAnUnknownIdAreRefusedWhenBlockedAndOtherwiseDoNothing)
{
    test::ScheduleStoreWorld w;
    test::run(w.reminders->updateStatus(QStringLiteral("nobody"), QStringLiteral("done")));
    test::run(w.reminders->deleteReminder(QStringLiteral("nobody")));
    EXPECT_EQ(w.outboxCount(), 0);
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.reminders->updateStatus(QStringLiteral("nobody"), QStringLiteral("done"))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.reminders->deleteReminder(QStringLiteral("nobody"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.reminders->saveReminder(reminder(QStringLiteral("r1"), kDue))), WriteBlockedException);
    EXPECT_FALSE(w.row(db::remindersTable(), QStringLiteral("r1")));
}

TEST(OfflineReminderRepository, ThePullRuleAndItsDefaults)
{
    test::ScheduleStoreWorld w;
    test::run(w.reminders->applyRemote(QJsonObject{{"id", "r1"},
                                                   {"title", "Recall"},
                                                   {"due_date", "2026-05-04T09:30:00Z"},
                                                   {"email_sent_at", "2026-05-01T08:00:00Z"},
                                                   {"updated_at", "2026-05-01T10:00:00Z"}}));
    auto row = w.row(db::remindersTable(), QStringLiteral("r1"));
    EXPECT_EQ(row->text(QStringLiteral("type")), QStringLiteral("custom"));
    EXPECT_EQ(row->text(QStringLiteral("channel")), QStringLiteral("notification"));
    EXPECT_EQ(row->text(QStringLiteral("status")), QStringLiteral("pending"));
    EXPECT_FALSE(row->isNull(QStringLiteral("email_sent_at")));

    // older: ignored; the same time: applied, its missing send stamp clears the local one
    test::run(
        w.reminders->applyRemote(QJsonObject{{"id", "r1"}, {"title", "old"}, {"updated_at", "2026-04-01T00:00:00Z"}}));
    EXPECT_EQ(w.row(db::remindersTable(), QStringLiteral("r1"))->text(QStringLiteral("title")), QStringLiteral("Recall"));
    test::run(w.reminders->applyRemote(QJsonObject{
        {"id", "r1"}, {"title", "same"}, {"due_date", "2026-05-04T09:30:00Z"}, {"updated_at", "2026-05-01T10:00:00Z"}}));
    row = w.row(db::remindersTable(), QStringLiteral("r1"));
    EXPECT_EQ(row->text(QStringLiteral("title")), QStringLiteral("same"));
    EXPECT_TRUE(row->isNull(QStringLiteral("email_sent_at")));

    // a local change waits to be pushed: the pull is ignored, a deletion too
    test::run(w.reminders->updateStatus(QStringLiteral("r1"), QStringLiteral("done")));
    test::run(w.reminders->applyRemote(QJsonObject{{"id", "r1"}, {"status", "pending"}}));
    test::run(w.reminders->applyRemote(QJsonObject{{"id", "r1"}, {"__deleted", true}}));
    EXPECT_EQ(w.row(db::remindersTable(), QStringLiteral("r1"))->text(QStringLiteral("status")), QStringLiteral("done"));
}

TEST(OfflineReminderRepository, PulledRowsKeepTheLocalAlarmInStep)
{
    const QString tomorrow = SyncDate::toIso(QDateTime::currentDateTimeUtc().addDays(1));
    const QString later = SyncDate::toIso(QDateTime::currentDateTimeUtc().addDays(2));
    const QString yesterday = SyncDate::toIso(QDateTime::currentDateTimeUtc().addDays(-1));
    const auto rowOf = [](std::initializer_list<std::pair<const char *, QJsonValue>> fields) {
        QJsonObject o{
            {"id", "r1"}, {"title", "Cleaning"}, {"channel", "notification"}, {"status", "pending"}, {"patient_id", "p1"}};
        for (const auto &[k, v] : fields)
            o.insert(QString::fromLatin1(k), v);
        return o;
    };
    struct Case {
        const char *what;
        std::optional<QJsonObject> before; // pulled first, its alarm forgotten
        QJsonObject pulled;
        bool cancels;
        bool schedules;
    };
    const std::vector<Case> cases{
        {"a move of the due date re-arms", rowOf({{"due_date", tomorrow}}), rowOf({{"due_date", later}}), true, true},
        {"done cancels", rowOf({{"due_date", tomorrow}}), rowOf({{"due_date", tomorrow}, {"status", "done"}}), true,
         false},
        {"moved to e-mail cancels", rowOf({{"due_date", tomorrow}}),
         rowOf({{"due_date", tomorrow}, {"channel", "email"}}), true, false},
        {"only the patient changed", rowOf({{"due_date", tomorrow}}),
         rowOf({{"due_date", tomorrow}, {"patient_id", "p2"}}), false, false},
        {"a deletion of a notification reminder", rowOf({{"due_date", tomorrow}}),
         QJsonObject{{"id", "r1"}, {"__deleted", true}}, true, false},
        {"a deletion of an e-mail reminder", rowOf({{"due_date", tomorrow}, {"channel", "email"}}),
         QJsonObject{{"id", "r1"}, {"__deleted", true}}, false, false},
        {"a deletion of an unknown id", std::nullopt, QJsonObject{{"id", "r1"}, {"__deleted", true}}, false, false},
        {"a first pull due tomorrow", std::nullopt, rowOf({{"due_date", tomorrow}}), false, true},
        {"a first pull due yesterday", std::nullopt, rowOf({{"due_date", yesterday}}), false, false},
    };
    Reminder probe;
    probe.id = QStringLiteral("r1");
    const int alarm = probe.notificationId();
    for (const auto &c : cases) {
        test::ScheduleStoreWorld w;
        if (c.before) {
            test::run(w.reminders->applyRemote(*c.before));
            w.facility->scheduled.clear();
            w.facility->cancelled.clear();
        }
        test::run(w.reminders->applyRemote(c.pulled));
        EXPECT_EQ(w.facility->cancelled, c.cancels ? QList<int>{alarm} : QList<int>{}) << c.what;
        EXPECT_EQ(w.facility->scheduled.keys(), c.schedules ? QList<int>{alarm} : QList<int>{}) << c.what;
        if (c.schedules) {
            EXPECT_EQ(w.facility->scheduled.value(alarm).at->toSecsSinceEpoch(),
                      SyncDate::parse(c.pulled.value("due_date").toString())->toSecsSinceEpoch())
                << c.what;
        }
        if (!c.pulled.contains(QStringLiteral("__deleted"))) {
            EXPECT_TRUE(w.row(db::remindersTable(), QStringLiteral("r1"))) << c.what;
        }
    }
}
