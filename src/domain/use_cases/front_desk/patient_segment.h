#pragma once

#include "core/async/clock.h"
#include "domain/entities/patient.h"

#include <QDateTime>

#include <optional>

namespace orvik {

// The patient list's filters, in the order the list offers them.
enum class PatientSegment { all, active, recallDue, inTreatment, inactive, archived, leads };

// The status chip of the list and the profile.
enum class PatientDisplayStatus { archived, nonPatient, inactive, recallDue, inTreatment, newPatient, active };

// The segments, the status chip, when a patient counts as new and the hint to mark a long-absent patient inactive.
// Reads no database; in treatment, recall due and the visit facts are the caller's.
struct PatientSegments {
    // Leads are appointment requests without a patient, so no patient is one.
    static bool matches(PatientSegment segment, const Patient &patient, bool inTreatment, bool recallDue);
    static PatientDisplayStatus displayStatus(const Patient &patient, bool inTreatment, bool isNew, bool recallDue);
    // A record at most 14 days old (exactly 14 still counts) or with a visit booked is new, until a visit is done.
    static bool isNewPatient(const QDateTime &createdAt, bool hasCompletedVisit, bool hasUpcomingVisit,
                             const Clock &clock = Clock::system());
    // The whole months since the last visit when they reach the threshold, while nothing is booked.
    static std::optional<int> inactiveSuggestMonths(const std::optional<QDateTime> &lastVisit,
                                                    const std::optional<QDateTime> &nextVisit, const QDateTime &now,
                                                    int thresholdMonths);
};

} // namespace orvik
