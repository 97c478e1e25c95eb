#pragma once

#include "domain/entities/consent.h"
#include "domain/entities/form_answers.h"
#include "domain/entities/form_field.h"
#include "domain/entities/form_submission.h"
#include "domain/entities/form_template.h"
#include "domain/entities/intake_form.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// The patient and clinic facts a new form is prefilled from; a patient that could not be read leaves
// every patient field empty.
struct FormPrefillSource {
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> sex; // the display word in the interface language
    std::optional<QString> referralSource;
    std::optional<QString> clinicName;
    QDateTime today;

    // First and last name, trimmed; none when both are empty.
    std::optional<QString> fullName() const;
    // The value of a prefill key ("patient.fullName", "date.today", ...), trimmed; none when blank or unknown.
    std::optional<QString> resolve(const QString &key) const;
    // The keys the template editor offers, in order.
    static const QStringList &keys();
};

// A draft carried onto its current template.
struct DraftRefresh {
    FormSubmission submission;
    bool templateUpdated = false; // the fields changed and the answers were re-mapped
};

// The library templates (the clinic's newest override of a code standing in), then the clinic's own
// templates by sort order and English title. Hidden templates only with includeInactive.
QList<FormTemplate> resolveTemplates(const QList<FormTemplate> &overrides, bool includeInactive = false);

FormAnswers prefillAnswers(const QList<FormFieldDef> &fields, const FormPrefillSource &source);
// The option value a text names: value or English label ignoring case, or the Persian label as written.
std::optional<QString> canonicalOptionValue(const FormFieldDef &field, const QString &text);
// The patient for an adult or unknown age; a minor gets (none, parent) so the signer types their name.
QPair<std::optional<QString>, FormSignerRelation> defaultSigner(const FormPrefillSource &source);
int ageOn(const QDate &dateOfBirth, const QDate &day);

bool isAnswered(const FormFieldDef &field, const json::Value &value);
// Required and not a section or statement.
bool gatesCompletion(const FormFieldDef &field);
QList<FormFieldDef> missingRequired(const QList<FormFieldDef> &fields, const FormAnswers &answers);
double completionRatio(const QList<FormFieldDef> &fields, const FormAnswers &answers);
bool hasSigner(const FormSubmission &submission);

DraftRefresh refreshDraft(const FormSubmission &submission, const std::optional<FormTemplate> &current);
std::optional<FormSubmission> latestDraftFor(const QString &templateCode, const QList<FormSubmission> &submissions);
QList<FormTemplate> outstandingRecommended(const QList<FormTemplate> &templates,
                                           const QList<FormSubmission> &submissions, const QSet<QString> &covered);
// Signed financial and privacy consents and completed intakes stand for the matching library forms.
QSet<QString> formCodesCoveredByOlderPaperwork(const QList<Consent> &consents, const QList<IntakeForm> &intakes);
// Categories in order of first appearance, templates in input order.
QList<QPair<FormCategory, QList<FormTemplate>>> groupByCategory(const QList<FormTemplate> &templates);
// Both trimmed; a blank side takes the other.
QPair<QString, QString> bothLanguages(const QString &en, const QString &fa);

// The completed intake attached from a patient's pre-visit submission.
IntakeForm intakeFormFromPending(const PendingIntake &pending, const QString &id, const QDateTime &now);

} // namespace orvik
