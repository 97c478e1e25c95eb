#pragma once

#include "data/documents/pdf/pdf_document.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The frame of the plain documents (money papers, lists, forms): the default page in the document's direction,
// the plain theme, and a grid whose columns run in reading order.
namespace orvik::plain_pdf {

inline const QColor kBand = QColor(238, 238, 238);
inline const QColor kNoteGrey = QColor(97, 97, 97);

pdf::Section page(bool fa);
pdf::Document document(const QString &title, pdf::Section section);

// One line of text in the page direction.
pdf::ElementPtr line(const QString &content, double size, bool bold = false, std::optional<QColor> color = std::nullopt,
                     pdf::Align align = pdf::Align::start);

// A table given in logical column order. In Persian the rows, the header and the widths are reversed, so the
// first column stands at the right; every cell is aligned right in Persian, and in English left except the
// numeric columns.
struct Grid {
    QStringList headers; // empty: no header row
    QList<QStringList> rows;
    std::vector<pdf::TableColumn> widths; // logical order; empty: every column content-sized
    QSet<int> numeric; // logical indexes aligned right in both languages
    QSet<int> stored; // logical indexes written as stored text (their own letters set the direction)
    bool boldLastRow = false;
    double headerSize = 12;
    double cellSize = 12;
    std::optional<QColor> headerBand;
    double border = 1;
    QMarginsF padding{5, 5, 5, 5};
};
pdf::ElementPtr grid(const Grid &spec, bool fa);
// The drawn index of a logical column: n − 1 − i in Persian.
int drawnColumn(int logical, int count, bool fa);

// Lines stacked at the end side of the page, each aligned to the block's right edge.
struct BlockLine {
    bool strong = false;
    QString text;
    bool operator==(const BlockLine &) const = default;
};
pdf::ElementPtr endBlock(const QList<BlockLine> &lines, double strongSize, double plainSize);

// "label: value".
inline QString labelled(const QString &label, const QString &value)
{
    return label + QStringLiteral(": ") + value;
}

} // namespace orvik::plain_pdf
