#include "data/documents/report_table_pdf.h"

#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/plain_pdf.h"

namespace orvik {

using namespace pdf;

QList<QStringList> ReportTablePdf::tableRows(const ReportPdfTable &table, bool fa)
{
    QList<QStringList> rows = table.rows;
    if (table.totals)
        rows.append(*table.totals);
    if (fa)
        for (QStringList &r : rows)
            std::reverse(r.begin(), r.end());
    return rows;
}

QSet<int> ReportTablePdf::laidOutColumns(const QSet<int> &columns, int count, bool fa)
{
    QSet<int> drawn;
    for (const int c : columns)
        drawn.insert(plain_pdf::drawnColumn(c, count, fa));
    return drawn;
}

QList<Align> ReportTablePdf::columnAlignments(const ReportPdfTable &table, bool fa)
{
    const int n = int(table.headers.size());
    const QSet<int> numeric = laidOutColumns(table.numericColumns, n, fa);
    QList<Align> aligns;
    for (int i = 0; i < n; ++i)
        aligns.append(fa || numeric.contains(i) ? Align::right : Align::left);
    return aligns;
}

ElementPtr ReportTablePdf::build(const ReportPdfTable &table, bool fa, double fontSize)
{
    plain_pdf::Grid grid;
    grid.headers = table.headers;
    grid.rows = table.rows;
    if (table.totals)
        grid.rows.append(*table.totals);
    grid.boldLastRow = table.totals.has_value();
    grid.numeric = table.numericColumns;
    grid.stored = table.textColumns;
    grid.headerSize = fontSize;
    grid.cellSize = fontSize;
    return plain_pdf::grid(grid, fa);
}

} // namespace orvik
