#pragma once

#include "domain/entities/lab_case.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

// A lab case's stored status read tolerantly: trimmed and lower-cased, "receiv…" is Received,
// "seat…" Seated, "complet…" Completed, anything else Sent.
struct LabCaseStatus {
    static inline const QString sent = QStringLiteral("Sent");
    static inline const QString received = QStringLiteral("Received");
    static inline const QString seated = QStringLiteral("Seated");
    static inline const QString completed = QStringLiteral("Completed");

    static QString normalize(const QString &status);
    static bool isOut(const QString &status) { return normalize(status) == sent; }
    static bool isBack(const QString &status) { return normalize(status) == received; }
    static bool isDone(const QString &status);
};

// Out at the lab and expected back before the start of `now`'s local day.
bool labCaseOverdue(const LabCase &labCase, const QDateTime &now);

// A sorted copy: overdue, then the other cases out, then those back, then the rest; each group by
// expected return, earliest first, then by id.
QList<LabCase> labWorkQueue(QList<LabCase> cases, const QDateTime &now);

} // namespace orvik
