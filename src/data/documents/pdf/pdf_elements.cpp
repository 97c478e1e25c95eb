#include "data/documents/pdf/pdf_elements.h"

#include "data/documents/pdf/pdf_text_layer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvik::pdf {

namespace {

// Absorbs the rounding of measured widths so that a text laid out at its own width does not wrap.
constexpr double kSlack = 0.5;

bool startIsRight(const LayoutContext &ctx)
{
    return ctx.rtl;
}

QFont fontFor(const LayoutContext &ctx, const TextStyle &style)
{
    QFont font(ctx.theme.family);
    font.setPointSizeF(style.size.value_or(ctx.theme.size));
    font.setWeight(style.bold.value_or(false) ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Qt::Alignment absoluteAlignment(Align align, bool rtl)
{
    switch (align) {
    case Align::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case Align::right: return Qt::AlignRight | Qt::AlignAbsolute;
    case Align::center: return Qt::AlignHCenter;
    case Align::start: return (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    case Align::end: return (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

class TextElement final : public Element {
public:
    TextElement(QString content, TextOptions options) : options_(std::move(options))
    {
        content.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
        content.replace(QLatin1Char('\n'), QChar::LineSeparator);
        content_ = std::move(content);
    }

    double maxWidth(const LayoutContext &ctx) const override
    {
        auto laid = lay(ctx, 1e6, false);
        return laid->maximumWidth() + kSlack;
    }

    double minWidth(const LayoutContext &ctx) const override
    {
        const QFontMetricsF metrics(fontFor(ctx, options_.style), ctx.device);
        double widest = 0;
        static const QRegularExpression blanks(QStringLiteral("[\\s\\x{2028}]+"));
        for (const QString &word : content_.split(blanks, Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return std::min(widest + kSlack, maxWidth(ctx));
    }

    Laid layout(const LayoutContext &ctx, double width) const override
    {
        std::shared_ptr<QTextLayout> laid = lay(ctx, width, true);
        double height = 0;
        for (int i = 0; i < laid->lineCount(); ++i)
            height = std::max(height, laid->lineAt(i).y() + laid->lineAt(i).height());
        QColor color = options_.style.color.value_or(ctx.theme.color);
        return {width, height, [laid, color](QPainter &p, QPointF at) {
                    p.setPen(color);
                    drawTextLayout(p, *laid, at);
                }};
    }

    QString describe() const override { return QStringLiteral("text “%1”").arg(content_.left(40)); }

private:
    std::shared_ptr<QTextLayout> lay(const LayoutContext &ctx, double width, bool wrap) const
    {
        auto laid = std::make_shared<QTextLayout>(content_, fontFor(ctx, options_.style), ctx.device);
        const bool rtl = options_.rtl.value_or(ctx.rtl);
        QTextOption option;
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        option.setAlignment(absoluteAlignment(options_.align, ctx.rtl));
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        laid->setTextOption(option);
        laid->setCacheEnabled(true);
        laid->beginLayout();
        double y = 0;
        for (QTextLine line = laid->createLine(); line.isValid(); line = laid->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        laid->endLayout();
        return laid;
    }

    QString content_;
    TextOptions options_;
};

// A child placed at an offset inside its parent.
Laid shifted(Laid inner, double width, double dx)
{
    auto paint = std::move(inner.paint);
    return {width, inner.height, [paint, dx](QPainter &p, QPointF at) {
                if (paint)
                    paint(p, at + QPointF(dx, 0));
            }};
}

class ColumnElement final : public Element {
public:
    ColumnElement(Elements children, ColumnOptions options) : children_(std::move(children)), options_(options) { }

    double maxWidth(const LayoutContext &ctx) const override
    {
        double w = 0;
        for (const auto &c : children_)
            w = std::max(w, c->maxWidth(ctx));
        return w;
    }
    double minWidth(const LayoutContext &ctx) const override
    {
        double w = 0;
        for (const auto &c : children_)
            w = std::max(w, c->minWidth(ctx));
        return w;
    }

    Laid layout(const LayoutContext &ctx, double width) const override
    {
        std::vector<std::pair<Laid, double>> placed;
        double y = 0;
        for (const auto &c : children_) {
            Laid laid = placeChild(ctx, *c, width);
            placed.emplace_back(std::move(laid), y);
            y += placed.back().first.height;
        }
        return {width, y, [placed = std::move(placed)](QPainter &p, QPointF at) {
                    for (const auto &[laid, dy] : placed)
                        if (laid.paint)
                            laid.paint(p, at + QPointF(0, dy));
                }};
    }

    void slice(const LayoutContext &ctx, double width, std::vector<Slice> &out) const override
    {
        for (const auto &c : children_) {
            if (options_.cross == CrossAlign::stretch) {
                c->slice(ctx, width, out);
                continue;
            }
            std::vector<Slice> inner;
            const double w = childWidth(ctx, *c, width);
            c->slice(ctx, w, inner);
            const double dx = offset(ctx, w, width);
            for (auto &s : inner) {
                s.laid = shifted(std::move(s.laid), width, dx);
                if (s.repeatHeader)
                    s.repeatHeader = std::make_shared<const Laid>(shifted(*s.repeatHeader, width, dx));
                out.push_back(std::move(s));
            }
        }
    }

    QString describe() const override { return QStringLiteral("column"); }

private:
    double childWidth(const LayoutContext &ctx, const Element &c, double width) const
    {
        return options_.cross == CrossAlign::stretch ? width : std::min(width, c.maxWidth(ctx));
    }
    double offset(const LayoutContext &ctx, double childWidth, double width) const
    {
        const double free = width - childWidth;
        switch (options_.cross) {
        case CrossAlign::stretch: return 0;
        case CrossAlign::center: return free / 2;
        case CrossAlign::start: return startIsRight(ctx) ? free : 0;
        case CrossAlign::end: return startIsRight(ctx) ? 0 : free;
        }
        return 0;
    }
    Laid placeChild(const LayoutContext &ctx, const Element &c, double width) const
    {
        const double w = childWidth(ctx, c, width);
        return shifted(c.layout(ctx, w), width, offset(ctx, w, width));
    }

    Elements children_;
    ColumnOptions options_;
};

class ExpandedElement final : public Element {
public:
    ExpandedElement(ElementPtr child, int flex) : child_(std::move(child)), flex_(std::max(1, flex)) { }
    double maxWidth(const LayoutContext &ctx) const override { return child_->maxWidth(ctx); }
    double minWidth(const LayoutContext &ctx) const override { return child_->minWidth(ctx); }
    Laid layout(const LayoutContext &ctx, double width) const override { return child_->layout(ctx, width); }
    QString describe() const override { return child_->describe(); }
    int flex() const { return flex_; }

private:
    ElementPtr child_;
    int flex_;
};

class RowElement final : public Element {
public:
    RowElement(Elements children, RowOptions options) : children_(std::move(children)), options_(options) { }

    double maxWidth(const LayoutContext &ctx) const override
    {
        double w = 0;
        for (const auto &c : children_)
            w += c->maxWidth(ctx);
        return w;
    }
    double minWidth(const LayoutContext &ctx) const override
    {
        double w = 0;
        for (const auto &c : children_)
            w += c->minWidth(ctx);
        return w;
    }

    Laid layout(const LayoutContext &ctx, double width) const override
    {
        std::vector<double> widths(children_.size(), 0);
        int totalFlex = 0;
        double used = 0;
        for (size_t i = 0; i < children_.size(); ++i) {
            if (const auto *e = dynamic_cast<const ExpandedElement *>(children_[i].get())) {
                totalFlex += e->flex();
                continue;
            }
            widths[i] = std::min(children_[i]->maxWidth(ctx), std::max(0.0, width - used));
            used += widths[i];
        }
        const double free = std::max(0.0, width - used);
        if (totalFlex > 0) {
            for (size_t i = 0; i < children_.size(); ++i)
                if (const auto *e = dynamic_cast<const ExpandedElement *>(children_[i].get()))
                    widths[i] = free * e->flex() / totalFlex;
        }
        std::vector<Laid> laid;
        double height = 0;
        for (size_t i = 0; i < children_.size(); ++i) {
            laid.push_back(children_[i]->layout(ctx, widths[i]));
            height = std::max(height, laid.back().height);
        }
        double lead = 0, gap = 0;
        if (totalFlex == 0) {
            switch (options_.main) {
            case MainAlign::start: break;
            case MainAlign::end: lead = free; break;
            case MainAlign::center: lead = free / 2; break;
            case MainAlign::spaceBetween:
                if (children_.size() > 1)
                    gap = free / double(children_.size() - 1);
                break;
            }
        }
        // Positions from the start edge, mirrored in a right-to-left page.
        std::vector<std::pair<Laid, QPointF>> placed;
        double along = lead;
        for (size_t i = 0; i < laid.size(); ++i) {
            const double x = ctx.rtl ? width - along - widths[i] : along;
            double y = 0;
            if (options_.cross == RowAlign::center)
                y = (height - laid[i].height) / 2;
            else if (options_.cross == RowAlign::bottom)
                y = height - laid[i].height;
            placed.emplace_back(std::move(laid[i]), QPointF(x, y));
            along += widths[i] + gap;
        }
        return {width, height, [placed = std::move(placed)](QPainter &p, QPointF at) {
                    for (const auto &[l, off] : placed)
                        if (l.paint)
                            l.paint(p, at + off);
                }};
    }

    QString describe() const override { return QStringLiteral("row"); }

private:
    Elements children_;
    RowOptions options_;
};

class TableElement final : public Element {
public:
    explicit TableElement(TableSpec spec) : spec_(std::move(spec))
    {
        columnCount_ = spec_.columns.size();
        for (const auto &r : spec_.header)
            columnCount_ = std::max(columnCount_, r.size());
        for (const auto &r : spec_.rows)
            columnCount_ = std::max(columnCount_, r.size());
    }

    double maxWidth(const LayoutContext &ctx) const override { return sum(columnWidths(ctx, false)); }
    double minWidth(const LayoutContext &ctx) const override { return sum(columnWidths(ctx, true)); }

    Laid layout(const LayoutContext &ctx, double width) const override
    {
        std::vector<Slice> parts;
        slice(ctx, width, parts);
        std::vector<std::pair<Laid, double>> placed;
        double y = 0;
        for (auto &s : parts) {
            placed.emplace_back(std::move(s.laid), y);
            y += placed.back().first.height;
        }
        return {width, y, [placed = std::move(placed)](QPainter &p, QPointF at) {
                    for (const auto &[laid, dy] : placed)
                        laid.paint(p, at + QPointF(0, dy));
                }};
    }

    void slice(const LayoutContext &ctx, double width, std::vector<Slice> &out) const override
    {
        const std::vector<double> widths = fit(ctx, width);
        std::vector<Laid> header;
        for (const auto &r : spec_.header)
            header.push_back(layRow(ctx, r, widths, true));
        const auto headerBlock = std::make_shared<const Laid>(stack(std::move(header)));
        if (spec_.rows.empty()) {
            if (headerBlock->height > 0)
                out.push_back({*headerBlock, QStringLiteral("table header"), false, nullptr});
            return;
        }
        for (size_t i = 0; i < spec_.rows.size(); ++i) {
            Laid body = layRow(ctx, spec_.rows[i], widths, false);
            const QString what = QStringLiteral("table row %1").arg(i + 1);
            if (i == 0) {
                // the header never stands alone at the foot of a page
                std::vector<Laid> first{*headerBlock, std::move(body)};
                out.push_back({stack(std::move(first)), what, false, nullptr});
            } else {
                out.push_back({std::move(body), what, false, headerBlock->height > 0 ? headerBlock : nullptr});
            }
        }
    }

    QString describe() const override { return QStringLiteral("table"); }

private:
    static double sum(const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0); }

    QMarginsF paddingOf(const TableCell &cell) const { return cell.padding.value_or(spec_.padding); }

    TableColumn columnSpec(size_t i) const
    {
        return i < spec_.columns.size() ? spec_.columns[i] : TableColumn::contentSized();
    }

    // Per column, the widest wanted (or narrowest possible) cell, padding included.
    std::vector<double> columnWidths(const LayoutContext &ctx, bool narrowest) const
    {
        std::vector<double> widths(columnCount_, 0);
        auto take = [&](const TableRow &r) {
            for (size_t i = 0; i < r.size() && i < columnCount_; ++i) {
                const auto &cell = r[i];
                const QMarginsF pad = paddingOf(cell);
                const double content =
                    cell.content ? (narrowest ? cell.content->minWidth(ctx) : cell.content->maxWidth(ctx)) : 0;
                widths[i] = std::max(widths[i], content + pad.left() + pad.right());
            }
        };
        for (const auto &r : spec_.header)
            take(r);
        for (const auto &r : spec_.rows)
            take(r);
        for (size_t i = 0; i < columnCount_; ++i)
            if (columnSpec(i).kind == TableColumn::Kind::fixed)
                widths[i] = columnSpec(i).value;
        return widths;
    }

    // The table always takes the width given: content-sized columns get what they want (or a share between
    // their narrowest and widest when that does not fit), fixed ones their width, relative ones the rest.
    std::vector<double> fit(const LayoutContext &ctx, double width) const
    {
        std::vector<double> result(columnCount_, 0);
        if (columnCount_ == 0)
            return result;
        const std::vector<double> wide = columnWidths(ctx, false);
        const std::vector<double> narrow = columnWidths(ctx, true);
        double fixedSum = 0, weightSum = 0, wideSum = 0, narrowSum = 0;
        for (size_t i = 0; i < columnCount_; ++i) {
            switch (columnSpec(i).kind) {
            case TableColumn::Kind::fixed:
                result[i] = columnSpec(i).value;
                fixedSum += result[i];
                break;
            case TableColumn::Kind::relative: weightSum += std::max(0.0, columnSpec(i).value); break;
            case TableColumn::Kind::content:
                wideSum += wide[i];
                narrowSum += narrow[i];
                break;
            }
        }
        const double room = std::max(0.0, width - fixedSum);
        double contentRoom = room;
        if (weightSum > 0)
            contentRoom = std::min(room, wideSum);
        for (size_t i = 0; i < columnCount_; ++i) {
            if (columnSpec(i).kind != TableColumn::Kind::content)
                continue;
            if (wideSum <= contentRoom)
                result[i] = wideSum > 0 ? (weightSum > 0 ? wide[i] : wide[i] * contentRoom / wideSum) : 0;
            else if (narrowSum < contentRoom)
                result[i] = narrow[i] + (wide[i] - narrow[i]) * (contentRoom - narrowSum) / (wideSum - narrowSum);
            else
                result[i] = narrowSum > 0 ? narrow[i] * contentRoom / narrowSum : contentRoom / columnCount_;
        }
        if (weightSum > 0) {
            const double rest = std::max(0.0, room - std::min(contentRoom, wideSum));
            for (size_t i = 0; i < columnCount_; ++i)
                if (columnSpec(i).kind == TableColumn::Kind::relative)
                    result[i] = rest * std::max(0.0, columnSpec(i).value) / weightSum;
        }
        return result;
    }

    Laid layRow(const LayoutContext &ctx, const TableRow &r, const std::vector<double> &widths, bool isHeader) const
    {
        struct Placed {
            Laid laid;
            QRectF cell;
            QPointF content;
            std::optional<QColor> background;
        };
        std::vector<Placed> cells;
        double height = 0;
        double x = 0;
        for (size_t i = 0; i < columnCount_; ++i) {
            const TableCell empty;
            const TableCell &cell = i < r.size() ? r[i] : empty;
            const QMarginsF pad = paddingOf(cell);
            const double inner = std::max(0.0, widths[i] - pad.left() - pad.right());
            Laid laid = cell.content ? cell.content->layout(ctx, inner) : Laid{inner, 0, {}};
            height = std::max(height, laid.height + pad.top() + pad.bottom());
            std::optional<QColor> bg = cell.background;
            if (!bg && isHeader)
                bg = spec_.headerBackground;
            cells.push_back({std::move(laid), QRectF(x, 0, widths[i], 0), QPointF(x + pad.left(), pad.top()), bg});
            x += widths[i];
        }
        for (auto &c : cells)
            c.cell.setHeight(height);
        const double border = spec_.border;
        const QColor borderColor = spec_.borderColor;
        return {x, height, [cells = std::move(cells), border, borderColor](QPainter &p, QPointF at) {
                    for (const auto &c : cells)
                        if (c.background)
                            p.fillRect(c.cell.translated(at), *c.background);
                    for (const auto &c : cells)
                        if (c.laid.paint)
                            c.laid.paint(p, at + c.content);
                    if (border > 0) {
                        p.save();
                        p.setPen(QPen(borderColor, border));
                        p.setBrush(Qt::NoBrush);
                        for (const auto &c : cells)
                            p.drawRect(c.cell.translated(at));
                        p.restore();
                    }
                }};
    }

    static Laid stack(std::vector<Laid> parts)
    {
        double y = 0, w = 0;
        std::vector<std::pair<Laid, double>> placed;
        for (auto &l : parts) {
            w = std::max(w, l.width);
            placed.emplace_back(std::move(l), y);
            y += placed.back().first.height;
        }
        return {w, y, [placed = std::move(placed)](QPainter &p, QPointF at) {
                    for (const auto &[laid, dy] : placed)
                        if (laid.paint)
                            laid.paint(p, at + QPointF(0, dy));
                }};
    }

    TableSpec spec_;
    size_t columnCount_ = 0;
};

class ImageElement final : public Element {
public:
    ImageElement(QImage picture, std::optional<double> width, double height)
        : picture_(std::move(picture)), width_(width), height_(height)
    {
    }

    double maxWidth(const LayoutContext &) const override
    {
        if (width_)
            return *width_;
        return height_ * picture_.width() / std::max(1, picture_.height());
    }
    double minWidth(const LayoutContext &ctx) const override { return std::min(maxWidth(ctx), 1.0); }

    Laid layout(const LayoutContext &, double width) const override
    {
        const double boxWidth = width_ ? std::min(*width_, width) : width;
        const double scale = std::min(boxWidth / std::max(1, picture_.width()), height_ / std::max(1, picture_.height()));
        const QSizeF drawn(picture_.width() * scale, picture_.height() * scale);
        const QRectF target(QPointF((width - drawn.width()) / 2, (height_ - drawn.height()) / 2), drawn);
        return {width, height_,
                [picture = picture_, target](QPainter &p, QPointF at) { p.drawImage(target.translated(at), picture); }};
    }

    QString describe() const override { return QStringLiteral("picture"); }

private:
    QImage picture_;
    std::optional<double> width_;
    double height_;
};

class BoxElement final : public Element {
public:
    BoxElement(ElementPtr child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) { }

    double maxWidth(const LayoutContext &ctx) const override
    {
        if (style_.width)
            return *style_.width;
        return (child_ ? child_->maxWidth(ctx) : 0) + chrome();
    }
    double minWidth(const LayoutContext &ctx) const override
    {
        if (style_.width)
            return *style_.width;
        return (child_ ? child_->minWidth(ctx) : 0) + chrome();
    }

    Laid layout(const LayoutContext &ctx, double width) const override
    {
        const double w = style_.width ? std::min(*style_.width, width) : width;
        const QMarginsF pad = style_.padding;
        const double b = style_.border;
        const double inner = std::max(0.0, w - pad.left() - pad.right() - 2 * b);
        Laid laid = child_ ? child_->layout(ctx, inner) : Laid{inner, 0, {}};
        const double h = style_.height.value_or(laid.height + pad.top() + pad.bottom() + 2 * b);
        const QPointF content(b + pad.left(), b + pad.top());
        return {w, h, [laid = std::move(laid), style = style_, w, h, content](QPainter &p, QPointF at) {
                    p.save();
                    const QRectF frame(at.x() + style.border / 2, at.y() + style.border / 2, w - style.border,
                                       h - style.border);
                    p.setPen(style.border > 0 ? QPen(style.borderColor, style.border) : QPen(Qt::NoPen));
                    p.setBrush(style.background ? QBrush(*style.background) : QBrush(Qt::NoBrush));
                    if (style.border > 0 || style.background) {
                        if (style.radius > 0)
                            p.drawRoundedRect(frame, style.radius, style.radius);
                        else
                            p.drawRect(frame);
                    }
                    p.restore();
                    if (laid.paint)
                        laid.paint(p, at + content);
                }};
    }

    QString describe() const override
    {
        return child_ ? QStringLiteral("box of ") + child_->describe() : QStringLiteral("box");
    }

private:
    double chrome() const { return style_.padding.left() + style_.padding.right() + 2 * style_.border; }

    ElementPtr child_;
    BoxStyle style_;
};

class SpaceElement final : public Element {
public:
    SpaceElement(double width, double height) : width_(width), height_(height) { }
    double maxWidth(const LayoutContext &) const override { return width_; }
    Laid layout(const LayoutContext &, double width) const override { return {std::min(width, width_), height_, {}}; }
    QString describe() const override { return QStringLiteral("space"); }

private:
    double width_, height_;
};

class RuleElement final : public Element {
public:
    RuleElement(double thickness, QColor color, double band)
        : thickness_(thickness), color_(std::move(color)), band_(std::max(band, thickness))
    {
    }
    double maxWidth(const LayoutContext &) const override { return 0; }
    Laid layout(const LayoutContext &, double width) const override
    {
        const QRectF bar(0, (band_ - thickness_) / 2, width, thickness_);
        return {width, band_, [bar, color = color_](QPainter &p, QPointF at) { p.fillRect(bar.translated(at), color); }};
    }
    QString describe() const override { return QStringLiteral("rule"); }

private:
    double thickness_;
    QColor color_;
    double band_;
};

class PageBreakElement final : public Element {
public:
    double maxWidth(const LayoutContext &) const override { return 0; }
    Laid layout(const LayoutContext &, double width) const override { return {width, 0, {}}; }
    void slice(const LayoutContext &, double width, std::vector<Slice> &out) const override
    {
        out.push_back({Laid{width, 0, {}}, describe(), true, nullptr});
    }
    QString describe() const override { return QStringLiteral("page break"); }
};

class KeepElement final : public Element {
public:
    KeepElement(ElementPtr child, QString name) : child_(std::move(child)), name_(std::move(name)) { }
    double maxWidth(const LayoutContext &ctx) const override { return child_->maxWidth(ctx); }
    double minWidth(const LayoutContext &ctx) const override { return child_->minWidth(ctx); }
    Laid layout(const LayoutContext &ctx, double width) const override { return child_->layout(ctx, width); }
    QString describe() const override { return QStringLiteral("block “%1”").arg(name_); }

private:
    ElementPtr child_;
    QString name_;
};

} // namespace

TextStyle TextStyle::over(const TextStyle &base) const
{
    TextStyle merged = base;
    if (size)
        merged.size = size;
    if (bold)
        merged.bold = bold;
    if (italic)
        merged.italic = italic;
    if (color)
        merged.color = color;
    return merged;
}

void Element::slice(const LayoutContext &ctx, double width, std::vector<Slice> &out) const
{
    out.push_back({layout(ctx, width), describe(), false, nullptr});
}

ElementPtr text(const QString &content, TextOptions options)
{
    return std::make_shared<TextElement>(content, std::move(options));
}

ElementPtr text(const QString &content, const TextStyle &style, Align align)
{
    TextOptions options;
    options.style = style;
    options.align = align;
    return text(content, std::move(options));
}

ElementPtr column(Elements children, ColumnOptions options)
{
    return std::make_shared<ColumnElement>(std::move(children), options);
}

ElementPtr row(Elements children, RowOptions options)
{
    return std::make_shared<RowElement>(std::move(children), options);
}

ElementPtr expanded(ElementPtr child, int flex)
{
    return std::make_shared<ExpandedElement>(std::move(child), flex);
}

ElementPtr table(TableSpec spec)
{
    return std::make_shared<TableElement>(std::move(spec));
}

ElementPtr image(const QByteArray &bytes, std::optional<double> width, double height)
{
    QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        throw PdfLayoutError(QStringLiteral("A picture of %1 bytes cannot be decoded").arg(bytes.size()));
    return std::make_shared<ImageElement>(std::move(picture), width, height);
}

ElementPtr box(ElementPtr child, BoxStyle style)
{
    return std::make_shared<BoxElement>(std::move(child), std::move(style));
}

ElementPtr space(double width, double height)
{
    return std::make_shared<SpaceElement>(width, height);
}

ElementPtr rule(double thickness, QColor color, double band)
{
    return std::make_shared<RuleElement>(thickness, std::move(color), band);
}

ElementPtr pageBreak()
{
    return std::make_shared<PageBreakElement>();
}

ElementPtr keep(ElementPtr child, const QString &name)
{
    return std::make_shared<KeepElement>(std::move(child), name);
}

ElementPtr nothing()
{
    return space(0, 0);
}

} // namespace orvik::pdf
