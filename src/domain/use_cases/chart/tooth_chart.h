#pragma once

#include "domain/chart/charted_record.h"
#include "domain/entities/clinical_record.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

// The current (established) and the planned record of one tooth surface; at least one is set.
struct ResolvedSurface {
    std::optional<ClinicalRecord> established;
    std::optional<ClinicalRecord> planned;
};

// Surface key ("16/O") to its resolved records: first the surfaces with an established record, in the
// order first charted, then the surfaces that only have a plan.
class ResolvedChart {
public:
    void insert(const QString &key, ResolvedSurface surface);
    const ResolvedSurface *find(const QString &key) const;
    const QList<std::pair<QString, ResolvedSurface>> &entries() const { return entries_; }
    QStringList keys() const;
    int size() const { return static_cast<int>(entries_.size()); }

private:
    QList<std::pair<QString, ResolvedSurface>> entries_;
    QHash<QString, qsizetype> index_;
};

// How a whole-tooth record is drawn; the painter draws the kinds in this order.
enum class WholeToothLayerKind { endo, restoration, extraction, pathology, other };

struct WholeToothLayer {
    ClinicalRecord record;
    WholeToothLayerKind kind = WholeToothLayerKind::other;
};

// The picture of one tooth: whether it is lost, what replaces it, and what is drawn on it.
struct WholeToothState {
    std::optional<ClinicalRecord> loss;
    std::optional<ClinicalRecord> replacement;
    QList<WholeToothLayer> layers; // by kind, then oldest first

    // A lost tooth shows a gap until a replacement other than a planned one stands in it.
    bool showsGap() const;
};

// A patient's chart records read per tooth and surface. Records are dated by their effective date
// (established date, else recorded date); the views of an earlier day use the recorded date.
struct ToothChart {
    static QString surfaceKey(int tooth, const QString &surfaceId);
    static QDateTime effectiveDate(const ClinicalRecord &record);

    static ResolvedChart resolve(const QList<ClinicalRecord> &records);
    static WholeToothState wholeTooth(const QList<ClinicalRecord> &records, int toothNumber);
    static bool isWholeToothRecord(const ClinicalRecord &record);
    static bool isReplacement(const QString &conditionCode);
    // An established missing tooth, or a completed extraction.
    static bool isLossRecord(const ClinicalRecord &record);

    // The chart as it stood at a moment: recorded by then (inclusive) and, for the history, not yet
    // removed (a removal exactly at the moment counts as removed).
    static QList<ClinicalRecord> recordsAsOf(const QList<ClinicalRecord> &records, const QDateTime &moment);
    static QList<ClinicalRecord> historyAsOf(const QList<ChartedRecord> &history, const QDateTime &moment);
    // The local calendar days on which the chart changed, newest first.
    static QList<QDate> chartedDays(const QList<ClinicalRecord> &records);
    static QList<QDate> historyDays(const QList<ChartedRecord> &history);

    ToothChart() = delete;
};

} // namespace orvik
