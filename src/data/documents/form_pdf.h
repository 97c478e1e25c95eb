#pragma once

#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/entities/form_submission.h"

#include <QByteArray>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;

// One filled form with its answers and signature, for the patient's file or to hand over.
class FormPdf {
public:
    // The printed text of one answer. The form screen passes the form rules' answer formatter, with this
    // document's date and money texts (dateText; money through pdfMoney).
    using AnswerText = std::function<QString(const FormFieldDef &field, const json::Value &answer, bool fa)>;
    // The signature image: the device file, else the stored copy, each step within 6 s; none when neither.
    using SignatureReader = std::function<QCoro::Task<std::optional<QByteArray>>(FormSubmission submission)>;

    FormPdf(PdfLetterhead &letterhead, PdfExport &exporter, SignatureReader signature);

    // Exports as "form".
    QCoro::Task<QString> generate(FormSubmission submission, bool fa, AnswerText answerText, QString patientName = {},
                                  QString clinicName = {});
    QCoro::Task<pdf::Document> buildDocument(QString clinicName, bool fa, QString patientName,
                                             FormSubmission submission, AnswerText answerText);
    pdf::Elements content(const QString &clinicName, bool fa, const QString &patientName,
                          const FormSubmission &submission, const AnswerText &answerText,
                          const std::optional<QByteArray> &logo, const std::optional<QByteArray> &signature) const;

    static QString dateText(const QDate &date, bool fa);
    // In Persian a Latin currency symbol makes the amount a left-to-right run.

private:
    pdf::ElementPtr signatureBlock(const FormSubmission &submission, bool fa,
                                   const std::optional<QByteArray> &signature) const;

    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
    SignatureReader signature_;
};

} // namespace orvik
