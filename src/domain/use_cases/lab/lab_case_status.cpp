#include "domain/use_cases/lab/lab_case_status.h"

#include <algorithm>

namespace orvik {

QString LabCaseStatus::normalize(const QString &status)
{
    const QString s = status.trimmed().toLower();
    if (s.startsWith(QLatin1String("receiv")))
        return received;
    if (s.startsWith(QLatin1String("seat")))
        return seated;
    if (s.startsWith(QLatin1String("complet")))
        return completed;
    return sent;
}

bool LabCaseStatus::isOut(const QString &status)
{
    return normalize(status) == sent;
}

bool LabCaseStatus::isBack(const QString &status)
{
    return normalize(status) == received;
}

bool LabCaseStatus::isDone(const QString &status)
{
    const QString s = normalize(status);
    return s == seated || s == completed;
}

QString LabCaseStatus::choiceOf(const QString &status)
{
    const QString s = normalize(status);
    return s == completed ? seated : s;
}

bool labCaseOverdue(const LabCase &labCase, const QDateTime &now)
{
    if (!labCase.expectedReturnDate || !LabCaseStatus::isOut(labCase.status))
        return false;
    return *labCase.expectedReturnDate < now.toLocalTime().date().startOfDay();
}

bool labCaseDueToday(const LabCase &labCase, const QDateTime &now)
{
    if (!labCase.expectedReturnDate || !LabCaseStatus::isOut(labCase.status))
        return false;
    return labCase.expectedReturnDate->toLocalTime().date() == now.toLocalTime().date();
}

QList<LabCase> labWorkQueue(const QList<LabCase> &cases, const QDateTime &now)
{
    const auto rank = [&](const LabCase &c) {
        if (labCaseOverdue(c, now))
            return 0;
        if (LabCaseStatus::isOut(c.status))
            return 1;
        return LabCaseStatus::isBack(c.status) ? 2 : 3;
    };
    QList<LabCase> queue = cases;
    std::stable_sort(queue.begin(), queue.end(), [&](const LabCase &a, const LabCase &b) {
        const int ra = rank(a);
        const int rb = rank(b);
        if (ra != rb)
            return ra < rb;
        if (a.expectedReturnDate != b.expectedReturnDate) {
            if (!a.expectedReturnDate || !b.expectedReturnDate)
                return a.expectedReturnDate.has_value();
            return *a.expectedReturnDate < *b.expectedReturnDate;
        }
        return a.id < b.id;
    });
    return queue;
}

LabQueueStats labQueueStats(const QList<LabCase> &cases, const QDateTime &now)
{
    LabQueueStats stats;
    for (const LabCase &c : cases) {
        stats.open += LabCaseStatus::isDone(c.status) ? 0 : 1;
        stats.dueToday += labCaseDueToday(c, now) ? 1 : 0;
        stats.overdue += labCaseOverdue(c, now) ? 1 : 0;
    }
    return stats;
}

} // namespace orvik
