#pragma once

#include "domain/chart/perio_refusal.h"
#include "domain/entities/clinical_record.h"
#include "domain/entities/perio.h"

#include <QList>
#include <QMap>

#include <optional>

namespace orvik {

// What the tooth chart says stands in a tooth's place.
enum class PerioToothPresence { natural, implant, absent };

enum class FurcationEntrance { buccal, lingual, mesial, distal, mesiopalatal, distopalatal };

enum class PerioTrend { worse, better, unchanged };

struct PerioToothChange {
    PerioTrend trend = PerioTrend::unchanged;
    int change = 0; // mm, never negative
    bool operator==(const PerioToothChange &) const = default;
};

// An established implant makes the tooth an implant; otherwise a lost tooth is absent.
PerioToothPresence perioPresenceOf(const QList<ClinicalRecord> &toothRecords, int toothNumber);
// Only the teeth that are not natural.
QMap<int, PerioToothPresence> perioPresenceByTooth(const QList<ClinicalRecord> &records);

// The furcation entrances of an FDI tooth: upper molars buccal, mesiopalatal and distopalatal, lower
// molars buccal and lingual (primary molars at positions 4 and 5), the upper first premolars mesial and
// distal; none for other teeth.
QList<FurcationEntrance> furcationEntrances(int toothNumber);
// A furcation can be scored only on a natural tooth that has an entrance.
bool furcationApplies(int toothNumber, PerioToothPresence presence);

// Attachment change per site probed in both exams (positive is more loss): worse when a site lost 2 mm
// or more, else better when one gained 2 mm or more, else unchanged by the larger swing; none when no
// site can be compared.
std::optional<PerioToothChange> comparePerioTooth(const PerioMeasurement &current, const PerioMeasurement &earlier);

} // namespace orvik
