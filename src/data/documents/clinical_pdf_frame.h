#pragma once

#include "core/async/clock.h"
#include "core/dental/tooth_numbering.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/entities/clinical_record.h"
#include "domain/entities/treatment_plan.h"
#include "domain/insurance/insurance_estimator.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace orvik {

// The frame every clinical document shares: page, header with the letterhead, closing line, table look,
// labels in the document's own language, status names and the order teeth are listed in.
namespace clinical_pdf {

inline const QColor kHeaderBand = QColor(0xEE, 0xEE, 0xEE);
inline const QColor kDisclaimerGrey = QColor(0x75, 0x75, 0x75);

// The shared labels of one document language.
struct Labels {
    bool fa = false;
    QString patient, date, disclaimer, surface, condition, chartCaption, odontogramTitle, nothingRecorded, tooth, status;
    static Labels of(bool fa);
};

// The tooth-record status (normalised first) and the stored plan status (exact), in the document's language.
QString statusName(const QString &status, bool fa);
QString planStatusName(const QString &status, bool fa);
// The key teeth are listed by: the FDI number, or the position in the Universal order (primary teeth from
// 100, anything else the number plus 1000).
int chartOrder(int fdi, ToothNumberingSystem numbering);

// A row's cells in their left-to-right order: reversed in a Persian document.
template <class T>
std::vector<T> laidOut(std::vector<T> cells, bool fa)
{
    if (fa)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

struct TableLook {
    bool centredHeader = false;
};
// The clinical grid: 1 pt black borders, 5 pt padding, content-sized columns, a bold header on #EEEEEE that
// repeats on every page; cells aligned right and written right to left in Persian, left in English. Cells are
// placed left to right as given.
pdf::ElementPtr table(const QStringList &header, const QList<QStringList> &rows, bool fa, TableLook look = {});
// The same grid over cells that bring their own elements (stored texts with their own direction).
pdf::ElementPtr table(const QStringList &header, std::vector<pdf::TableRow> rows, bool fa, TableLook look = {});

pdf::Section page(bool fa);
pdf::Document document(const QString &title, std::vector<pdf::Section> sections);
// 20 points and the closing line end the section's content; the document is that one section.
pdf::Document closed(const QString &title, pdf::Section section, const Labels &labels);

// The closing line: the disclaimer in 8 pt grey, upright.
pdf::ElementPtr footer(const Labels &labels);

struct HeaderOptions {
    std::optional<QDate> date; // unset: today on the clock
    pdf::Elements details;
    std::optional<bool> titleRtl; // unset: the page direction
};

} // namespace clinical_pdf

class ClinicalPdf {
public:
    ClinicalPdf(PdfLetterhead &letterhead, PdfExport &exporter, Clock &clock = Clock::system());

    struct OdontogramInput {
        std::optional<QByteArray> chartPicture; // PNG of the chart screen's 3D view
        QString clinicName;
        bool fa = false;
        ToothNumberingSystem numbering = ToothNumberingSystem::fdi;
        QString patientName;
        QList<ClinicalRecord> records;
    };
    // Exports as "odontogram"; yields the written file.
    QCoro::Task<QString> odontogram(OdontogramInput input);
    QCoro::Task<pdf::Document> buildOdontogramDocument(OdontogramInput input);
    // The odontogram's rows, teeth in chart order: tooth, condition, surface, status.
    static QList<QStringList> odontogramRows(const QList<ClinicalRecord> &records, ToothNumberingSystem numbering,
                                             bool fa);

    struct TreatmentPlanInput {
        std::optional<QByteArray> afterPicture;
        std::optional<QByteArray> todayPicture;
        QString clinicName;
        bool fa = false;
        QList<PayerEstimate> estimates;
        QList<TreatmentPlanItem> items; // in the store's order
        QString patientName;
        TreatmentPlan plan;
    };
    // Exports as "treatment-plan"; yields the written file.
    QCoro::Task<QString> treatmentPlan(TreatmentPlanInput input);
    QCoro::Task<pdf::Document> buildTreatmentPlanDocument(TreatmentPlanInput input);
    // Procedure, tooth, fee, status and decision of each item, in that logical order.
    QList<QStringList> planItemRows(const QList<TreatmentPlanItem> &items, bool fa) const;
    static QStringList planItemHeaders(bool fa); // laid out: reversed in Persian
    // "label: amount", the amount embedded left to right in Persian unless the symbol is in Arabic script.
    QString labelledAmount(const QString &label, bool fa, double amount) const;

    pdf::ElementPtr _header(const QString &clinicName, const QString &title, const QString &patientName, bool fa,
                            const clinical_pdf::Labels &labels, const std::optional<QByteArray> &logo,
                            clinical_pdf::HeaderOptions options = {}) const;

    PdfLetterhead &letterhead() const { return letterhead_; }
    Clock &clock() const { return clock_; }

private:
    QCoro::Task<QString> exportAs(QString title, PdfExport::Builder builder);

    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
    Clock &clock_;
};

} // namespace orvik
