#pragma once

#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

enum class WaitlistMatchReason {
    urgent,
    windowMatches,
    windowAny,
    windowMismatch,
    sameDay,
    earlierThanRequested,
    noContact,
    longestWaiting,
};

// A waiting request scored against one slot, with the reasons in the order they were found.
struct WaitlistMatch {
    AppointmentRequest request;
    int score = 0;
    QList<WaitlistMatchReason> reasons;
    bool windowFits = false; // its window is the slot's, or "any"
    bool reachable = true;
};

// The waiting requests (status exactly "waiting") scored for a slot: reachable first, then those
// whose window fits, then by score, the longest waiting, and id. Among two or more fitting,
// reachable requests the oldest is marked as the longest waiting.
QList<WaitlistMatch> matchWaitlistToSlot(const QList<AppointmentRequest> &requests, const QDateTime &slotStart);
// "morning" before 12:00, "afternoon" to 16:59, "evening" from 17:00 (local time).
QString windowOfTime(const QDateTime &time);
// A lead from the booking link (public, without a patient) is reachable only with a usable contact.
bool requestIsReachable(const AppointmentRequest &request);
// Something shaped like an e-mail address anywhere in the text, or at least 7 digits (any script).
bool contactIsUsable(const QString &contact);

} // namespace orvik
