#pragma once

#include "domain/entities/lab_case.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

// A lab case's free-text status read tolerantly as one of four words.
struct LabCaseStatus {
    static inline const QString sent = QStringLiteral("Sent");
    static inline const QString received = QStringLiteral("Received");
    static inline const QString seated = QStringLiteral("Seated");
    static inline const QString completed = QStringLiteral("Completed");

    // Trimmed and lower-cased, "receiv…", "seat…" and "complet…" are read in that order; anything else
    // (empty text included) is "Sent".
    static QString normalize(const QString &status);
    static bool isOut(const QString &status);
    static bool isBack(const QString &status);
    static bool isDone(const QString &status);
    // The picker's choice: the normalised status, with "Completed" shown as "Seated".
    static QString choiceOf(const QString &status);

    LabCaseStatus() = delete;
};

// Days are local calendar days of `now`. Only a case that is out can be overdue (expected back before
// today) or due today; a case without an expected return date is neither.
bool labCaseOverdue(const LabCase &labCase, const QDateTime &now);
bool labCaseDueToday(const LabCase &labCase, const QDateTime &now);

// A sorted copy: overdue, out, back, done; then expected return, earliest first (a case without a date
// after the dated ones); then id.
QList<LabCase> labWorkQueue(const QList<LabCase> &cases, const QDateTime &now);

struct LabQueueStats {
    int dueToday = 0;
    int open = 0; // not done
    int overdue = 0;
    bool operator==(const LabQueueStats &) const = default;
};
LabQueueStats labQueueStats(const QList<LabCase> &cases, const QDateTime &now);

} // namespace orvik
