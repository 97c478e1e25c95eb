#include "data/documents/plain_pdf.h"

#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_stored_text.h"

namespace orvik::plain_pdf {

using namespace pdf;

Section page(bool fa)
{
    Section s;
    s.rtl = fa;
    return s;
}

Document document(const QString &title, Section section)
{
    Document d;
    d.theme = PdfFonts::plainTheme();
    d.title = title;
    d.sections.push_back(std::move(section));
    return d;
}

ElementPtr line(const QString &content, double size, bool bold, std::optional<QColor> color, Align align)
{
    TextOptions options;
    options.style.size = size;
    options.style.bold = bold;
    options.style.color = color;
    options.align = align;
    return text(content, std::move(options));
}

int drawnColumn(int logical, int count, bool fa)
{
    return fa ? count - 1 - logical : logical;
}

ElementPtr grid(const Grid &spec, bool fa)
{
    TableSpec table;
    table.border = spec.border;
    table.padding = spec.padding;
    table.headerBackground = spec.headerBand;
    table.columns = clinical_pdf::laidOut(spec.widths, fa);
    auto cellOf = [&](const QString &content, int logical, bool bold, double size) {
        const bool right = fa || spec.numeric.contains(logical);
        TextStyle style;
        style.size = size;
        style.bold = bold;
        ElementPtr element;
        if (spec.stored.contains(logical)) {
            element = pdfStoredText(content, fa, style);
        } else {
            TextOptions options;
            options.style = style;
            options.rtl = fa;
            options.align = right ? Align::right : Align::left;
            element = text(content, std::move(options));
        }
        // a stored text aligns by its own direction; the cell still wants the column's side
        if (spec.stored.contains(logical)) {
            ColumnOptions side;
            // start and end follow the page direction: the right is the start side in Persian
            side.cross = right == fa ? CrossAlign::start : CrossAlign::end;
            element = column({element}, side);
        }
        return TableCell{element, std::nullopt, std::nullopt};
    };
    auto rowOf = [&](const QStringList &cells, bool bold, double size) {
        TableRow r;
        for (int i = 0; i < cells.size(); ++i)
            r.push_back(cellOf(cells[i], i, bold, size));
        return clinical_pdf::laidOut(std::move(r), fa);
    };
    if (!spec.headers.isEmpty())
        table.header.push_back(rowOf(spec.headers, true, spec.headerSize));
    for (int i = 0; i < spec.rows.size(); ++i)
        table.rows.push_back(rowOf(spec.rows[i], spec.boldLastRow && i == spec.rows.size() - 1, spec.cellSize));
    return pdf::table(std::move(table));
}

ElementPtr endBlock(const QList<BlockLine> &lines, double strongSize, double plainSize)
{
    Elements items;
    for (const BlockLine &l : lines)
        items.push_back(line(l.text, l.strong ? strongSize : plainSize, l.strong, std::nullopt, Align::right));
    ColumnOptions atEnd;
    atEnd.cross = CrossAlign::end;
    return column({column(std::move(items))}, atEnd);
}

} // namespace orvik::plain_pdf
