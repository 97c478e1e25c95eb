#pragma once

#include "data/documents/clinical_pdf_frame.h"
#include "domain/entities/radiograph_type.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// One slot of a mount's template, as the mount editor prepares it.
struct MountPdfSlot {
    int column = 0; // 0 at the left
    int row = 0; // 0 at the top
    QString label; // in the document's language
    std::optional<QByteArray> imageBytes; // none: no film in the slot
    RadiographType filmType = RadiographType::periapical;
};

// The mount sheet's grid: one picture width for every slot, one height per row.
struct MountPdfLayout {
    double pictureWidth = 0;
    bool landscape = false;
    QList<double> rowHeights;
};

// One explained finding of the consultation handout.
struct ConsultPdfLine {
    int tooth = 0; // FDI
    QString title;
    QString explanation;
    QString recommendation;
    std::optional<QString> severity;
};
// The AI findings of one film in plain words: what the radiology screen's consult rules made of them.
struct ConsultPdfReport {
    QString summary;
    QList<ConsultPdfLine> problems;
    QList<ConsultPdfLine> others;
};

// What the film report prints; the radiology screen renders the film and collects the texts.
struct RadiographReportInput {
    QString calibration;
    QDate captured;
    QString clinicName;
    QString dentistName;
    bool fa = false;
    QByteArray imageBytes;
    QList<QPair<QString, QString>> measurements; // kind, value, in drawing order
    QString note;
    QString patientDetails; // the patient's details line as of the capture date; empty without a patient
    QString patientName;
    QString teeth;
    QString filmTypeLabel;
};

// The radiograph documents: the mount sheet, the consultation handout and the film report.
class RadiographPdf {
public:
    RadiographPdf(ClinicalPdf &clinical, PdfExport &exporter);

    // Exports as "radiograph-mount".
    QCoro::Task<QString> radiographMount(QString clinicName, int columns, bool fa, QString title, QString patientName,
                                         int rows, QList<MountPdfSlot> mountSlots);
    QCoro::Task<pdf::Document> buildRadiographMountDocument(QString clinicName, int columns, bool fa, QString title,
                                                            QString patientName, int rows, QList<MountPdfSlot> mountSlots);
    // Exports as "radiograph-consult".
    QCoro::Task<QString> radiographConsult(QString clinicName, bool fa, std::optional<QByteArray> imageBytes,
                                           QString patientName, ConsultPdfReport report);
    QCoro::Task<pdf::Document> buildRadiographConsultDocument(QString clinicName, bool fa,
                                                              std::optional<QByteArray> imageBytes, QString patientName,
                                                              ConsultPdfReport report);
    // Exports as "radiograph-report".
    QCoro::Task<QString> radiographReport(RadiographReportInput input);
    QCoro::Task<pdf::Document> buildRadiographReportDocument(RadiographReportInput input);

    // From the aspect ratios (width / height) by (column, row), the grid size and the label line height.
    static MountPdfLayout mountPdfLayout(const QHash<QPair<int, int>, double> &aspects, int columns, int rows,
                                         double labelHeight = 12);
    // The aspect a slot is laid out with: its upright picture, else what its film type expects.
    static double slotAspect(const MountPdfSlot &slot);
    QString consultLineHeading(const ConsultPdfLine &line, bool fa) const;
    static std::optional<QString> _severityLabel(const std::optional<QString> &severity, bool fa);
    static QStringList radiographMeasurementHeaders(bool fa);

private:
    ClinicalPdf &clinical_;
    PdfExport &exporter_;
};

} // namespace orvik
