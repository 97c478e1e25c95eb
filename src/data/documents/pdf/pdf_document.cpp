#include "data/documents/pdf/pdf_document.h"

#include "core/logging/app_logger.h"
#include "data/documents/pdf/pdf_text_layer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace orvik::pdf {

namespace {

// A total that still moves after this many passes would have to oscillate; no real document does.
constexpr int kMaxPasses = 8;

struct PlacedPage {
    size_t section = 0;
    std::optional<Laid> header;
    std::optional<Laid> footer;
    std::vector<std::pair<const Laid *, double>> items; // y from the top of the content area
};

QSizeF pointsOf(const PageSetup &page)
{
    return page.size.size(QPageSize::Point);
}

class Paginator {
public:
    Paginator(const Document &document, QPaintDevice *device) : document_(document), device_(device)
    {
        for (const Section &s : document_.sections) {
            const LayoutContext ctx = contextFor(s);
            std::vector<Slice> slices;
            const double width = contentWidth(s);
            for (const auto &e : s.content)
                if (e)
                    e->slice(ctx, width, slices);
            slices_.push_back(std::move(slices));
        }
    }

    std::vector<PlacedPage> paginate()
    {
        int total = 1;
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            std::vector<PlacedPage> pages = pass_(total);
            if (int(pages.size()) == total)
                return pages;
            total = int(pages.size());
        }
        throw PdfLayoutError(QStringLiteral("The page count of “%1” does not settle").arg(document_.title));
    }

    LayoutContext contextFor(const Section &s) const { return {device_, document_.theme, s.rtl}; }

private:
    static double contentWidth(const Section &s)
    {
        return pointsOf(s.page).width() - s.page.margins.left() - s.page.margins.right();
    }
    static double contentHeight(const Section &s)
    {
        return pointsOf(s.page).height() - s.page.margins.top() - s.page.margins.bottom();
    }

    std::optional<Laid> running(const Section &s, const RunningBlock &block, int page, int total) const
    {
        if (!block)
            return std::nullopt;
        ElementPtr e = block(page, total);
        if (!e)
            return std::nullopt;
        return e->layout(contextFor(s), contentWidth(s));
    }

    std::vector<PlacedPage> pass_(int total)
    {
        std::vector<PlacedPage> pages;
        for (size_t si = 0; si < document_.sections.size(); ++si) {
            const Section &s = document_.sections[si];
            double room = 0, y = 0;
            auto open = [&] {
                PlacedPage page;
                page.section = si;
                const int number = int(pages.size()) + 1;
                page.header = running(s, s.header, number, total);
                page.footer = running(s, s.footer, number, total);
                room =
                    contentHeight(s) - (page.header ? page.header->height : 0) - (page.footer ? page.footer->height : 0);
                y = 0;
                pages.push_back(std::move(page));
            };
            open();
            for (const Slice &slice : slices_[si]) {
                if (slice.pageBreak) {
                    if (!pages.back().items.empty())
                        open();
                    continue;
                }
                auto need = [&] {
                    const bool opensPage = pages.back().items.empty();
                    return slice.laid.height + (opensPage && slice.repeatHeader ? slice.repeatHeader->height : 0);
                };
                if (y + need() > room + 1e-6 && !pages.back().items.empty())
                    open();
                if (need() > room + 1e-6)
                    throw PdfLayoutError(QStringLiteral("The %1 is %2 pt tall and does not fit on a page of %3 pt")
                                             .arg(slice.what)
                                             .arg(need(), 0, 'f', 1)
                                             .arg(room, 0, 'f', 1));
                if (pages.back().items.empty() && slice.repeatHeader) {
                    pages.back().items.emplace_back(slice.repeatHeader.get(), y);
                    y += slice.repeatHeader->height;
                }
                pages.back().items.emplace_back(&slice.laid, y);
                y += slice.laid.height;
            }
        }
        return pages;
    }

    const Document &document_;
    QPaintDevice *device_;
    std::vector<std::vector<Slice>> slices_;
};

void configure(QPdfWriter &writer, const PageSetup &page)
{
    writer.setPageLayout(QPageLayout(page.size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

} // namespace

QByteArray renderPdf(const Document &document)
{
    if (document.sections.empty())
        throw PdfLayoutError(QStringLiteral("“%1” has no pages").arg(document.title));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // one device unit is one point
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Orvik"));
    configure(writer, document.sections.front().page);

    Paginator paginator(document, &writer);
    const std::vector<PlacedPage> pages = paginator.paginate();

    TextLayer layer;
    TextLayer::Recording recording(layer);
    QPainter painter;
    if (!painter.begin(&writer))
        throw PdfLayoutError(QStringLiteral("The PDF writer for “%1” cannot start").arg(document.title));
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < pages.size(); ++i) {
        const PlacedPage &page = pages[i];
        const Section &s = document.sections[page.section];
        if (i > 0) {
            configure(writer, s.page);
            writer.newPage();
        }
        const QMarginsF m = s.page.margins;
        const double pageHeight = pointsOf(s.page).height();
        double top = m.top();
        if (page.header) {
            page.header->paint(painter, QPointF(m.left(), top));
            top += page.header->height;
        }
        for (const auto &[laid, y] : page.items)
            if (laid->paint)
                laid->paint(painter, QPointF(m.left(), top + y));
        if (page.footer)
            page.footer->paint(painter, QPointF(m.left(), pageHeight - m.bottom() - page.footer->height));
    }
    painter.end();
    buffer.close();
    // a file whose text does not match the record keeps the writer's own maps rather than wrong ones
    TextLayerResult complete = completeTextLayer(bytes, layer.glyphs());
    if (!complete.failure.isEmpty())
        AppLogger::warning(QStringLiteral("PdfDocument"),
                           QStringLiteral("text layer left as written: ") + complete.failure);
    return std::move(complete.bytes);
}

int pageCountOf(const Document &document)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(72);
    Paginator paginator(document, &writer);
    return int(paginator.paginate().size());
}

} // namespace orvik::pdf
