#pragma once

#include "presentation/features/chart/three_d/chart3d_style.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>

#include <memory>
#include <variant>

class QPainter;

namespace orvik {

// The fixed colours of the perio overlay.
struct PerioColors {
    QColor healthy = QColor::fromRgba(0xFF2E7D32);
    QColor moderate = QColor::fromRgba(0xFFF9A825);
    QColor deep = QColor::fromRgba(0xFFC62828);
    QColor bleeding = QColor::fromRgba(0xFFE53935);
    QColor suppuration = QColor::fromRgba(0xFFFFD600);
    QColor badge = QColor::fromRgba(0xFF37474F);
    QColor badgeText = QColor(Qt::white);

    QColor ofBand(PerioDepthBand band) const;
    bool operator==(const PerioColors &) const = default;
};

// Laid-out label texts kept from frame to frame; emptied when the label font or ink changes.
class Chart3DTextCache {
public:
    const QStaticText &text(const QString &text, const QFont &font);
    QSizeF size(const QString &text, const QFont &font);
    int count() const { return static_cast<int>(texts_.size()); }
    void clear() { texts_.clear(); }

private:
    void follow(const QFont &font);
    QFont font_;
    QHash<QString, QStaticText> texts_;
};

// The 2D overlay of one frame as drawing steps, in the order they are drawn.
struct OverlayLine {
    QPolygonF points;
    QColor color;
    double width = 1;
    bool closed = false;
    std::optional<QColor> fill;
    bool dashed = false; // 5 on, 5 off
    bool round = true;
};
struct OverlayDisc {
    QPointF centre;
    double radius = 0;
    QColor color;
    std::optional<double> ring; // a ring of this width instead of a filled disc
    bool leftHalf = false; // only the half from x - radius to x
};
struct OverlayChip {
    QRectF rect;
    QColor fill;
    QString text;
    QPointF textAt;
    QColor ink;
};
using OverlayItem = std::variant<OverlayLine, OverlayDisc, OverlayChip>;

// A tooth's assistive-technology button: a 40 × 40 box on its anchor.
struct ToothButton {
    int tooth = 0;
    QRectF rect;
    QString label;
};

// Everything one frame of the chart is drawn from.
struct Chart3DPaintInputs {
    std::shared_ptr<const DentalScene> scene;
    RenderSettings settings;
    const Chart3DStyle *style = nullptr;
    QHash<int, QString> labels;
    bool numbers = true;
    QFont labelFont;
    QColor labelInk;
    QColor chipColor;
    QColor socketInk;
    QColor ground;
    QColor xrayLine = QColor::fromRgba(0xA6F2F5F9);
    Qt::LayoutDirection direction = Qt::LeftToRight;
    double scale = 1; // frame pixels per logical pixel of the overlays
};

// Draws a rendered frame: the triangles through the chart's rasteriser, then canals, sockets, perio marks,
// markers, label chips and mobility badges, so that the view and its documents look alike.
class Chart3DPainter {
public:
    explicit Chart3DPainter(Chart3DPaintInputs inputs, Chart3DTextCache *cache) :
        in_(std::move(inputs)), cache_(cache) { }

    RenderedFrame render() const;
    std::vector<OverlayItem> overlays(const RenderedFrame &frame) const;
    QList<ToothButton> buttons(const RenderedFrame &frame, const QHash<int, QString> &semantics) const;

    // Rasterises the frame into `image` (premultiplied ARGB32), over `ground` when given, then draws the overlays.
    void paint(QImage &image, const RenderedFrame &frame, std::optional<QColor> ground) const;
    void drawOverlays(QPainter &painter, const std::vector<OverlayItem> &items) const;

private:
    OverlayChip chip(const QString &text, QPointF centre, const QColor &fill, const QColor &ink) const;

    Chart3DPaintInputs in_;
    Chart3DTextCache *cache_ = nullptr;
};

} // namespace orvik
