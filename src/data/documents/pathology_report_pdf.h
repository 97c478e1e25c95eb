#pragma once

#include "data/documents/pdf/pdf_document.h"
#include "domain/entities/ai_case.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class PdfLetterhead;

enum class PathologyPdfBlockKind { heading, labelled, bullet, text };

// One piece of the report's content, in reading order.
struct PathologyPdfBlock {
    PathologyPdfBlockKind kind = PathologyPdfBlockKind::text;
    QString text;
    QString label; // labelled blocks only

    // "label: text" for a labelled block, else the text.
    QString toString() const;
    bool operator==(const PathologyPdfBlock &) const = default;
};

// The case details, then the report's sections in their fixed order (or the plain result), in the language
// chosen. `patientName` absent prints "—"; an empty one prints no patient line.
QList<PathologyPdfBlock> pathologyPdfBlocks(const PathologyCase &pathologyCase, bool persian,
                                            const std::optional<QString> &patientName);

// The one-document PDF of a finished pathology consult: letterhead, title, case details, thumbnails of the
// images kept on this device, the AI disclaimer and the report.
class PathologyReportPdf {
public:
    explicit PathologyReportPdf(PdfLetterhead &letterhead);

    QCoro::Task<pdf::Document> buildPathologyReportPdf(PathologyCase pathologyCase, bool persian,
                                                       std::optional<QString> patientName);

    // The thumbnail's picture: the image scaled to cover the square, centred and clipped, as PNG; none when
    // the bytes do not decode.
    static std::optional<QByteArray> coverSquare(const QByteArray &bytes, int side);

private:
    PdfLetterhead &letterhead_;
};

} // namespace orvik
