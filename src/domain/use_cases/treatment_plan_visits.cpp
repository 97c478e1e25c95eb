#include "domain/use_cases/treatment_plan_visits.h"

#include "core/utils/money.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/visit_status.h"

#include <algorithm>

namespace orvik {

QList<VisitGroup> groupItemsByVisit(const QList<TreatmentPlanItem> &items)
{
    QMap<int, QList<TreatmentPlanItem>> byVisit;
    for (const TreatmentPlanItem &item : items)
        byVisit[item.visitNumber].append(item);
    QList<VisitGroup> groups;
    for (auto it = byVisit.begin(); it != byVisit.end(); ++it) {
        QList<TreatmentPlanItem> lines = it.value();
        std::stable_sort(lines.begin(), lines.end(), [](const TreatmentPlanItem &a, const TreatmentPlanItem &b) {
            return a.sequenceOrder < b.sequenceOrder;
        });
        groups.append(VisitGroup{it.key(), lines});
    }
    return groups;
}

int nextVisitNumber(const QList<TreatmentPlanItem> &items)
{
    int highest = 0;
    for (const TreatmentPlanItem &item : items)
        highest = std::max(highest, item.visitNumber);
    return highest + 1;
}

QMap<int, QDateTime> scheduledVisitDates(const QList<Appointment> &appointments, const QString &planId)
{
    QMap<int, QDateTime> dates;
    for (const Appointment &a : appointments) {
        if (a.planId != planId || !a.visitNumber)
            continue;
        const QString status = VisitStatus::normalize(a.visitStatus);
        if (status == VisitStatus::completed || status == VisitStatus::checkedOut || status == VisitStatus::noShow
            || status == VisitStatus::cancelled)
            continue;
        const auto held = dates.constFind(*a.visitNumber);
        if (held == dates.constEnd() || a.startTime < *held)
            dates.insert(*a.visitNumber, a.startTime);
    }
    return dates;
}

QString visitProcedureNote(const QList<TreatmentPlanItem> &items, bool persian)
{
    QStringList parts;
    for (const TreatmentPlanItem &item : items) {
        const QString description = item.description.trimmed();
        if (description.isEmpty())
            continue;
        parts.append(item.toothNumber ? description + QStringLiteral(" #") + QString::number(*item.toothNumber)
                                      : description);
    }
    return joinParts(parts, persian);
}

int estimateVisitMinutes(const QList<TreatmentPlanItem> &items)
{
    if (items.isEmpty())
        return 60;
    const ProcedureCatalog &catalog = ProcedureCatalog::builtIn();
    long long minutes = 0;
    for (const TreatmentPlanItem &item : items)
        minutes += catalog.minutesFor(item.procedureCode);
    return static_cast<int>(std::clamp(minutes, 30LL, 240LL));
}

} // namespace orvik
