#pragma once

#include "domain/entities/form_answers.h"
#include "domain/entities/form_enums.h"
#include "domain/entities/form_field.h"
#include "domain/entities/form_template.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A filled form. It keeps a copy of the template it was filled from, so a later edit of the
// template does not change what the patient saw and signed.
struct FormSubmission {
    QString id;
    QString patientId;
    QString templateId;
    QString templateCode;
    FormCategory category = FormCategory::custom;
    QString titleEn;
    QString titleFa;
    QList<FormFieldDef> fields;
    FormAnswers answers;
    bool requiresSignature = false;
    QString status; // "draft" or "completed"
    std::optional<QDateTime> signedAt;
    std::optional<QString> signerName;
    std::optional<FormSignerRelation> signerRelation;
    std::optional<QString> signaturePath; // device path of the signature image
    std::optional<QString> signatureUrl; // object-storage address of the signature image
    QString notes;
    std::optional<QString> signedLocale; // "en" or "fa"
    QDateTime createdAt;

    bool isCompleted() const;

    // A new draft of the template with the given answers and no signature data.
    static FormSubmission fromTemplate(const FormAnswers &answers, const QDateTime &createdAt, const QString &id,
                                       const QString &patientId, const FormTemplate &tmpl);

    struct Changes {
        std::optional<FormAnswers> answers;
        std::optional<QString> notes;
        std::optional<QDateTime> signedAt;
        std::optional<QString> signedLocale;
        std::optional<QString> signerName;
        std::optional<FormSignerRelation> signerRelation;
        std::optional<QString> status;
    };
    FormSubmission copyWith(const Changes &changes) const;

    // The signature image is now this device file; a previous upload no longer applies.
    FormSubmission withSignature(const QString &path) const;

    // Moved onto a newer version of its template: identity, status, signer, notes and creation
    // time kept; template data and answers replaced; signing time, signature and locale cleared.
    FormSubmission rebasedOn(const FormTemplate &tmpl, const FormAnswers &answers) const;

    // "fa" for "fa", "en" for anything else.
    static QString signedLocaleFor(const QString &languageCode);
};

} // namespace orvik
