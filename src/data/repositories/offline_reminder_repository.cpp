#include "data/repositories/offline_reminder_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/repositories/schedule_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {

const QString kRemindersTable = QStringLiteral("reminders");
const QString kAnyId = QStringLiteral("id = ?");
const QString kNotification = QStringLiteral("notification");
const QString kPending = QStringLiteral("pending");
const QString kEmailSentAt = QStringLiteral("email_sent_at");

// What the stored column keeps of a date: its whole seconds, truncated toward zero.
qint64 storedSeconds(const QDateTime &at)
{
    return at.toMSecsSinceEpoch() / 1000;
}

bool sameDue(const QDateTime &stored, const QDateTime &given)
{
    return storedSeconds(stored) == storedSeconds(given);
}

json::Value textOrNull(const std::optional<QString> &v)
{
    return v ? json::Value(*v) : json::Value();
}

json::Object wholeRowPayload(const db::TableRow &row)
{
    return store::payloadOfColumns(row, OfflineReminderRepository::wholeRowKeys());
}

// The outbox still carries the whole row: an "upsert" entry holding all twelve keys, or one whose payload
// cannot be read as an object. Entries of other operations are not looked at.
QCoro::Task<bool> wholeRowQueued(db::SqlExecutor &tx, QString id)
{
    auto asking = schedule_mapping::anyQueued(tx, kRemindersTable, id);
    if (!co_await std::move(asking))
        co_return false;
    auto reading = tx.select(db::outboxEntriesTable(), QStringLiteral("remote_table = ? AND row_id = ?"),
                             QVariantList{kRemindersTable, id});
    const auto entries = co_await std::move(reading);
    for (const auto &entryRow : entries) {
        const db::OutboxEntry entry = db::OutboxEntry::fromRow(entryRow);
        if (entry.operation != QLatin1String("upsert"))
            continue;
        const auto decoded = json::parse(entry.payload.value_or(QString()));
        if (!decoded || !decoded->isObject())
            co_return true;
        const json::Object &object = decoded->toObject();
        bool all = true;
        for (const QString &key : OfflineReminderRepository::wholeRowKeys())
            all = all && object.contains(key);
        if (all)
            co_return true;
    }
    co_return false;
}

// Queues a live edit: "id", the changes, then clinic_id, title, due_date and updated_at of the stored row; or
// the whole row while a whole-row entry waits. `extra` goes into either form (a cleared send stamp).
QCoro::Task<> enqueueColumns(WriteScope &write, QString id, json::Object changes, json::Object extra)
{
    auto rereading = write.db().selectOne(db::remindersTable(), kAnyId, QVariantList{id});
    const auto row = co_await std::move(rereading);
    if (!row)
        co_return;
    auto asking = wholeRowQueued(write.db(), id);
    const bool whole = co_await std::move(asking);
    json::Object payload;
    if (whole) {
        payload = wholeRowPayload(*row);
    } else {
        payload.insert(QStringLiteral("id"), id);
        for (const QString &key : changes.keys())
            payload.insert(key, changes.value(key));
        const json::Object trailing = store::payloadOfColumns(*row,
                                                              {QStringLiteral("clinic_id"), QStringLiteral("title"),
                                                               QStringLiteral("due_date"), QStringLiteral("updated_at")});
        for (const QString &key : trailing.keys())
            payload.insert(key, trailing.value(key));
    }
    for (const QString &key : extra.keys())
        payload.insert(key, extra.value(key));
    auto queueing = write.enqueueUpsert(kRemindersTable, id, std::move(payload));
    co_await std::move(queueing);
}

QList<Reminder> remindersOf(const std::vector<db::TableRow> &rows)
{
    QList<Reminder> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << schedule_mapping::reminderOf(row);
    return out;
}

} // namespace

std::shared_ptr<OfflineReminderRepository>
OfflineReminderRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                  std::shared_ptr<NotificationService> notifications, ClinicSession &session)
{
    auto store =
        std::make_shared<OfflineReminderRepository>(Token{}, std::move(db), engine, std::move(notifications), session);
    engine.registerHandler(store);
    return store;
}

OfflineReminderRepository::OfflineReminderRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                     std::shared_ptr<NotificationService> notifications,
                                                     ClinicSession &session)
    : db_(std::move(db)), engine_(engine), notifications_(std::move(notifications)), session_(session)
{
}

const QStringList &OfflineReminderRepository::wholeRowKeys()
{
    static const QStringList keys{
        QStringLiteral("id"),        QStringLiteral("patient_id"), QStringLiteral("type"),
        QStringLiteral("title"),     QStringLiteral("due_date"),   QStringLiteral("channel"),
        QStringLiteral("status"),    QStringLiteral("note"),       QStringLiteral("related_id"),
        QStringLiteral("clinic_id"), QStringLiteral("updated_at"), QStringLiteral("deleted")};
    return keys;
}

// ---- rules ----

json::Object OfflineReminderRepository::savedChanges(const db::TableRow &stored, const Reminder &reminder)
{
    json::Object changes;
    const auto text = [&](const char *column, const QString &value) {
        if (stored.text(QString::fromLatin1(column)) != value)
            changes.insert(QString::fromLatin1(column), value);
    };
    const auto optionalText = [&](const char *column, const std::optional<QString> &value) {
        if (stored.textOrNull(QString::fromLatin1(column)) != value)
            changes.insert(QString::fromLatin1(column), textOrNull(value));
    };
    text("patient_id", reminder.patientId);
    text("type", ReminderTypeX::code(reminder.type));
    text("title", reminder.title);
    if (!sameDue(stored.dateTime(QStringLiteral("due_date")), reminder.dueDate))
        changes.insert(QStringLiteral("due_date"), SyncDate::toIso(reminder.dueDate));
    text("channel", reminder.channel);
    text("status", reminder.status);
    optionalText("note", reminder.note);
    optionalText("related_id", reminder.relatedId);
    return changes;
}

bool OfflineReminderRepository::resendsEmail(const db::TableRow &stored, const Reminder &reminder)
{
    return reminder.channel == QLatin1String("email") && reminder.status == kPending
        && !stored.boolean(QStringLiteral("deleted")) && !stored.isNull(kEmailSentAt)
        && !sameDue(stored.dateTime(QStringLiteral("due_date")), reminder.dueDate);
}

bool OfflineReminderRepository::alarmChanged(const std::optional<db::TableRow> &before, const db::TableRow &after)
{
    if (!before)
        return true;
    for (const char *column : {"status", "channel", "title", "note", "deleted"})
        if (before->value(QString::fromLatin1(column)) != after.value(QString::fromLatin1(column)))
            return true;
    return before->dateTime(QStringLiteral("due_date")) != after.dateTime(QStringLiteral("due_date"));
}

// ---- reads ----

QCoro::Task<QList<Reminder>> OfflineReminderRepository::getRemindersForPatient(QString patientId)
{
    auto reading = db_->select(db::remindersTable(), QStringLiteral("patient_id = ? AND deleted = 0"), {patientId},
                               QStringLiteral("due_date ASC"));
    co_return remindersOf(co_await std::move(reading));
}

QCoro::Task<QList<Reminder>> OfflineReminderRepository::getPendingReminders()
{
    auto reading = db_->select(db::remindersTable(), QStringLiteral("status = 'pending' AND deleted = 0"), {},
                               QStringLiteral("due_date ASC"));
    co_return remindersOf(co_await std::move(reading));
}

// ---- writes ----

QCoro::Task<> OfflineReminderRepository::saveReminder(Reminder reminder)
{
    const WriteStamp stamp = store::beginWrite(engine_, kRemindersTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [reminder, clinicId](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::remindersTable(), kAnyId, QVariantList{reminder.id});
        const auto stored = co_await std::move(reading);
        if (stored && stored->boolean(QStringLiteral("deleted")))
            co_return; // only a pulled row brings a deleted reminder back
        db::Companion values(db::remindersTable());
        values.set(QStringLiteral("patient_id"), reminder.patientId)
            .set(QStringLiteral("type"), ReminderTypeX::code(reminder.type))
            .set(QStringLiteral("title"), reminder.title)
            .set(QStringLiteral("due_date"), reminder.dueDate)
            .set(QStringLiteral("channel"), reminder.channel)
            .set(QStringLiteral("status"), reminder.status)
            .set(QStringLiteral("note"), reminder.note ? QVariant(*reminder.note) : QVariant())
            .set(QStringLiteral("related_id"), reminder.relatedId ? QVariant(*reminder.relatedId) : QVariant())
            .set(QStringLiteral("updated_at"), write.now());
        if (!stored) {
            values.set(QStringLiteral("id"), reminder.id)
                .set(QStringLiteral("clinic_id"), clinicId)
                .set(QStringLiteral("deleted"), false);
            auto inserting = write.db().insertOrUpdate(values);
            co_await std::move(inserting);
            auto rereading = write.db().selectOne(db::remindersTable(), kAnyId, QVariantList{reminder.id});
            const auto row = co_await std::move(rereading);
            if (!row)
                co_return;
            auto queueing = write.enqueueUpsert(kRemindersTable, reminder.id, wholeRowPayload(*row));
            co_await std::move(queueing);
            co_return;
        }
        const json::Object changes = savedChanges(*stored, reminder);
        if (changes.isEmpty())
            co_return;
        json::Object extra;
        if (resendsEmail(*stored, reminder)) {
            values.setNull(kEmailSentAt);
            // The backend drops its stamp too, or the echo of this change would bring it back.
            extra.insert(kEmailSentAt, nullptr);
        }
        auto updating = write.db().update(values, kAnyId, QVariantList{reminder.id});
        co_await std::move(updating);
        auto queueing = enqueueColumns(write, reminder.id, changes, extra);
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineReminderRepository::writeColumn(QString id, QString column, QVariant value, json::Value wire)
{
    const WriteStamp stamp = store::beginWrite(engine_, kRemindersTable);
    SyncEngine::WriteBody body = [id, column, value, wire](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::remindersTable(), kAnyId, QVariantList{id});
        const auto stored = co_await std::move(reading);
        if (!stored || stored->boolean(QStringLiteral("deleted")))
            co_return;
        db::Companion changes(db::remindersTable());
        changes.set(column, value).set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, kAnyId, QVariantList{id});
        co_await std::move(updating);
        json::Object changed;
        changed.insert(column, wire);
        auto queueing = enqueueColumns(write, id, changed, json::Object());
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineReminderRepository::updateStatus(QString id, QString status)
{
    auto writing = writeColumn(std::move(id), QStringLiteral("status"), status, json::Value(status));
    co_await std::move(writing);
}

QCoro::Task<> OfflineReminderRepository::deleteReminder(QString id)
{
    auto writing = writeColumn(std::move(id), QStringLiteral("deleted"), true, json::Value(true));
    co_await std::move(writing);
}

QCoro::Task<> OfflineReminderRepository::applySendStamp(QString id, QDateTime sentAt)
{
    db::Companion changes(db::remindersTable());
    changes.set(kEmailSentAt, sentAt);
    auto updating = db_->update(changes, QStringLiteral("id = ? AND deleted = 0"), {id});
    co_await std::move(updating);
}

// ---- pull ----

QCoro::Task<> OfflineReminderRepository::cancelAlarm(const db::TableRow &row)
{
    if (row.text(QStringLiteral("channel")) != kNotification)
        co_return;
    auto cancelling = notifications_->cancel(schedule_mapping::reminderOf(row).notificationId());
    co_await std::move(cancelling);
}

QCoro::Task<> OfflineReminderRepository::applyRemote(QJsonObject row)
{
    const QString id = store::remoteRowId(db::remindersTable(), row);
    if (store::dropsOtherClinic(db::remindersTable(), row, session_.clinicId))
        co_return;
    auto askingPending = engine_.hasPending(kRemindersTable, id);
    store::PullFacts facts;
    facts.pending = co_await std::move(askingPending);
    if (facts.pending)
        co_return; // the local change wins until it is pushed, a deletion included
    auto readingBefore = db_->selectOne(db::remindersTable(), kAnyId, QVariantList{id});
    const auto before = co_await std::move(readingBefore);
    facts.deletionMark = store::isDeletionMark(row);
    facts.remoteUpdatedAt = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
    if (before)
        facts.localUpdatedAt = before->dateTime(QStringLiteral("updated_at"));
    const store::PullDecision decision = store::decidePull(facts);
    if (decision == store::PullDecision::removeLocal) {
        auto removing = db_->deleteWhere(db::remindersTable(), kAnyId, QVariantList{id});
        co_await std::move(removing);
        if (before) {
            auto cancelling = cancelAlarm(*before);
            co_await std::move(cancelling);
        }
        co_return;
    }
    if (decision != store::PullDecision::write)
        co_return;
    store::RemoteRowForm form;
    form.clinicId = session_.clinicId;
    form.now = QDateTime::currentDateTime();
    auto writing = db_->insertOrUpdate(store::companionFromRemote(db::remindersTable(), store::orderedOf(row), form));
    co_await std::move(writing);
    auto readingAfter = db_->selectOne(db::remindersTable(), kAnyId, QVariantList{id});
    const auto after = co_await std::move(readingAfter);
    if (!after || !alarmChanged(before, *after))
        co_return;
    if (before) {
        auto cancelling = cancelAlarm(*before);
        co_await std::move(cancelling);
    }
    if (!after->boolean(QStringLiteral("deleted")) && after->text(QStringLiteral("channel")) == kNotification
        && after->text(QStringLiteral("status")) == kPending) {
        auto scheduling = notifications_->schedule(schedule_mapping::reminderOf(*after).toNotificationReminder());
        co_await std::move(scheduling);
    }
}

} // namespace orvik
