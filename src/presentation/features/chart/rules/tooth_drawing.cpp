#include "presentation/features/chart/rules/tooth_drawing.h"

#include "core/dental/dental_constants.h"
#include "core/dental/tooth_anatomy.h"

#include <QHash>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

constexpr double insetShare = 0.32;
constexpr double outlineRadius = 8;
constexpr double regionStroke = 1.0;
constexpr double regionStrokeOpacity = 0.6;
constexpr double fissureOpacity = 0.35;
constexpr double hatchStroke = 1.4;
constexpr double hatchStep = 4;
constexpr double boxStroke = 1.2;
constexpr double washOpacity = 0.22;
constexpr double bandStroke = 3.2; // half of it shows inside the region
constexpr double ringStroke = 2.4;
constexpr double ringFirstInset = 1.2;
constexpr double ringStep = 3.4;
constexpr double crossFilledStroke = 2.8;
constexpr double crossThinStroke = 1.6;
constexpr double dashLength = 3;
constexpr double dashPeriod = 5.5;
constexpr double goneStrokeOpacity = 0.35;
constexpr double goneStrikeOpacity = 0.8;
constexpr double dotRadius = 3;
constexpr double dotInnerRadius = 2.3;
constexpr double dotStroke = 1.4;
constexpr double dotPitch = 8;
constexpr double swatchCorner = 3;
constexpr double swatchOutline = 1.0;

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Diagonal lines from (x, h) to (x + h, 0), 4 apart, from x = −h while x < w; the caller clips.
void hatch(QPainter &painter, const QSizeF &box, const QColor &colour)
{
    const double w = box.width();
    const double h = box.height();
    painter.setPen(QPen(colour, hatchStroke));
    for (double x = -h; x < w; x += hatchStep)
        painter.drawLine(QLineF(x, h, x + h, 0));
}

// Dashes of 3 starting every 5.5 along the line, the last one cut at the line's end.
void dashedLine(QPainter &painter, const QLineF &line)
{
    const double length = line.length();
    if (length <= 0)
        return;
    for (double start = 0; start < length; start += dashPeriod) {
        const double end = std::min(start + dashLength, length);
        painter.drawLine(QLineF(line.pointAt(start / length), line.pointAt(end / length)));
    }
}

void paintRings(QPainter &painter, const QSizeF &box, const QPainterPath &outline, const QList<QColor> &rings)
{
    for (int i = 0; i < rings.size(); ++i) {
        if (i == 0)
            painter.fillPath(outline, withOpacity(rings[0], washOpacity));
        const double inset = ringFirstInset + ringStep * i;
        const QRectF ring = QRectF(QPointF(0, 0), box).adjusted(inset, inset, -inset, -inset);
        if (ring.width() <= 0 || ring.height() <= 0)
            continue;
        painter.setPen(QPen(rings[i], ringStroke));
        painter.setBrush(Qt::NoBrush);
        const double radius = std::max(0.0, outlineRadius - inset);
        painter.drawRoundedRect(ring, radius, radius);
    }
}

// The regions already cut to the rounded outline, made once per box size: painting then needs a clip only
// for hatching and bands, which are the costly part of a clip.
const ToothRegions &clippedRegions(const QSizeF &box)
{
    thread_local QHash<QPair<qint64, qint64>, ToothRegions> cache;
    const QPair<qint64, qint64> key{qRound64(box.width() * 1024), qRound64(box.height() * 1024)};
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    ToothRegions r = ToothRegions::of(box);
    for (QPainterPath *region : {&r.top, &r.bottom, &r.left, &r.right, &r.centre})
        *region = region->intersected(r.outline);
    if (cache.size() > 64)
        cache.clear();
    return *cache.insert(key, r);
}

// The fills, hatching and planned washes with their bands: steps shared by a present and a gone tooth.
struct SurfaceLayers {
    const ToothRegions &regions;
    const ToothPaintInputs &inputs;
    const QSizeF &box;

    const QPainterPath &regionOf(const QString &code) const
    {
        return regions.region(code, inputs.upper, inputs.patientsRight);
    }
    void fills(QPainter &painter) const
    {
        for (const auto &[code, paint] : inputs.plan.surfaces)
            if (paint.fill)
                painter.fillPath(regionOf(code), *paint.fill);
    }
    void hatches(QPainter &painter) const
    {
        for (const auto &[code, paint] : inputs.plan.surfaces) {
            if (!paint.flagged)
                continue;
            painter.save();
            painter.setClipPath(regionOf(code), Qt::IntersectClip);
            hatch(painter, box, *paint.flagged);
            painter.restore();
        }
    }
    void washes(QPainter &painter) const
    {
        for (const auto &[code, paint] : inputs.plan.surfaces) {
            if (!paint.proposed)
                continue;
            const QPainterPath &region = regionOf(code);
            painter.save();
            painter.setClipPath(region, Qt::IntersectClip);
            painter.fillPath(region, *paint.proposedWash());
            painter.strokePath(region, QPen(*paint.proposed, bandStroke));
            painter.restore();
        }
    }
};

} // namespace

double toothBoxWidth(int fdi)
{
    switch (toothTypeOf(fdi)) {
    case ToothType::incisor:
        return 32;
    case ToothType::canine:
        return 36;
    case ToothType::premolar:
        return 40;
    case ToothType::molar:
        return 46;
    }
    return 46;
}

bool onPatientsRight(int fdi)
{
    const int quadrant = fdi / 10;
    return quadrant == 1 || quadrant == 4 || quadrant == 5 || quadrant == 8;
}

ToothRegions ToothRegions::of(const QSizeF &box)
{
    const double w = box.width();
    const double h = box.height();
    const double a = insetShare * w;
    ToothRegions r;
    r.top = polygon({{0, 0}, {w, 0}, {w - a, a}, {a, a}});
    r.bottom = polygon({{0, h}, {w, h}, {w - a, h - a}, {a, h - a}});
    r.left = polygon({{0, 0}, {a, a}, {a, h - a}, {0, h}});
    r.right = polygon({{w, 0}, {w - a, a}, {w - a, h - a}, {w, h}});
    r.centre.addRect(QRectF(QPointF(a, a), QPointF(w - a, h - a)));
    r.outline.addRoundedRect(QRectF(0, 0, w, h), outlineRadius, outlineRadius);
    return r;
}

const QPainterPath &ToothRegions::region(const QString &surface, bool upper, bool patientsRight) const
{
    if (surface == DentalConstants::surfaceBuccal)
        return upper ? top : bottom;
    if (surface == DentalConstants::surfaceLingual)
        return upper ? bottom : top;
    if (surface == DentalConstants::surfaceMesial)
        return patientsRight ? right : left;
    if (surface == DentalConstants::surfaceDistal)
        return patientsRight ? left : right;
    return centre;
}

QString surfaceAt(const QPointF &point, const QSizeF &box, bool upper, bool patientsRight)
{
    const double w = box.width();
    const double h = box.height();
    const double a = insetShare * w;
    const double x = point.x();
    const double y = point.y();
    if (a <= x && x <= w - a && a <= y && y <= h - a)
        return DentalConstants::surfaceOcclusal;
    // top, bottom, left, right: the first of the smallest wins
    const double distances[] = {y, h - y, x, w - x};
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[nearest])
            nearest = i;
    switch (nearest) {
    case 0:
        return upper ? DentalConstants::surfaceBuccal : DentalConstants::surfaceLingual;
    case 1:
        return upper ? DentalConstants::surfaceLingual : DentalConstants::surfaceBuccal;
    case 2:
        return patientsRight ? DentalConstants::surfaceDistal : DentalConstants::surfaceMesial;
    default:
        return patientsRight ? DentalConstants::surfaceMesial : DentalConstants::surfaceDistal;
    }
}

void paintTooth(QPainter &painter, const QSizeF &box, const ToothPaintInputs &inputs)
{
    const double w = box.width();
    const double h = box.height();
    const double a = insetShare * w;
    // every region is cut to the rounded outline already, which stands for the clip to it
    const ToothRegions &regions = clippedRegions(box);
    const SurfaceLayers layers{regions, inputs, box};
    const ToothPaintPlan &plan = inputs.plan;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (plan.gone) {
        if (!plan.surfaces.isEmpty()) {
            layers.fills(painter);
            layers.hatches(painter);
            layers.washes(painter);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(inputs.outline, goneStrokeOpacity), regionStroke));
        painter.drawPath(regions.outline);
        QPen strike(withOpacity(inputs.outline, goneStrikeOpacity), crossThinStroke);
        strike.setCapStyle(Qt::RoundCap);
        painter.setPen(strike);
        painter.drawLine(QLineF(0.2 * w, 0.2 * h, 0.8 * w, 0.8 * h));
        painter.drawLine(QLineF(0.8 * w, 0.2 * h, 0.2 * w, 0.8 * h));
        paintRings(painter, box, regions.outline, plan.rings);
        painter.restore();
        return;
    }

    painter.fillPath(regions.outline, inputs.surface);
    layers.fills(painter);
    const QPen regionPen(withOpacity(inputs.outline, regionStrokeOpacity), regionStroke);
    for (const QPainterPath *region : {&regions.top, &regions.bottom, &regions.centre, &regions.left, &regions.right})
        painter.strokePath(*region, regionPen);
    if (inputs.type == ToothType::premolar || inputs.type == ToothType::molar) {
        painter.setPen(QPen(withOpacity(inputs.outline, fissureOpacity), regionStroke));
        painter.drawLine(QLineF(w / 2, a, w / 2, h - a));
        painter.drawLine(QLineF(a, h / 2, w - a, h / 2));
    }
    layers.hatches(painter);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(inputs.outline, boxStroke));
    painter.drawPath(regions.outline);

    layers.washes(painter);

    paintRings(painter, box, regions.outline, plan.rings);

    if (plan.cross) {
        QPen pen(plan.cross->color, plan.cross->look == FindingLook::filled ? crossFilledStroke : crossThinStroke);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QLineF first(0.18 * w, 0.18 * h, 0.82 * w, 0.82 * h);
        const QLineF second(0.82 * w, 0.18 * h, 0.18 * w, 0.82 * h);
        if (plan.cross->look == FindingLook::striped) {
            dashedLine(painter, first);
            dashedLine(painter, second);
        } else {
            painter.drawLine(first);
            painter.drawLine(second);
        }
    }
    painter.restore();
}

QSizeF markerDotsSize(int count)
{
    if (count <= 0)
        return QSizeF(0, 0);
    return QSizeF(dotPitch * count - 2, toothLayout::markerDotHeight);
}

void paintMarkerDots(QPainter &painter, const QList<ToothMarker> &markers, const QColor &background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < markers.size(); ++i) {
        const ToothMarker &marker = markers[i];
        const QPointF centre(3 + dotPitch * i, 3);
        if (marker.look == FindingLook::filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(marker.color);
            painter.drawEllipse(centre, dotRadius, dotRadius);
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawEllipse(centre, dotInnerRadius, dotInnerRadius);
        if (marker.look == FindingLook::striped) {
            painter.save();
            painter.setClipRect(QRectF(centre.x() - dotRadius, centre.y() - dotRadius, dotRadius, 2 * dotRadius));
            painter.setBrush(marker.color);
            painter.drawEllipse(centre, dotRadius, dotRadius);
            painter.restore();
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(marker.color, dotStroke));
        painter.drawEllipse(centre, dotInnerRadius, dotInnerRadius);
    }
    painter.restore();
}

void paintFindingSwatch(QPainter &painter, const QSizeF &box, const QColor &colour, FindingLook look, double alpha,
                        bool round)
{
    const QRectF rect(QPointF(0, 0), box);
    QPainterPath shape;
    if (round)
        shape.addEllipse(rect);
    else
        shape.addRoundedRect(rect, swatchCorner, swatchCorner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (look) {
    case FindingLook::filled:
        painter.fillPath(shape, withOpacity(colour, alpha));
        break;
    case FindingLook::outlined:
        painter.fillPath(shape, withOpacity(colour, washOpacity));
        painter.setClipPath(shape);
        painter.strokePath(shape, QPen(colour, bandStroke));
        break;
    case FindingLook::striped:
        painter.save();
        painter.setClipPath(shape);
        hatch(painter, box, colour);
        painter.restore();
        painter.strokePath(shape, QPen(colour, swatchOutline));
        break;
    }
    painter.restore();
}

} // namespace orvik
