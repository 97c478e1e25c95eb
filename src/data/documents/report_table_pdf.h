#pragma once

#include "data/documents/pdf/pdf_elements.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

namespace orvik {

// A practice report's table as ready texts, columns in logical order (first column first).
struct ReportPdfTable {
    QStringList headers;
    QList<QStringList> rows;
    std::optional<QStringList> totals; // the last row, printed bold
    QSet<int> textColumns; // free text users typed: written as stored text
    QSet<int> numericColumns; // aligned right in both languages
};

// The table block of a report document, columns in reading order.
struct ReportTablePdf {
    static pdf::ElementPtr build(const ReportPdfTable &table, bool fa, double fontSize = 9);
    // The body rows, then the totals row, each reversed in Persian.
    static QList<QStringList> tableRows(const ReportPdfTable &table, bool fa);
    // Per drawn column: right for numeric columns and for every column in Persian.
    static QList<pdf::Align> columnAlignments(const ReportPdfTable &table, bool fa);
    // The drawn indexes of logical columns.
    static QSet<int> laidOutColumns(const QSet<int> &columns, int count, bool fa);
};

} // namespace orvik
