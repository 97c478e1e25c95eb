#pragma once

#include "core/dental3d/dental_scene.h"
#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

class QPainter;

namespace orvik {

// The two-dimensional tooth: its type, box, regions, hit test and painters. Widget-free, so the chart's
// widgets, its benchmark and the tests paint and hit the same geometry.

// ToothType and toothTypeOf (incisor, canine, premolar, molar) are the 3D scene's, one rule for both charts.
// The tooth box's width by type: incisor 32, canine 36, premolar 40, molar 46.
double toothBoxWidth(int fdi);
// Quadrants 1, 4, 5 and 8: drawn on the viewer's left, so mesial faces the midline on the right.
bool onPatientsRight(int fdi);

// The layout of one tooth control and of an arch row, in chart units.
namespace toothLayout {
inline constexpr double archHeight = 46; // the tooth box in an arch row
inline constexpr double cardHeight = 58; // the tooth box of the tooth card
inline constexpr double sidePadding = 3;
inline constexpr double verticalPadding = 4;
inline constexpr double labelGap = 3; // between the box and its label
inline constexpr double markerGap = 2; // between the label and the marker dots
inline constexpr double selectedRadius = 10;
inline constexpr double selectedBorder = 1.5;
inline constexpr double selectedOpacity = 0.12;
inline constexpr double midlineWidth = 1.5;
inline constexpr double midlineHeight = 50;
inline constexpr double midlineGap = 4; // on each side of the midline
inline constexpr double markerDotHeight = 6;
inline constexpr int paletteStripHeight = 38; // the quick-chart palette's strip of conditions
} // namespace toothLayout

// The five regions of a box w × h, by surface code for a tooth of the given arch and side.
struct ToothRegions {
    QPainterPath top, bottom, left, right, centre;
    QPainterPath outline; // the rounded box

    static ToothRegions of(const QSizeF &box);
    // "B" is the top on an upper tooth, "M" the right on a tooth of the patient's right.
    const QPainterPath &region(const QString &surface, bool upper, bool patientsRight) const;
};

// The surface under (x, y) of a box: the centre is "O"; otherwise the nearest edge, a tie going to the
// first of top, bottom, left, right.
QString surfaceAt(const QPointF &point, const QSizeF &box, bool upper, bool patientsRight);

struct ToothPaintInputs {
    ToothPaintPlan plan;
    ToothType type = ToothType::molar;
    bool patientsRight = false;
    bool upper = true;
    QColor outline;
    QColor surface;
    bool operator==(const ToothPaintInputs &) const = default;
};

// Paints the tooth from its plan into (0, 0, w, h).
void paintTooth(QPainter &painter, const QSizeF &box, const ToothPaintInputs &inputs);

// The marker dot row: 8n − 2 wide and 6 high for n markers.
QSizeF markerDotsSize(int count);
void paintMarkerDots(QPainter &painter, const QList<ToothMarker> &markers, const QColor &background);

// A finding's sample: filled at the opacity, outlined (22 % wash, 1.6 inner band) or striped (4 px apart,
// clipped to the shape, thin outline).
void paintFindingSwatch(QPainter &painter, const QSizeF &box, const QColor &colour, FindingLook look, double alpha,
                        bool round);

} // namespace orvik
