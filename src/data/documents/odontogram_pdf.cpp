#include "data/documents/clinical_pdf_frame.h"

#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"

#include <QLocale>

namespace orvik {

using namespace pdf;

QList<QStringList> ClinicalPdf::odontogramRows(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering,
                                               bool fa)
{
    const auto l10n = lookupAppLocalizations(QLocale(fa ? QStringLiteral("fa") : QStringLiteral("en")));
    QList<ClinicalRecord> ordered = records;
    // stable: the records of one tooth keep their given order
    std::stable_sort(ordered.begin(), ordered.end(), [numbering](const ClinicalRecord &a, const ClinicalRecord &b) {
        return clinical_pdf::chartOrder(a.toothNumber, numbering) < clinical_pdf::chartOrder(b.toothNumber, numbering);
    });
    QList<QStringList> rows;
    for (const ClinicalRecord &r : ordered) {
        const bool whole = r.surfaceId.trimmed().toUpper() == QLatin1String("WHOLE");
        rows.append({toothLabel(r.toothNumber, numbering, fa), conditionLabel(*l10n, r.conditionCode),
                     whole ? QStringLiteral("—") : surfaceLabel(*l10n, r.toothNumber, r.surfaceId),
                     clinical_pdf::statusName(r.status, fa)});
    }
    return rows;
}

QCoro::Task<Document> ClinicalPdf::buildOdontogramDocument(OdontogramInput input)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const bool fa = input.fa;
    const auto labels = clinical_pdf::Labels::of(fa);
    Section section = clinical_pdf::page(fa);
    Elements &content = section.content;
    content.push_back(_header(input.clinicName, labels.odontogramTitle, input.patientName, fa, labels, logo));
    if (input.chartPicture) {
        content.push_back(vspace(10));
        content.push_back(image(*input.chartPicture, std::nullopt, 230));
        content.push_back(vspace(3));
        TextStyle caption;
        caption.size = 8;
        content.push_back(text(labels.chartCaption, caption, Align::center));
    }
    content.push_back(vspace(14));
    if (input.records.isEmpty()) {
        content.push_back(text(labels.nothingRecorded));
    } else {
        // this table keeps Tooth at the left in both languages
        content.push_back(clinical_pdf::table({labels.tooth, labels.condition, labels.surface, labels.status},
                                              odontogramRows(input.records, input.numbering, fa), fa,
                                              clinical_pdf::TableLook{true}));
    }
    co_return clinical_pdf::closed(QStringLiteral("odontogram"), std::move(section), labels);
}

QCoro::Task<QString> ClinicalPdf::odontogram(OdontogramInput input)
{
    auto exporting = exportAs(QStringLiteral("odontogram"), [this, input]() { return buildOdontogramDocument(input); });
    co_return co_await std::move(exporting);
}

} // namespace orvik
