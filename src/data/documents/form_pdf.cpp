#include "data/documents/form_pdf.h"

#include "core/utils/app_date.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/plain_pdf.h"
#include "data/local/config/clinic_config.h"

namespace orvik {

using namespace pdf;

namespace {

const QColor kDarkGrey(0x42, 0x42, 0x42);

QString tr2(bool fa, const char *en, const QString &persian)
{
    return fa ? persian : QString::fromUtf8(en);
}

} // namespace

FormPdf::FormPdf(PdfLetterhead &letterhead, PdfExport &exporter, SignatureReader signature)
    : letterhead_(letterhead), exporter_(exporter), signature_(std::move(signature))
{
}

QString FormPdf::dateText(const QDate &date, bool fa)
{
    return AppDate::formatFor(date, fa);
}

QCoro::Task<QString> FormPdf::generate(FormSubmission submission, bool fa, AnswerText answerText, QString patientName,
                                       QString clinicName)
{
    PdfExport::Builder builder = [this, submission, fa, answerText, patientName, clinicName]() {
        return buildDocument(clinicName, fa, patientName, submission, answerText);
    };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("form"));
    co_return co_await std::move(presenting);
}

QCoro::Task<Document> FormPdf::buildDocument(QString clinicName, bool fa, QString patientName,
                                             FormSubmission submission, AnswerText answerText)
{
    // both reads run at once
    auto logoRead = letterhead_.documentLogoBytes();
    std::optional<QCoro::Task<std::optional<QByteArray>>> signatureRead;
    if (signature_)
        signatureRead.emplace(signature_(submission));
    const std::optional<QByteArray> logo = co_await std::move(logoRead);
    std::optional<QByteArray> signature;
    if (signatureRead)
        signature = co_await std::move(*signatureRead);
    Section section = plain_pdf::page(fa);
    section.content = content(clinicName, fa, patientName, submission, answerText, logo, signature);
    co_return plain_pdf::document(QStringLiteral("form"), std::move(section));
}

Elements FormPdf::content(const QString &clinicName, bool fa, const QString &patientName,
                          const FormSubmission &submission, const AnswerText &answerText,
                          const std::optional<QByteArray> &logo, const std::optional<QByteArray> &signature) const
{
    Elements c;
    if (!clinicName.isEmpty() || (logo && !logo->isEmpty())) {
        c.push_back(letterhead_.block(logo, clinicName, fa));
        c.push_back(vspace(10));
    }
    c.push_back(plain_pdf::line(fa ? submission.titleFa : submission.titleEn, 17, true));
    c.push_back(vspace(6));
    if (!patientName.isEmpty())
        c.push_back(pdfLabelled(tr2(fa, "Patient", QStringLiteral("بیمار")), patientName, fa));
    const QDateTime when = submission.signedAt.value_or(submission.createdAt);
    c.push_back(plain_pdf::line(
        plain_pdf::labelled(tr2(fa, "Date", QStringLiteral("تاریخ")), dateText(when.toLocalTime().date(), fa)), 10));
    c.push_back(vspace(14));

    const Align byLanguage = fa ? Align::right : Align::left;
    for (const FormFieldDef &field : submission.fields) {
        const QString label = fa ? field.labelFa : field.labelEn;
        switch (field.type) {
        case FormFieldType::section:
            c.push_back(vspace(10));
            c.push_back(plain_pdf::line(label, 12, true, kDarkGrey));
            c.push_back(vspace(4));
            break;
        case FormFieldType::statement: {
            // the 2 points of line spacing go between the paragraph's lines
            Elements lines;
            const QStringList paragraphs = label.split(QLatin1Char('\n'));
            for (int i = 0; i < paragraphs.size(); ++i) {
                if (i > 0)
                    lines.push_back(vspace(2));
                lines.push_back(plain_pdf::line(paragraphs[i], 10, false, std::nullopt, byLanguage));
            }
            c.push_back(column(std::move(lines)));
            c.push_back(vspace(8));
            break;
        }
        case FormFieldType::acknowledge: {
            const json::Value &answer = submission.answers.value(field.key);
            const bool checked = answer.isBool() && answer.toBool();
            c.push_back(row({plain_pdf::line(checked ? QStringLiteral("[X]") : QStringLiteral("[  ]"), 10), hspace(6),
                             expanded(plain_pdf::line(label, 10, false, std::nullopt, byLanguage))}));
            c.push_back(vspace(6));
            break;
        }
        default: {
            const QString answer =
                answerText ? answerText(field, submission.answers.value(field.key), fa).trimmed() : QString();
            c.push_back(plain_pdf::line(label, 9, true, kPdfGrey));
            TextStyle style;
            style.size = 11;
            c.push_back(pdfStoredText(answer.isEmpty() ? QStringLiteral("—") : answer, fa, style));
            c.push_back(vspace(6));
            break;
        }
        }
    }
    c.push_back(vspace(20));
    c.push_back(rule(1, Qt::black));
    c.push_back(vspace(8));
    c.push_back(signatureBlock(submission, fa, signature));
    const QString notes = submission.notes.trimmed();
    if (!notes.isEmpty()) {
        c.push_back(vspace(14));
        c.push_back(plain_pdf::line(tr2(fa, "Clinic note", QStringLiteral("یادداشت مطب")), 10, true));
        c.push_back(vspace(2));
        TextStyle style;
        style.size = 10;
        c.push_back(pdfStoredText(notes, fa, style));
    }
    return c;
}

ElementPtr FormPdf::signatureBlock(const FormSubmission &submission, bool fa,
                                   const std::optional<QByteArray> &signature) const
{
    const bool hasImage = signature && !signature->isEmpty();
    if (submission.status != QLatin1String("completed") && !hasImage)
        return plain_pdf::line(tr2(fa, "Draft — not yet signed.", QStringLiteral("این فرم هنوز کامل و امضا نشده است.")),
                               10, false, kPdfGrey);
    Elements items;
    if (hasImage) {
        items.push_back(image(*signature, std::nullopt, 70));
        items.push_back(vspace(4));
    } else if (submission.requiresSignature) {
        items.push_back(plain_pdf::line(tr2(fa, "Signature on file, but it could not be loaded for this copy",
                                            QStringLiteral("امضا ثبت شده است، اما برای این نسخه بارگیری نشد")),
                                        10, false, kPdfGrey));
        items.push_back(vspace(4));
    }
    const QString signer = submission.signerName.value_or(QString()).trimmed();
    if (!signer.isEmpty()) {
        TextStyle bold;
        bold.size = 11;
        bold.bold = true;
        items.push_back(pdfStoredText(signer, fa, bold));
    }
    if (submission.signerRelation)
        items.push_back(plain_pdf::line(plain_pdf::labelled(tr2(fa, "Signed as", QStringLiteral("امضا به\u200Cعنوان")),
                                                            FormSignerRelationX::label(*submission.signerRelation, fa)),
                                        9));
    if (submission.signedAt)
        items.push_back(plain_pdf::line(plain_pdf::labelled(tr2(fa, "Signed on", QStringLiteral("تاریخ امضا")),
                                                            dateText(submission.signedAt->toLocalTime().date(), fa)),
                                        9));
    ColumnOptions atStart;
    atStart.cross = CrossAlign::start;
    return column(std::move(items), atStart);
}

} // namespace orvik
