#include "domain/entities/form_submission.h"

#include "domain/entities/status_words.h"

namespace orvik {

bool FormSubmission::isCompleted() const
{
    return status == FormStatusWord::completed;
}

FormSubmission FormSubmission::fromTemplate(const FormAnswers &answers, const QDateTime &createdAt, const QString &id,
                                            const QString &patientId, const FormTemplate &tmpl)
{
    FormSubmission s;
    s.id = id;
    s.patientId = patientId;
    s.templateId = tmpl.id;
    s.templateCode = tmpl.code;
    s.category = tmpl.category;
    s.titleEn = tmpl.titleEn;
    s.titleFa = tmpl.titleFa;
    s.fields = tmpl.fields;
    s.answers = answers;
    s.requiresSignature = tmpl.requiresSignature;
    s.status = FormStatusWord::draft;
    s.createdAt = createdAt;
    return s;
}

FormSubmission FormSubmission::copyWith(const Changes &c) const
{
    FormSubmission s = *this;
    if (c.answers)
        s.answers = *c.answers;
    if (c.notes)
        s.notes = *c.notes;
    if (c.signedAt)
        s.signedAt = c.signedAt;
    if (c.signedLocale)
        s.signedLocale = c.signedLocale;
    if (c.signerName)
        s.signerName = c.signerName;
    if (c.signerRelation)
        s.signerRelation = c.signerRelation;
    if (c.status)
        s.status = *c.status;
    return s;
}

FormSubmission FormSubmission::withSignature(const QString &path) const
{
    FormSubmission s = *this;
    s.signaturePath = path;
    s.signatureUrl.reset();
    return s;
}

FormSubmission FormSubmission::rebasedOn(const FormTemplate &tmpl, const FormAnswers &newAnswers) const
{
    FormSubmission s = *this;
    s.templateId = tmpl.id;
    s.category = tmpl.category;
    s.titleEn = tmpl.titleEn;
    s.titleFa = tmpl.titleFa;
    s.fields = tmpl.fields;
    s.requiresSignature = tmpl.requiresSignature;
    s.answers = newAnswers;
    s.signedAt.reset();
    s.signaturePath.reset();
    s.signatureUrl.reset();
    s.signedLocale.reset();
    return s;
}

QString FormSubmission::signedLocaleFor(const QString &languageCode)
{
    return languageCode == QLatin1String("fa") ? QStringLiteral("fa") : QStringLiteral("en");
}

} // namespace orvik
