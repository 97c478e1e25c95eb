#pragma once

#include "domain/entities/clinical_record.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

class AppLocalizations;

// How a status looks: planned work outlined, watched or referred findings striped, everything else filled.
enum class FindingLook { filled, outlined, striped };

FindingLook findingLook(const QString &status);
// The fill's opacity of established work: completed 1.0, in progress 0.85, anything else 0.7.
double establishedAlpha(const QString &status);
// The clinic's colour for the status when it set one, else the condition's own colour, else the status colour:
// conditions keep their colours, and the status shows through the look and the opacity.
QColor conditionColor(const QString &conditionCode, const QString &status);

// The paint of one surface: established work or a finding, planned work, a watched or referred finding.
struct SurfacePaint {
    std::optional<QColor> fill;
    std::optional<QColor> proposed;
    std::optional<QColor> flagged;

    // The proposed colour at opacity 0.22.
    std::optional<QColor> proposedWash() const;
    bool isEmpty() const { return !fill && !proposed && !flagged; }
    bool operator==(const SurfacePaint &) const = default;
};

struct ToothMarker {
    QString conditionCode;
    QColor color;
    FindingLook look = FindingLook::filled;
    bool operator==(const ToothMarker &) const = default;
};
size_t qHash(const ToothMarker &marker, size_t seed = 0);

struct ToothCross {
    QColor color;
    FindingLook look = FindingLook::filled;
    bool operator==(const ToothCross &) const = default;
};

// What the chart shows on one tooth, decided once for the 2D tooth, the 3D chart, the spoken description
// and quick charting (which treats exactly the listed records as the ones on screen).
class ToothPaintPlan {
public:
    // Only the surfaces with some paint, in the order M, D, O, B, L.
    QList<std::pair<QString, SurfacePaint>> surfaces;
    QList<QColor> rings; // at most two, newest first
    std::optional<ToothCross> cross;
    bool gone = false;
    QList<ToothMarker> markers; // root canals, then pathology, then the others; each kind oldest first
    QList<ClinicalRecord> records; // what the drawing shows

    // The records of every tooth may be passed; only those of `tooth` count.
    static ToothPaintPlan of(int tooth, const QList<ClinicalRecord> &records);

    SurfacePaint surface(const QString &code) const;

    // Painters repaint only on a change: equal paint and the same shown records (by their values).
    bool operator==(const ToothPaintPlan &other) const;
};
size_t qHash(const ToothPaintPlan &plan, size_t seed = 0);

// The spoken description of a tooth for assistive technology: "Tooth 16, Upper right first molar. Caries,
// Occlusal, Planned. Crown, Completed". `label` is the numbered label the caller shows.
QString toothSemanticsLabel(const AppLocalizations &l10n, const QString &label, const QList<ClinicalRecord> &records,
                            int tooth, const std::optional<ToothPaintPlan> &plan = std::nullopt);

} // namespace orvik
