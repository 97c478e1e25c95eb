#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

enum class GapFillSource { waitlist, recall };

// A patient who could fill a gap in the day: a waiting request or a patient due for recall.
struct GapFillCandidate {
    QString patientId; // empty for a request without a patient (a lead)
    QString name;
    GapFillSource source = GapFillSource::waitlist;
    std::optional<QString> requestId;
    bool urgent = false;
    std::optional<QDateTime> preferredDate;
    int overdueDays = 0; // whole days since the recall fell due
    std::optional<QString> reason;
    QString contactName;
    QString contactInfo;

    // 100 for a waiting request, +200 when urgent, +half the overdue days (at most 90), and up to
    // 30 for a wish close to the slot (a waiting request without a wish counts as 15 days away).
    double scoreFor(const QDateTime &slotStart) const;
};

// One candidate per patient (the better scored, the first on ties) in the order patients first
// appear, the leads after them, then by score, highest first; equal scores keep that order.
QList<GapFillCandidate> rankGapFillCandidates(const QList<GapFillCandidate> &candidates, const QDateTime &slotStart);

} // namespace orvik
