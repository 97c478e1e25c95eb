#pragma once

#include "core/errors/app_exception.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

// The document layout engine: an element tree measured in points, cut into slices that never split, placed
// on pages and painted with QPainter. Elements are immutable values shared by pointer.
namespace orvik::pdf {

// A document cannot be laid out (a block taller than a page, a picture that does not decode).
class PdfLayoutError : public AppException {
public:
    using AppException::AppException;
};

// start and end follow the page direction; left and right do not.
enum class Align { start, end, left, right, center };
enum class CrossAlign { start, end, center, stretch };
enum class RowAlign { top, center, bottom };
enum class MainAlign { start, end, center, spaceBetween };

// Unset fields come from the enclosing theme.
struct TextStyle {
    std::optional<double> size;
    std::optional<bool> bold;
    // Italic prints in the upright regular face: the documents never synthesise a slant.
    std::optional<bool> italic;
    std::optional<QColor> color;

    TextStyle over(const TextStyle &base) const;
};

struct Theme {
    QString family;
    double size = 12;
    QColor color = Qt::black;
};

struct LayoutContext {
    QPaintDevice *device = nullptr; // text is measured at this device's resolution (72 dpi: one unit a point)
    Theme theme;
    bool rtl = false;
};

// An element laid out at a width: the room it takes and how to paint it at a top-left corner.
struct Laid {
    double width = 0;
    double height = 0;
    std::function<void(QPainter &, QPointF)> paint;
};

// A piece of flowing content that the paginator never cuts. A table row carries its table's header rows,
// placed above it when the row opens a page.
struct Slice {
    Laid laid;
    QString what;
    bool pageBreak = false;
    std::shared_ptr<const Laid> repeatHeader;
};

class Element {
public:
    virtual ~Element() = default;
    // Width wanted without wrapping, and the narrowest width it can take (its longest word).
    virtual double maxWidth(const LayoutContext &ctx) const = 0;
    virtual double minWidth(const LayoutContext &ctx) const { return maxWidth(ctx); }
    virtual Laid layout(const LayoutContext &ctx, double width) const = 0;
    // The flowing form: one slice unless the element can be split between pages.
    virtual void slice(const LayoutContext &ctx, double width, std::vector<Slice> &out) const;
    virtual QString describe() const = 0;
};
using ElementPtr = std::shared_ptr<const Element>;
using Elements = std::vector<ElementPtr>;

struct TextOptions {
    TextStyle style;
    Align align = Align::start;
    std::optional<bool> rtl; // unset: the page direction
};
ElementPtr text(const QString &content, TextOptions options = {});
ElementPtr text(const QString &content, const TextStyle &style, Align align = Align::start);

struct ColumnOptions {
    CrossAlign cross = CrossAlign::stretch;
};
ElementPtr column(Elements children, ColumnOptions options = {});

struct RowOptions {
    MainAlign main = MainAlign::start;
    RowAlign cross = RowAlign::top;
};
// Children run from the start edge: from the right in a right-to-left page.
ElementPtr row(Elements children, RowOptions options = {});
// A row child that shares the row's remaining width by its flex.
ElementPtr expanded(ElementPtr child, int flex = 1);

struct TableCell {
    ElementPtr content;
    std::optional<QColor> background;
    std::optional<QMarginsF> padding;
};
using TableRow = std::vector<TableCell>;

struct TableColumn {
    enum class Kind { content, relative, fixed };
    Kind kind = Kind::content;
    double value = 1; // relative: the weight; fixed: the width in points

    static TableColumn contentSized() { return {}; }
    static TableColumn relative(double weight) { return {Kind::relative, weight}; }
    static TableColumn fixed(double points) { return {Kind::fixed, points}; }
};

// Columns always run left to right: a document that wants its first column at the right reverses its cells.
struct TableSpec {
    std::vector<TableColumn> columns; // empty: every column content-sized
    std::vector<TableRow> header; // repeated at the top of every page the table continues on
    std::vector<TableRow> rows;
    double border = 1;
    QColor borderColor = Qt::black;
    QMarginsF padding{5, 5, 5, 5};
    std::optional<QColor> headerBackground;
};
ElementPtr table(TableSpec spec);

// A picture scaled to fit the box (at most width × height, keeping its proportions), centred in it.
// Bytes that do not decode fail here, when the document is built.
ElementPtr image(const QByteArray &bytes, std::optional<double> width, double height);

struct BoxStyle {
    double border = 0;
    QColor borderColor = Qt::black;
    double radius = 0;
    QMarginsF padding;
    std::optional<QColor> background;
    std::optional<double> width; // unset: the width given
    std::optional<double> height; // unset: the content's
};
ElementPtr box(ElementPtr child, BoxStyle style);

// Width counts in a row, height in a column.
ElementPtr space(double width, double height);
inline ElementPtr vspace(double height)
{
    return space(0, height);
}
inline ElementPtr hspace(double width)
{
    return space(width, 0);
}

// A line of `thickness` across the width, centred in a band of `band` points (at least the thickness).
ElementPtr rule(double thickness, QColor color, double band = 0);
ElementPtr pageBreak();
// Never split between pages; a page-taller block fails with its name.
ElementPtr keep(ElementPtr child, const QString &name);

// The empty element: takes no room.
ElementPtr nothing();

} // namespace orvik::pdf
