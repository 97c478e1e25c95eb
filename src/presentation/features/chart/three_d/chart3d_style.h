#pragma once

#include "core/dental3d/scene_renderer.h"
#include "domain/ai/ai_findings.h"
#include "domain/entities/clinical_record.h"
#include "domain/entities/perio.h"
#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>

#include <optional>

namespace orvik {

// The colours of the 3D chart. `of` takes the theme's palette and the clinic's brand colour; documents use
// `light` as it stands.
struct Chart3DPalette {
    QColor enamel;
    QColor root;
    QColor gum;
    QColor selection;
    QColor hover;
    QColor dim;
    QColor implant;
    QColor xrayBackground;
    QColor xrayLine;

    static Chart3DPalette light();
    static Chart3DPalette dark();
    // The palette of the brightness with the selection in `brand` and the hover in `brand` at 0.55.
    static Chart3DPalette of(bool darkTheme, const std::optional<QColor> &brand);

    bool operator==(const Chart3DPalette &) const = default;
};

// One small status mark over a tooth: a ring when proposed, a half disc when flagged, a diamond for AI.
struct ChartMarker {
    QColor color;
    bool proposed = false;
    bool flagged = false;
    bool ai = false;

    static ChartMarker of(const QColor &color, FindingLook look);
    QString toString() const;
    bool operator==(const ChartMarker &) const = default;
};

struct Chart3DStyle {
    SceneStyle scene;
    QHash<int, QList<ChartMarker>> markers; // only teeth with at least one marker
};

using PerioByTooth = QMap<int, PerioToothData>;
using AiFindingsByTooth = QMap<int, QList<AiFinding>>;

// The per-tooth look of the 3D scene from the chart records: the same paint plan as the 2D tooth mapped
// onto the crown regions, plus dimming, outlines, ghosts, sockets, canals, implants and markers.
Chart3DStyle chart3DStyle(const Chart3DPalette &palette, const std::optional<PerioByTooth> &perio,
                          const QList<ClinicalRecord> &records, std::optional<int> selectedTooth,
                          std::optional<int> hovered = std::nullopt,
                          const std::optional<AiFindingsByTooth> &aiFindings = std::nullopt);

// One exam's rows as perio overlay data; rows without any entry add nothing, a later row of a tooth wins.
PerioByTooth perioDataByTooth(const QList<PerioMeasurement> &measurements);

// Source-over of `over` (its own alpha) onto `under`; exposed for the colour tables.
QColor blendOver(const QColor &under, const QColor &over);

} // namespace orvik
