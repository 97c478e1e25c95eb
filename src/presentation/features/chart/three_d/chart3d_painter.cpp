#include "presentation/features/chart/three_d/chart3d_painter.h"

#include "core/dental3d/render/triangle_rasterizer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvik {

namespace {

// The overlay's geometry, in device-independent pixels of the frame.
constexpr double kCanalPen = 2.4;
constexpr double kCanalPenPlain = 1.68;
constexpr double kDashOn = 5;
constexpr double kSocketPen = 1.3;
constexpr double kSocketFillAlpha = 0.14;
constexpr double kSocketLineAlpha = 0.7;
constexpr double kPerioHalo = 5.4;
constexpr double kPerioPen = 3.4;
constexpr double kBleedHalo = 4.6;
constexpr double kBleedDot = 3.4;
constexpr double kPusRing = 6;
constexpr double kPusPen = 2;
constexpr double kMarkerStep = 13;
constexpr double kMarkerHalf = 6.5;
constexpr double kMarkerHalo = 6;
constexpr double kMarkerDot = 5;
constexpr double kMarkerPen = 2;
constexpr double kDiamondHalo = 4;
constexpr double kChipPadX = 8;
constexpr double kChipPadY = 3;
constexpr double kChipTextX = 4;
constexpr double kChipTextY = 1.5;
constexpr double kChipCorner = 6;
constexpr double kMobilityShift = 19;
constexpr double kButtonBox = 40;

QPolygonF overlayPolygon(const std::vector<float> &points, double scale)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size() / 2));
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        polygon.append(QPointF(points[i] / scale, points[i + 1] / scale));
    return polygon;
}

QColor overlayAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QColor PerioColors::ofBand(PerioDepthBand band) const
{
    switch (band) {
    case PerioDepthBand::healthy:
        return healthy;
    case PerioDepthBand::moderate:
        return moderate;
    case PerioDepthBand::deep:
        return deep;
    }
    return healthy;
}

void Chart3DTextCache::follow(const QFont &font)
{
    if (font != font_) {
        texts_.clear();
        font_ = font;
    }
}

const QStaticText &Chart3DTextCache::text(const QString &text, const QFont &font)
{
    follow(font);
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        it = texts_.insert(text, laid);
    }
    return *it;
}

QSizeF Chart3DTextCache::size(const QString &text, const QFont &font) { return this->text(text, font).size(); }

RenderedFrame Chart3DPainter::render() const
{
    if (!in_.scene || !in_.style)
        return {};
    return SceneRenderer().render(*in_.scene, in_.settings, in_.style->scene);
}

OverlayChip Chart3DPainter::chip(const QString &text, QPointF centre, const QColor &fill, const QColor &ink) const
{
    const QSizeF size = cache_->size(text, in_.labelFont);
    const double w = size.width() + kChipPadX;
    const double h = size.height() + kChipPadY;
    const QRectF rect(centre.x() - w / 2, centre.y() - h / 2, w, h);
    return OverlayChip{rect, fill, text, rect.topLeft() + QPointF(kChipTextX, kChipTextY), ink};
}

std::vector<OverlayItem> Chart3DPainter::overlays(const RenderedFrame &frame) const
{
    std::vector<OverlayItem> items;
    const double k = in_.scale;
    for (const CanalLine &canal : frame.canals) {
        OverlayLine line;
        line.points = overlayPolygon(canal.points, k);
        line.color = canal.color ? QColor::fromRgba(*canal.color) : in_.xrayLine;
        line.width = canal.color ? kCanalPen : kCanalPenPlain;
        line.dashed = canal.dashed;
        items.emplace_back(line);
    }
    for (const SocketOutline &socket : frame.sockets) {
        OverlayLine line;
        line.points = overlayPolygon(socket.points, k);
        line.closed = true;
        line.fill = overlayAlpha(in_.socketInk, kSocketFillAlpha);
        line.color = overlayAlpha(in_.socketInk, kSocketLineAlpha);
        line.width = kSocketPen;
        line.round = false;
        items.emplace_back(line);
    }
    const PerioColors perio;
    for (const PerioSegment &segment : frame.perioSegments) {
        const QPolygonF points = overlayPolygon(segment.points, k);
        items.emplace_back(OverlayLine{points, in_.ground, kPerioHalo});
        items.emplace_back(OverlayLine{points, perio.ofBand(segment.band), kPerioPen});
        const QPointF site(segment.x / k, segment.y / k);
        if (segment.bleeding) {
            items.emplace_back(OverlayDisc{site, kBleedHalo, in_.ground});
            items.emplace_back(OverlayDisc{site, kBleedDot, perio.bleeding});
        }
        if (segment.suppuration)
            items.emplace_back(OverlayDisc{site, kPusRing, perio.suppuration, kPusPen});
    }
    if (in_.style && !in_.style->markers.isEmpty()) {
        for (const ScreenAnchor &anchor : frame.markers) {
            const auto it = in_.style->markers.constFind(anchor.tooth);
            if (it == in_.style->markers.cend())
                continue;
            const qsizetype n = it->size();
            for (qsizetype j = 0; j < n; ++j) {
                const ChartMarker &marker = it->at(j);
                const double x =
                    anchor.x / k - kMarkerHalf * static_cast<double>(n - 1) + kMarkerStep * static_cast<double>(j);
                const double y = anchor.y / k;
                const QPointF at(x, y);
                if (marker.ai) {
                    const QPolygonF diamond({QPointF(x, y - kMarkerHalf), QPointF(x + kMarkerHalf, y), QPointF(x, y + kMarkerHalf),
                                             QPointF(x - kMarkerHalf, y)});
                    items.emplace_back(OverlayLine{diamond, in_.ground, kDiamondHalo, true});
                    items.emplace_back(OverlayLine{diamond, marker.color, kMarkerPen, true});
                    continue;
                }
                items.emplace_back(OverlayDisc{at, kMarkerHalo, in_.ground, kMarkerPen});
                if (marker.flagged) {
                    items.emplace_back(OverlayDisc{at, kMarkerDot, marker.color, std::nullopt, true});
                    items.emplace_back(OverlayDisc{at, kMarkerDot, marker.color, kMarkerPen});
                } else if (marker.proposed) {
                    items.emplace_back(OverlayDisc{at, kMarkerDot, marker.color, kMarkerPen});
                } else {
                    items.emplace_back(OverlayDisc{at, kMarkerDot, marker.color});
                }
            }
        }
    }
    if (in_.numbers) {
        for (const ScreenAnchor &anchor : frame.labels) {
            const auto it = in_.labels.constFind(anchor.tooth);
            if (it == in_.labels.cend())
                continue;
            items.emplace_back(chip(*it, QPointF(anchor.x / k, anchor.y / k), in_.chipColor, in_.labelInk));
        }
    }
    for (const MobilityBadge &badge : frame.badges) {
        const QString text = QStringLiteral("M") + QString::number(badge.grade);
        const double y = badge.y / k + (badge.upper ? kMobilityShift : -kMobilityShift);
        items.emplace_back(chip(text, QPointF(badge.x / k, y), perio.badge, perio.badgeText));
    }
    return items;
}

QList<ToothButton> Chart3DPainter::buttons(const RenderedFrame &frame, const QHash<int, QString> &semantics) const
{
    QList<ToothButton> result;
    for (const ScreenAnchor &anchor : frame.anchors) {
        const auto it = semantics.constFind(anchor.tooth);
        if (it == semantics.cend())
            continue;
        const QPointF at(anchor.x / in_.scale, anchor.y / in_.scale);
        result.append(ToothButton{anchor.tooth,
                                  QRectF(at.x() - kButtonBox / 2, at.y() - kButtonBox / 2, kButtonBox, kButtonBox),
                                  *it});
    }
    return result;
}

void Chart3DPainter::paint(QImage &image, const RenderedFrame &frame, std::optional<QColor> ground) const
{
    if (ground)
        TriangleRasterizer::draw(image, frame.batches, qPremultiply(ground->rgba()));
    else
        TriangleRasterizer::draw(image, frame.batches);
    const std::vector<OverlayItem> items = overlays(frame);
    if (items.empty())
        return;
    QPainter painter(&image);
    painter.scale(in_.scale, in_.scale);
    drawOverlays(painter, items);
}

void Chart3DPainter::drawOverlays(QPainter &painter, const std::vector<OverlayItem> &items) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const OverlayItem &item : items) {
        if (const auto *line = std::get_if<OverlayLine>(&item)) {
            QPen pen(line->color);
            pen.setWidthF(line->width);
            pen.setCapStyle(line->round ? Qt::RoundCap : Qt::SquareCap);
            pen.setJoinStyle(line->round ? Qt::RoundJoin : Qt::MiterJoin);
            if (line->dashed)
                pen.setDashPattern({kDashOn / line->width, kDashOn / line->width});
            painter.setPen(pen);
            if (line->closed) {
                painter.setBrush(line->fill ? QBrush(*line->fill) : QBrush(Qt::NoBrush));
                painter.drawPolygon(line->points);
            } else {
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(line->points);
            }
        } else if (const auto *disc = std::get_if<OverlayDisc>(&item)) {
            if (disc->ring) {
                QPen pen(disc->color);
                pen.setWidthF(*disc->ring);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(disc->centre, disc->radius, disc->radius);
            } else if (disc->leftHalf) {
                QPainterPath half;
                const QRectF box(disc->centre.x() - disc->radius, disc->centre.y() - disc->radius, disc->radius * 2,
                                 disc->radius * 2);
                half.moveTo(disc->centre);
                half.arcTo(box, 90, 180);
                half.closeSubpath();
                painter.setPen(Qt::NoPen);
                painter.setBrush(disc->color);
                painter.drawPath(half);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(disc->color);
                painter.drawEllipse(disc->centre, disc->radius, disc->radius);
            }
        } else if (const auto *chip = std::get_if<OverlayChip>(&item)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(chip->fill);
            painter.drawRoundedRect(chip->rect, kChipCorner, kChipCorner);
            painter.setPen(chip->ink);
            painter.setFont(in_.labelFont);
            painter.setLayoutDirection(in_.direction);
            painter.drawStaticText(chip->textAt, cache_->text(chip->text, in_.labelFont));
        }
    }
    painter.restore();
}

} // namespace orvik
