#pragma once

#include "data/documents/pdf/pdf_elements.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <functional>
#include <vector>

namespace orvik::pdf {

// A4 portrait in points.
inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QMarginsF margins{56.69, 56.69, 56.69, 56.69}; // 2 cm, the default page

    static PageSetup clinical() { return {QPageSize(QPageSize::A4), QMarginsF(28, 28, 28, 28)}; }
};

// Built for each page with its number and the document's page total (both counted over all sections);
// nullptr leaves that page without one.
using RunningBlock = std::function<ElementPtr(int page, int pageCount)>;

// Pages of one setup and direction; a section always opens a new page.
struct Section {
    PageSetup page;
    bool rtl = false;
    RunningBlock header;
    RunningBlock footer;
    Elements content;
};

struct Document {
    Theme theme;
    QString title;
    std::vector<Section> sections;
};

// Lays the document out and writes it as PDF bytes. Pagination repeats until the page total it assumed is the
// one it finds, so a footer's "Page N of M" is right on every page. Throws PdfLayoutError for a block that is
// taller than a page or a page total that never settles.
QByteArray renderPdf(const Document &document);

// How many pages the document takes.
int pageCountOf(const Document &document);

} // namespace orvik::pdf
