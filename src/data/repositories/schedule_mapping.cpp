#include "data/repositories/schedule_mapping.h"

#include "data/local/tables/patients_table.h"
#include "domain/entities/reminder_type.h"

namespace orvik::schedule_mapping {

namespace {
int intOf(const db::TableRow &row, const char *column)
{
    return static_cast<int>(row.integer(QString::fromLatin1(column)));
}
} // namespace

Appointment appointmentOf(const db::TableRow &row)
{
    Appointment a;
    a.id = row.text(QStringLiteral("id"));
    a.patientId = row.text(QStringLiteral("patient_id"));
    a.startTime = row.dateTime(QStringLiteral("start_time"));
    a.endTime = row.dateTime(QStringLiteral("end_time"));
    a.operatoryId = row.text(QStringLiteral("operatory_id"));
    a.notes = row.textOrNull(QStringLiteral("notes"));
    a.status = row.text(QStringLiteral("status"));
    a.visitStatus = row.text(QStringLiteral("visit_status"));
    a.confirmationStatus = row.text(QStringLiteral("confirmation_status"));
    a.arrivedAt = row.dateTimeOrNull(QStringLiteral("arrived_at"));
    a.createdAt = row.dateTime(QStringLiteral("created_at"));
    a.providerId = row.textOrNull(QStringLiteral("provider_id"));
    a.planId = row.textOrNull(QStringLiteral("plan_id"));
    if (const auto n = row.integerOrNull(QStringLiteral("visit_number")))
        a.visitNumber = static_cast<int>(*n);
    a.seriesId = row.textOrNull(QStringLiteral("series_id"));
    return a;
}

AppointmentSeries seriesOf(const db::TableRow &row)
{
    AppointmentSeries s;
    s.id = row.text(QStringLiteral("id"));
    s.patientId = row.text(QStringLiteral("patient_id"));
    s.operatoryId = row.text(QStringLiteral("operatory_id"));
    s.providerId = row.textOrNull(QStringLiteral("provider_id"));
    s.frequency = row.text(QStringLiteral("frequency"));
    s.recurInterval = intOf(row, "recur_interval");
    s.occurrenceCount = intOf(row, "occurrence_count");
    s.startDate = row.dateTime(QStringLiteral("start_date"));
    s.durationMinutes = intOf(row, "duration_minutes");
    s.notes = row.textOrNull(QStringLiteral("notes"));
    s.createdAt = row.dateTime(QStringLiteral("created_at"));
    return s;
}

Reminder reminderOf(const db::TableRow &row)
{
    Reminder r;
    r.id = row.text(QStringLiteral("id"));
    r.patientId = row.text(QStringLiteral("patient_id"));
    r.type = ReminderTypeX::fromCode(row.text(QStringLiteral("type")));
    r.title = row.text(QStringLiteral("title"));
    r.dueDate = row.dateTime(QStringLiteral("due_date"));
    r.channel = row.text(QStringLiteral("channel"));
    r.status = row.text(QStringLiteral("status"));
    r.note = row.textOrNull(QStringLiteral("note"));
    r.relatedId = row.textOrNull(QStringLiteral("related_id"));
    r.emailSentAt = row.dateTimeOrNull(QStringLiteral("email_sent_at"));
    return r;
}

AppointmentRequest requestOf(const db::TableRow &row)
{
    AppointmentRequest r;
    r.id = row.text(QStringLiteral("id"));
    r.patientId = row.text(QStringLiteral("patient_id"));
    r.reason = row.text(QStringLiteral("reason"));
    r.preferredDate = row.dateTimeOrNull(QStringLiteral("preferred_date"));
    r.preferredWindow = row.text(QStringLiteral("preferred_window"));
    r.priority = row.text(QStringLiteral("priority"));
    r.notes = row.text(QStringLiteral("notes"));
    r.status = row.text(QStringLiteral("status"));
    r.source = row.text(QStringLiteral("source"));
    r.contactName = row.text(QStringLiteral("contact_name"));
    r.contactInfo = row.text(QStringLiteral("contact_info"));
    r.createdAt = row.dateTime(QStringLiteral("created_at"));
    return r;
}

Patient attachedPatient(const db::TableRow &row, const QString &status)
{
    Patient p;
    p.id = row.text(QStringLiteral("id"));
    p.firstName = row.text(QStringLiteral("first_name"));
    p.lastName = row.text(QStringLiteral("last_name"));
    p.dateOfBirth = row.dateTimeOrNull(QStringLiteral("date_of_birth"));
    p.sex = row.textOrNull(QStringLiteral("sex"));
    p.phoneNumber = row.textOrNull(QStringLiteral("phone_number"));
    p.email = row.textOrNull(QStringLiteral("email"));
    p.familyId = row.textOrNull(QStringLiteral("family_id"));
    p.medicalHistoryNotes = row.textOrNull(QStringLiteral("medical_history_notes"));
    p.status = status;
    p.createdAt = row.dateTime(QStringLiteral("created_at"));
    p.updatedAt = row.dateTime(QStringLiteral("updated_at"));
    return p;
}

QCoro::Task<std::optional<db::TableRow>> patientRowOf(db::SqlExecutor &db, QString patientId)
{
    auto reading = db.selectOne(db::patientsTable(), QStringLiteral("id = ?"), QVariantList{patientId});
    co_return co_await std::move(reading);
}

QCoro::Task<bool> anyQueued(db::SqlExecutor &tx, QString table, QString rowId)
{
    auto reading = tx.query(
        QStringLiteral("SELECT 1 FROM outbox_entries WHERE remote_table = ? AND row_id = ? LIMIT 1"), {table, rowId});
    const auto rs = co_await std::move(reading);
    co_return !rs.isEmpty();
}

} // namespace orvik::schedule_mapping
