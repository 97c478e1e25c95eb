#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

enum class VisitOutcome { completed, noShow, cancelled, inProgress, scheduled };

// The visit status, or the legacy status while the visit status is only scheduled or confirmed, so older
// rows that carry only the legacy column still read.
VisitOutcome visitOutcomeOf(const std::optional<QString> &status, const std::optional<QString> &visitStatus);

// One group of appointments of the same statuses, and whether they started before now.
struct VisitStatusGroup {
    int count = 0;
    bool past = false;
    std::optional<QString> status;
    std::optional<QString> visitStatus;
};

struct VisitTally {
    int completed = 0;
    int noShow = 0;
    int cancelled = 0;
    int inProgress = 0;
    int scheduled = 0;
    int pastOpen = 0; // still scheduled or in progress after their start

    // Cancelled visits are not visits.
    int visits() const { return completed + noShow + inProgress + scheduled; }
    // No-shows over the visits whose time has come; 0 when none has.
    double noShowRate() const;
};

VisitTally tallyVisits(const QList<VisitStatusGroup> &groups);

} // namespace orvik
