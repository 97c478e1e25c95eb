#include "data/repositories/patient_record_mapping.h"

#include "data/local/tables/communication_log_table.h"
#include "data/local/tables/patient_alerts_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/local/tables/patient_tags_table.h"

namespace orvik::patient_record_mapping {

namespace {
const QString kId = QStringLiteral("id");
const QString kPatientId = QStringLiteral("patient_id");
const QString kLabel = QStringLiteral("label");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kClinicId = QStringLiteral("clinic_id");

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

PatientAlert alertOf(const db::TableRow &row)
{
    PatientAlert a;
    a.id = row.text(kId);
    a.patientId = row.text(kPatientId);
    a.label = row.text(kLabel);
    a.severity = row.text(QStringLiteral("severity"));
    a.createdAt = row.dateTime(kCreatedAt);
    return a;
}

db::Companion alertValues(const PatientAlert &alert, const QString &clinicId)
{
    db::Companion c(db::patientAlertsTable());
    c.set(kId, alert.id);
    c.set(kPatientId, alert.patientId);
    c.set(kLabel, alert.label);
    c.set(QStringLiteral("severity"), alert.severity);
    c.set(kCreatedAt, alert.createdAt);
    c.set(kClinicId, clinicId);
    return c;
}

PatientTag tagOf(const db::TableRow &row)
{
    PatientTag t;
    t.id = row.text(kId);
    t.patientId = row.text(kPatientId);
    t.label = row.text(kLabel);
    t.color = row.textOrNull(QStringLiteral("color"));
    t.createdAt = row.dateTime(kCreatedAt);
    return t;
}

db::Companion tagValues(const PatientTag &tag, const QString &clinicId)
{
    db::Companion c(db::patientTagsTable());
    c.set(kId, tag.id);
    c.set(kPatientId, tag.patientId);
    c.set(kLabel, tag.label);
    c.set(QStringLiteral("color"), orNull(tag.color));
    c.set(kCreatedAt, tag.createdAt);
    c.set(kClinicId, clinicId);
    return c;
}

PatientDocument documentOf(const db::TableRow &row)
{
    PatientDocument d;
    d.id = row.text(kId);
    d.patientId = row.text(kPatientId);
    d.title = row.text(QStringLiteral("title"));
    d.category = DocumentCategoryX::fromCode(row.text(QStringLiteral("category")));
    d.fileName = row.text(QStringLiteral("file_name"));
    d.localPath = row.textOrNull(QStringLiteral("local_path"));
    d.remoteUrl = row.textOrNull(QStringLiteral("remote_url"));
    d.createdAt = row.dateTime(kCreatedAt);
    return d;
}

db::Companion documentValues(const PatientDocument &document, const QString &clinicId)
{
    db::Companion c(db::patientDocumentsTable());
    c.set(kId, document.id);
    c.set(kPatientId, document.patientId);
    c.set(QStringLiteral("title"), document.title);
    c.set(QStringLiteral("category"), DocumentCategoryX::code(document.category));
    c.set(QStringLiteral("file_name"), document.fileName);
    c.set(QStringLiteral("local_path"), orNull(document.localPath));
    c.set(QStringLiteral("remote_url"), orNull(document.remoteUrl));
    c.set(kCreatedAt, document.createdAt);
    c.set(kClinicId, clinicId);
    return c;
}

CommunicationEntry logEntryOf(const db::TableRow &row)
{
    CommunicationEntry e;
    e.id = row.text(kId);
    e.patientId = row.text(kPatientId);
    e.channel = row.text(QStringLiteral("channel"));
    e.subject = row.text(QStringLiteral("subject"));
    e.body = row.text(QStringLiteral("body"));
    e.status = row.text(QStringLiteral("status"));
    e.sentAt = row.dateTime(QStringLiteral("sent_at"));
    return e;
}

db::Companion logValues(const CommunicationEntry &entry, const QString &clinicId)
{
    db::Companion c(db::communicationLogTable());
    c.set(kId, entry.id);
    c.set(kPatientId, entry.patientId);
    c.set(QStringLiteral("channel"), entry.channel);
    c.set(QStringLiteral("subject"), entry.subject);
    c.set(QStringLiteral("body"), entry.body);
    c.set(QStringLiteral("status"), entry.status);
    c.set(QStringLiteral("sent_at"), entry.sentAt);
    c.set(kClinicId, clinicId);
    return c;
}

} // namespace orvik::patient_record_mapping
