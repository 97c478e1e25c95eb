#pragma once

#include "core/dental/dental_constants.h"
#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"

#include <QList>
#include <QString>

namespace orvik {

// The teeth of the two arch rows in the order drawn from the viewer's left: the patient's right first.
QList<int> upperArchTeeth(bool child);
QList<int> lowerArchTeeth(bool child);

// The width of an arch row at scale 1: each tooth box with its side padding, plus the midline with its gaps.
double archNaturalWidth(const QList<int> &teeth);
// The narrowest tooth box among the teeth (0 for none).
double narrowestToothWidth(const QList<int> &teeth);

// The zoom arithmetic of the narrow chart: fit to the available width, readable when the narrowest tooth is
// 44 px wide, and at most two and a half times the initial scale.
struct ChartZoom {
    double availableWidth = 0;
    double naturalWidth = 0;
    double narrowestTooth = 0;

    double fitScale() const;
    double readableScale() const;
    double initial() const;
    double max() const;

    double clamp(double scale) const;
    bool isZoomed(double scale) const;
    bool canZoomIn(double scale) const;
    double stepIn(double scale) const;
};

// The surface kept when a condition is picked: the whole tooth for a whole-tooth condition, the occlusal
// surface for a surface condition picked over the whole tooth, else the surface unchanged.
QString surfaceForCondition(const ToothConditionDef &condition, const QString &surface);
// A tooth's label in the chart's numbering, Persian digits in Persian (Universal letters stay Latin).
QString chartToothText(int tooth, ToothNumberingSystem numbering, bool persian);

// The findings list under the chart: by tooth (primary teeth after the permanent ones), newest first
// within a tooth, split into the work still to do (planned or referred) and what is on the chart.
struct FindingsGroups {
    QList<ClinicalRecord> toDo;
    QList<ClinicalRecord> onChart;
};
QList<ClinicalRecord> findingsListOrder(QList<ClinicalRecord> records);
FindingsGroups findingsGroups(const QList<ClinicalRecord> &records);

} // namespace orvik
