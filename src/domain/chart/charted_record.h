#pragma once

#include "domain/entities/clinical_record.h"

#include <QDateTime>

#include <optional>

namespace orvik {

// A chart record with the moment it stopped being current; none while it is live.
struct ChartedRecord {
    ClinicalRecord record;
    std::optional<QDateTime> removedAt;
};

} // namespace orvik
