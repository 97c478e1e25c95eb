#include "domain/use_cases/billing/visit_tally.h"

#include "domain/entities/visit_status.h"

namespace orvik {

VisitOutcome visitOutcomeOf(const std::optional<QString> &status, const std::optional<QString> &visitStatus)
{
    QString s = VisitStatus::normalize(visitStatus);
    if (s == VisitStatus::scheduled || s == VisitStatus::confirmed)
        s = VisitStatus::normalize(status);
    if (VisitStatus::countsAsCompleted(s))
        return VisitOutcome::completed;
    if (s == VisitStatus::noShow)
        return VisitOutcome::noShow;
    if (s == VisitStatus::cancelled)
        return VisitOutcome::cancelled;
    if (s == VisitStatus::arrived || s == VisitStatus::inChair)
        return VisitOutcome::inProgress;
    return VisitOutcome::scheduled;
}

double VisitTally::noShowRate() const
{
    const int base = completed + noShow + pastOpen;
    return base == 0 ? 0.0 : static_cast<double>(noShow) / base;
}

VisitTally tallyVisits(const QList<VisitStatusGroup> &groups)
{
    VisitTally t;
    for (const VisitStatusGroup &g : groups) {
        const VisitOutcome outcome = visitOutcomeOf(g.status, g.visitStatus);
        switch (outcome) {
        case VisitOutcome::completed: t.completed += g.count; break;
        case VisitOutcome::noShow: t.noShow += g.count; break;
        case VisitOutcome::cancelled: t.cancelled += g.count; break;
        case VisitOutcome::inProgress: t.inProgress += g.count; break;
        case VisitOutcome::scheduled: t.scheduled += g.count; break;
        }
        if (g.past && (outcome == VisitOutcome::inProgress || outcome == VisitOutcome::scheduled))
            t.pastOpen += g.count;
    }
    return t;
}

} // namespace orvik
