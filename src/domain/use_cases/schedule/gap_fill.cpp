#include "domain/use_cases/schedule/gap_fill.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvik {

double GapFillCandidate::scoreFor(const QDateTime &slotStart) const
{
    double score = source == GapFillSource::waitlist ? 100 : 0;
    if (urgent)
        score += 200;
    if (overdueDays > 0)
        score += 0.5 * std::min(overdueDays, 180);
    if (!preferredDate || !preferredDate->isValid()) {
        if (source == GapFillSource::waitlist)
            score += 15;
        return score;
    }
    // elapsed 24-hour days, not calendar days
    const qint64 days = std::llabs(preferredDate->msecsTo(slotStart) / (24LL * 3600 * 1000));
    return score + 30 - std::min<qint64>(days, 30);
}

QList<GapFillCandidate> rankGapFillCandidates(const QList<GapFillCandidate> &candidates, const QDateTime &slotStart)
{
    struct Scored {
        GapFillCandidate candidate;
        double score;
    };
    std::vector<Scored> kept;
    std::vector<Scored> leads;
    QHash<QString, size_t> placeOfPatient;
    for (const GapFillCandidate &c : candidates) {
        const double score = c.scoreFor(slotStart);
        if (c.patientId.isEmpty()) {
            leads.push_back({c, score});
            continue;
        }
        const auto found = placeOfPatient.constFind(c.patientId);
        if (found == placeOfPatient.constEnd()) {
            placeOfPatient.insert(c.patientId, kept.size());
            kept.push_back({c, score});
        } else if (score > kept[*found].score) {
            kept[*found] = {c, score};
        }
    }
    kept.insert(kept.end(), leads.begin(), leads.end());
    std::stable_sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });
    QList<GapFillCandidate> ranked;
    ranked.reserve(static_cast<qsizetype>(kept.size()));
    for (const Scored &s : kept)
        ranked.append(s.candidate);
    return ranked;
}

} // namespace orvik
