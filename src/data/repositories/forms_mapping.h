#pragma once

#include "core/json/ordered_json.h"
#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "domain/entities/alert.h"
#include "domain/entities/consent.h"
#include "domain/entities/form_submission.h"
#include "domain/entities/form_template.h"
#include "domain/entities/intake_form.h"

#include <optional>

// Rows of the forms, intake, consent and alert tables to entities, entities to rows, and each table's wire
// payload of a stored row. Companions hold the entity's own columns plus the clinic; updated_at and deleted are
// stamped by the write.
namespace orvik::forms_mapping {

FormTemplate templateOf(const db::TableRow &row);
db::Companion templateRow(const FormTemplate &tmpl, const QString &clinicId, const QDateTime &now);
json::Object templatePayload(const db::TableRow &row);

FormSubmission submissionOf(const db::TableRow &row);
db::Companion submissionRow(const FormSubmission &submission, const QString &clinicId);
json::Object submissionPayload(const db::TableRow &row);

IntakeForm intakeOf(const db::TableRow &row);
db::Companion intakeRow(const IntakeForm &form, const QString &clinicId);
json::Object intakePayload(const db::TableRow &row);

PendingIntake pendingOf(const db::TableRow &row);
// The change of an attach: the row as read before it, attached, stamped with the marking time.
json::Object attachedPayload(const db::TableRow &row, const QDateTime &markedAt);

Consent consentOf(const db::TableRow &row);
db::Companion consentRow(const Consent &consent, const QString &clinicId);
json::Object consentPayload(const db::TableRow &row);

// None for a kind the catalogue does not know.
std::optional<Alert> alertOf(const db::TableRow &row);
db::Companion alertRow(const Alert &alert, const QString &clinicId);
json::Object alertPayload(const db::TableRow &row);
// Blank, broken or non-object text gives no arguments.
json::Object decodeAlertArgs(const QString &text);

AlertReceipt receiptOf(const db::TableRow &row);
json::Object receiptPayload(const db::TableRow &row);

} // namespace orvik::forms_mapping
