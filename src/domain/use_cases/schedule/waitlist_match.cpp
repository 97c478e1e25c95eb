#include "domain/use_cases/schedule/waitlist_match.h"

#include "core/utils/digits.h"
#include "domain/entities/status_words.h"
#include "domain/use_cases/schedule/requested_day.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvik {

QString windowOfTime(const QDateTime &time)
{
    const int hour = time.toLocalTime().time().hour();
    if (hour < 12)
        return PreferredWindowWord::morning;
    if (hour > 16)
        return PreferredWindowWord::evening;
    return PreferredWindowWord::afternoon;
}

bool contactIsUsable(const QString &contact)
{
    static const QRegularExpression email(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return email.match(contact).hasMatch() || digitsOnly(contact).size() >= 7;
}

bool requestIsReachable(const AppointmentRequest &request)
{
    if (request.isPublic() && request.patientId.isEmpty())
        return contactIsUsable(request.contactInfo);
    return true;
}

QList<WaitlistMatch> matchWaitlistToSlot(const QList<AppointmentRequest> &requests, const QDateTime &slotStart)
{
    const QDateTime slot = slotStart.toLocalTime();
    const QString window = windowOfTime(slot);
    const QDate day = slot.date();

    QList<WaitlistMatch> matches;
    for (const AppointmentRequest &r : requests) {
        if (!r.isWaiting())
            continue;
        WaitlistMatch m{r, 0, {}, false, true};
        if (r.isUrgent()) {
            m.reasons.append(WaitlistMatchReason::urgent);
            m.score = 1000;
        }
        if (r.preferredWindow == window) {
            m.reasons.append(WaitlistMatchReason::windowMatches);
            m.windowFits = true;
            m.score += 100;
        } else if (r.preferredWindow == PreferredWindowWord::any) {
            m.reasons.append(WaitlistMatchReason::windowAny);
            m.windowFits = true;
            m.score += 50;
        } else {
            m.reasons.append(WaitlistMatchReason::windowMismatch);
        }
        if (r.preferredDate && r.preferredDate->isValid()) {
            const QDate wanted = requestedDay(*r.preferredDate);
            if (day == wanted) {
                m.reasons.append(WaitlistMatchReason::sameDay);
                m.score += 40;
            } else if (day < wanted) {
                m.reasons.append(WaitlistMatchReason::earlierThanRequested);
                m.score -= 10;
            }
        }
        m.reachable = requestIsReachable(r);
        if (!m.reachable)
            m.reasons.append(WaitlistMatchReason::noContact);
        matches.append(m);
    }

    std::stable_sort(matches.begin(), matches.end(), [](const WaitlistMatch &a, const WaitlistMatch &b) {
        if (a.reachable != b.reachable)
            return a.reachable;
        if (a.windowFits != b.windowFits)
            return a.windowFits;
        if (a.score != b.score)
            return a.score > b.score;
        if (a.request.createdAt != b.request.createdAt)
            return a.request.createdAt < b.request.createdAt;
        return a.request.id < b.request.id;
    });

    qsizetype oldest = -1;
    int fitting = 0;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const WaitlistMatch &m = matches[i];
        if (!m.reachable || !m.windowFits)
            continue;
        ++fitting;
        // on equal creation times the later one in this order
        if (oldest < 0 || m.request.createdAt <= matches[oldest].request.createdAt)
            oldest = i;
    }
    if (fitting >= 2)
        matches[oldest].reasons.append(WaitlistMatchReason::longestWaiting);
    return matches;
}

} // namespace orvik
