#pragma once

#include "core/json/ordered_json.h"
#include "core/notifications/notification_service.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/reminder_repository.h"

#include <memory>

namespace orvik {

// The reminders table: an edit queues only the columns it changed (or the whole row while a whole-row
// entry waits in the outbox), the e-mail send stamp stays on this device, and a pulled row keeps the
// reminder's local alarm in step.
class OfflineReminderRepository final : public ReminderRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineReminderRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                             std::shared_ptr<NotificationService> notifications,
                                                             ClinicSession &session = ClinicSession::instance());
    OfflineReminderRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                              std::shared_ptr<NotificationService> notifications, ClinicSession &session);

    // The twelve keys of the whole row, in order; email_sent_at is never among them.
    static const QStringList &wholeRowKeys();
    // The columns an edit changes, in column order, with their new values; the due date counts only when its
    // whole seconds differ (the stored value keeps no fraction).
    static json::Object savedChanges(const db::TableRow &stored, const Reminder &reminder);
    // A pending "email" reminder that was sent and is moved to another due date becomes unsent.
    static bool resendsEmail(const db::TableRow &stored, const Reminder &reminder);
    // Whether a pull changed what the alarm shows or when (none before: a first pull).
    static bool alarmChanged(const std::optional<db::TableRow> &before, const db::TableRow &after);

    QString remoteTable() const override { return QStringLiteral("reminders"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<Reminder>> getRemindersForPatient(QString patientId) override;
    QCoro::Task<QList<Reminder>> getPendingReminders() override;
    QCoro::Task<> saveReminder(Reminder reminder) override;
    QCoro::Task<> updateStatus(QString id, QString status) override;
    QCoro::Task<> deleteReminder(QString id) override;
    QCoro::Task<> applySendStamp(QString id, QDateTime sentAt) override;

private:
    QCoro::Task<> writeColumn(QString id, QString column, QVariant value, json::Value wire);
    QCoro::Task<> cancelAlarm(const db::TableRow &row);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    std::shared_ptr<NotificationService> notifications_;
    ClinicSession &session_;
};

} // namespace orvik
