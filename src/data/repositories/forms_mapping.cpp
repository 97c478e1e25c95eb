#include "data/repositories/forms_mapping.h"

#include "core/alerts/alert_catalog.h"
#include "core/utils/sync_date.h"
#include "data/local/tables/alert_receipts_table.h"
#include "data/local/tables/alerts_table.h"
#include "data/local/tables/consents_table.h"
#include "data/local/tables/form_submissions_table.h"
#include "data/local/tables/form_templates_table.h"
#include "data/local/tables/intake_forms_table.h"
#include "data/local/tables/pending_intakes_table.h"
#include "data/repositories/forms_store_support.h"

namespace orvik::forms_mapping {

namespace {

const QString kSignaturePath = QStringLiteral("signature_path");

void setOptional(db::Companion &c, const QString &column, const std::optional<QString> &value)
{
    if (value)
        c.set(column, *value);
    else
        c.setNull(column);
}

void setOptional(db::Companion &c, const QString &column, const std::optional<QDateTime> &value)
{
    if (value)
        c.set(column, *value);
    else
        c.setNull(column);
}

} // namespace

// ---- form templates ----

FormTemplate templateOf(const db::TableRow &row)
{
    FormTemplate t;
    t.id = row.text(QStringLiteral("id"));
    t.code = row.text(QStringLiteral("code"));
    t.category = FormCategoryX::fromCode(row.text(QStringLiteral("category")));
    t.titleEn = row.text(QStringLiteral("title_en"));
    t.titleFa = row.text(QStringLiteral("title_fa"));
    t.descriptionEn = row.text(QStringLiteral("description_en"));
    t.descriptionFa = row.text(QStringLiteral("description_fa"));
    t.fields = decodeFormFields(row.text(QStringLiteral("fields_json")));
    t.recommended = row.boolean(QStringLiteral("recommended"));
    t.requiresSignature = row.boolean(QStringLiteral("requires_signature"));
    t.builtIn = row.boolean(QStringLiteral("built_in"));
    t.active = row.boolean(QStringLiteral("active"));
    t.sortOrder = static_cast<int>(row.integerOrNull(QStringLiteral("sort_order")).value_or(0));
    t.createdAt = row.dateTime(QStringLiteral("created_at"));
    t.updatedAt = row.dateTime(QStringLiteral("updated_at"));
    return t;
}

db::Companion templateRow(const FormTemplate &tmpl, const QString &clinicId, const QDateTime &now)
{
    db::Companion c(db::formTemplatesTable());
    c.set(QStringLiteral("id"), tmpl.id);
    c.set(QStringLiteral("code"), tmpl.code);
    c.set(QStringLiteral("category"), FormCategoryX::code(tmpl.category));
    c.set(QStringLiteral("title_en"), tmpl.titleEn);
    c.set(QStringLiteral("title_fa"), tmpl.titleFa);
    c.set(QStringLiteral("description_en"), tmpl.descriptionEn);
    c.set(QStringLiteral("description_fa"), tmpl.descriptionFa);
    c.set(QStringLiteral("fields_json"), encodeFormFields(tmpl.fields));
    c.set(QStringLiteral("recommended"), tmpl.recommended);
    c.set(QStringLiteral("requires_signature"), tmpl.requiresSignature);
    c.set(QStringLiteral("built_in"), tmpl.builtIn);
    c.set(QStringLiteral("active"), tmpl.active);
    c.set(QStringLiteral("sort_order"), qint64(tmpl.sortOrder));
    // one reading of the clock serves both times of a new template
    c.set(QStringLiteral("created_at"), tmpl.createdAt.isValid() ? tmpl.createdAt : now);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

json::Object templatePayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {});
}

// ---- form submissions ----

FormSubmission submissionOf(const db::TableRow &row)
{
    FormSubmission s;
    s.id = row.text(QStringLiteral("id"));
    s.patientId = row.text(QStringLiteral("patient_id"));
    s.templateId = row.text(QStringLiteral("template_id"));
    s.templateCode = row.text(QStringLiteral("template_code"));
    s.category = FormCategoryX::fromCode(row.text(QStringLiteral("category")));
    s.titleEn = row.text(QStringLiteral("title_en"));
    s.titleFa = row.text(QStringLiteral("title_fa"));
    s.fields = decodeFormFields(row.text(QStringLiteral("fields_json")));
    s.answers = decodeFormAnswers(row.text(QStringLiteral("answers_json")));
    s.requiresSignature = row.boolean(QStringLiteral("requires_signature"));
    s.status = row.text(QStringLiteral("status"));
    s.signedAt = row.dateTimeOrNull(QStringLiteral("signed_at"));
    s.signerName = row.textOrNull(QStringLiteral("signer_name"));
    if (const auto relation = row.textOrNull(QStringLiteral("signer_relation")))
        s.signerRelation = FormSignerRelationX::fromCode(*relation);
    s.signaturePath = row.textOrNull(kSignaturePath);
    s.signatureUrl = row.textOrNull(QStringLiteral("signature_url"));
    s.notes = row.text(QStringLiteral("notes"));
    s.signedLocale = row.textOrNull(QStringLiteral("signed_locale"));
    s.createdAt = row.dateTime(QStringLiteral("created_at"));
    return s;
}

db::Companion submissionRow(const FormSubmission &s, const QString &clinicId)
{
    db::Companion c(db::formSubmissionsTable());
    c.set(QStringLiteral("id"), s.id);
    c.set(QStringLiteral("patient_id"), s.patientId);
    c.set(QStringLiteral("template_id"), s.templateId);
    c.set(QStringLiteral("template_code"), s.templateCode);
    c.set(QStringLiteral("category"), FormCategoryX::code(s.category));
    c.set(QStringLiteral("title_en"), s.titleEn);
    c.set(QStringLiteral("title_fa"), s.titleFa);
    c.set(QStringLiteral("fields_json"), encodeFormFields(s.fields));
    c.set(QStringLiteral("answers_json"), encodeFormAnswers(s.answers));
    c.set(QStringLiteral("requires_signature"), s.requiresSignature);
    c.set(QStringLiteral("status"), s.status);
    setOptional(c, QStringLiteral("signed_at"), s.signedAt);
    setOptional(c, QStringLiteral("signer_name"), s.signerName);
    setOptional(c, QStringLiteral("signer_relation"),
                s.signerRelation ? std::optional<QString>(FormSignerRelationX::code(*s.signerRelation)) : std::nullopt);
    setOptional(c, kSignaturePath, s.signaturePath);
    setOptional(c, QStringLiteral("signature_url"), s.signatureUrl);
    c.set(QStringLiteral("notes"), s.notes);
    setOptional(c, QStringLiteral("signed_locale"), s.signedLocale);
    c.set(QStringLiteral("created_at"), s.createdAt);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

json::Object submissionPayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {kSignaturePath}, {QStringLiteral("signed_locale")});
}

// ---- intake forms ----

IntakeForm intakeOf(const db::TableRow &row)
{
    IntakeForm f;
    f.id = row.text(QStringLiteral("id"));
    f.patientId = row.text(QStringLiteral("patient_id"));
    f.chiefComplaint = row.text(QStringLiteral("chief_complaint"));
    f.conditions = forms_store::decodeCodeList(row.text(QStringLiteral("conditions_json")));
    f.medications = row.text(QStringLiteral("medications"));
    f.allergies = row.text(QStringLiteral("allergies"));
    f.isSmoker = row.boolean(QStringLiteral("is_smoker"));
    f.isPregnant = row.boolean(QStringLiteral("is_pregnant"));
    f.notes = row.text(QStringLiteral("notes"));
    f.status = row.text(QStringLiteral("status"));
    f.signedAt = row.dateTimeOrNull(QStringLiteral("signed_at"));
    f.signerName = row.textOrNull(QStringLiteral("signer_name"));
    f.signaturePath = row.textOrNull(kSignaturePath);
    f.signatureUrl = row.textOrNull(QStringLiteral("signature_url"));
    f.createdAt = row.dateTime(QStringLiteral("created_at"));
    return f;
}

db::Companion intakeRow(const IntakeForm &f, const QString &clinicId)
{
    db::Companion c(db::intakeFormsTable());
    c.set(QStringLiteral("id"), f.id);
    c.set(QStringLiteral("patient_id"), f.patientId);
    c.set(QStringLiteral("chief_complaint"), f.chiefComplaint);
    c.set(QStringLiteral("conditions_json"), forms_store::encodeCodeList(f.conditions));
    c.set(QStringLiteral("medications"), f.medications);
    c.set(QStringLiteral("allergies"), f.allergies);
    c.set(QStringLiteral("is_smoker"), f.isSmoker);
    c.set(QStringLiteral("is_pregnant"), f.isPregnant);
    c.set(QStringLiteral("notes"), f.notes);
    c.set(QStringLiteral("status"), f.status);
    setOptional(c, QStringLiteral("signed_at"), f.signedAt);
    setOptional(c, QStringLiteral("signer_name"), f.signerName);
    setOptional(c, kSignaturePath, f.signaturePath);
    setOptional(c, QStringLiteral("signature_url"), f.signatureUrl);
    c.set(QStringLiteral("created_at"), f.createdAt);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

json::Object intakePayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {kSignaturePath});
}

// ---- pending intakes ----

PendingIntake pendingOf(const db::TableRow &row)
{
    PendingIntake p;
    p.id = row.text(QStringLiteral("id"));
    p.patientId = row.text(QStringLiteral("patient_id"));
    p.chiefComplaint = row.text(QStringLiteral("chief_complaint"));
    p.conditions = forms_store::decodeCodeList(row.text(QStringLiteral("conditions_json")));
    p.medications = row.text(QStringLiteral("medications"));
    p.allergies = row.text(QStringLiteral("allergies"));
    p.isSmoker = row.boolean(QStringLiteral("is_smoker"));
    p.isPregnant = row.boolean(QStringLiteral("is_pregnant"));
    p.notes = row.text(QStringLiteral("notes"));
    p.submittedAt = row.dateTime(QStringLiteral("submitted_at"));
    return p;
}

json::Object attachedPayload(const db::TableRow &row, const QDateTime &markedAt)
{
    json::Object out = forms_store::payloadOf(row, {});
    out.insert(QStringLiteral("attached"), true);
    out.insert(QStringLiteral("updated_at"), SyncDate::toIso(markedAt));
    return out;
}

// ---- consents ----

Consent consentOf(const db::TableRow &row)
{
    Consent c;
    c.id = row.text(QStringLiteral("id"));
    c.patientId = row.text(QStringLiteral("patient_id"));
    c.type = ConsentTypeX::fromCode(row.text(QStringLiteral("type")));
    c.title = row.text(QStringLiteral("title"));
    c.body = row.text(QStringLiteral("body"));
    c.status = row.text(QStringLiteral("status"));
    c.signedAt = row.dateTimeOrNull(QStringLiteral("signed_at"));
    c.signerName = row.textOrNull(QStringLiteral("signer_name"));
    c.signaturePath = row.textOrNull(kSignaturePath);
    c.signatureUrl = row.textOrNull(QStringLiteral("signature_url"));
    c.createdAt = row.dateTime(QStringLiteral("created_at"));
    return c;
}

db::Companion consentRow(const Consent &consent, const QString &clinicId)
{
    db::Companion c(db::consentsTable());
    c.set(QStringLiteral("id"), consent.id);
    c.set(QStringLiteral("patient_id"), consent.patientId);
    c.set(QStringLiteral("type"), ConsentTypeX::code(consent.type));
    c.set(QStringLiteral("title"), consent.title);
    c.set(QStringLiteral("body"), consent.body);
    c.set(QStringLiteral("status"), consent.status);
    setOptional(c, QStringLiteral("signed_at"), consent.signedAt);
    setOptional(c, QStringLiteral("signer_name"), consent.signerName);
    setOptional(c, kSignaturePath, consent.signaturePath);
    setOptional(c, QStringLiteral("signature_url"), consent.signatureUrl);
    c.set(QStringLiteral("created_at"), consent.createdAt);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

json::Object consentPayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {kSignaturePath});
}

// ---- alerts ----

json::Object decodeAlertArgs(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->isObject())
        return {};
    return parsed->toObject();
}

std::optional<Alert> alertOf(const db::TableRow &row)
{
    const auto kind = AlertCatalog::kindOf(row.text(QStringLiteral("kind")));
    if (!kind)
        return std::nullopt;
    Alert a;
    a.id = row.text(QStringLiteral("id"));
    a.kind = *kind;
    a.dedupeKey = row.text(QStringLiteral("dedupe_key"));
    a.entityId = row.textOrNull(QStringLiteral("entity_id"));
    a.patientId = row.textOrNull(QStringLiteral("patient_id"));
    a.label = row.text(QStringLiteral("label"));
    a.args = decodeAlertArgs(row.text(QStringLiteral("args_json")));
    a.raisedAt = row.dateTime(QStringLiteral("raised_at"));
    a.resolvedAt = row.dateTimeOrNull(QStringLiteral("resolved_at"));
    a.clinicId = row.text(QStringLiteral("clinic_id"));
    return a;
}

db::Companion alertRow(const Alert &alert, const QString &clinicId)
{
    db::Companion c(db::alertsTable());
    c.set(QStringLiteral("id"), alert.id);
    c.set(QStringLiteral("kind"), AlertCatalog::of(alert.kind).code);
    c.set(QStringLiteral("dedupe_key"), alert.dedupeKey);
    setOptional(c, QStringLiteral("entity_id"), alert.entityId);
    setOptional(c, QStringLiteral("patient_id"), alert.patientId);
    c.set(QStringLiteral("label"), alert.label);
    c.set(QStringLiteral("args_json"), json::Value(alert.args).toJson());
    c.set(QStringLiteral("raised_at"), alert.raisedAt);
    setOptional(c, QStringLiteral("resolved_at"), alert.resolvedAt);
    c.set(QStringLiteral("clinic_id"), clinicId);
    return c;
}

json::Object alertPayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {});
}

// ---- alert receipts ----

AlertReceipt receiptOf(const db::TableRow &row)
{
    AlertReceipt r;
    r.alertId = row.text(QStringLiteral("alert_id"));
    r.userId = row.text(QStringLiteral("user_id"));
    r.readAt = row.dateTimeOrNull(QStringLiteral("read_at"));
    r.dismissedAt = row.dateTimeOrNull(QStringLiteral("dismissed_at"));
    return r;
}

json::Object receiptPayload(const db::TableRow &row)
{
    return forms_store::payloadOf(row, {});
}

} // namespace orvik::forms_mapping
