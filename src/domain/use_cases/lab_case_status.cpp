#include "domain/use_cases/lab_case_status.h"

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

bool LabCaseStatus::isDone(const QString &status)
{
    const QString s = normalize(status);
    return s == seated || s == completed;
}

bool labCaseOverdue(const LabCase &labCase, const QDateTime &now)
{
    if (!LabCaseStatus::isOut(labCase.status) || !labCase.expectedReturnDate)
        return false;
    const QDateTime midnight = now.toLocalTime().date().startOfDay();
    return *labCase.expectedReturnDate < midnight;
}

QList<LabCase> labWorkQueue(QList<LabCase> cases, const QDateTime &now)
{
    const auto rank = [&now](const LabCase &c) {
        if (labCaseOverdue(c, now))
            return 0;
        if (LabCaseStatus::isOut(c.status))
            return 1;
        if (LabCaseStatus::isBack(c.status))
            return 2;
        return 3;
    };
    std::stable_sort(cases.begin(), cases.end(), [&rank](const LabCase &a, const LabCase &b) {
        const int ra = rank(a);
        const int rb = rank(b);
        if (ra != rb)
            return ra < rb;
        const QDateTime ea = a.expectedReturnDate.value_or(QDateTime());
        const QDateTime eb = b.expectedReturnDate.value_or(QDateTime());
        if (ea != eb)
            return ea < eb;
        return a.id < b.id;
    });
    return cases;
}

} // namespace orvik
