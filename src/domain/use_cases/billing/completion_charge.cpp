#include "domain/use_cases/billing/completion_charge.h"

#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <functional>

namespace orvik {

QString storedServiceName(const TreatmentPlanItem &item, const ProcedureCatalog &catalog)
{
    return catalog.displayName(item.procedureCode, false, item.description);
}

LedgerEntry completionCharge(const QDateTime &completedAt, const ProcedureCatalog &catalog, const TreatmentPlanItem &item,
                             const QString &patientId, const std::optional<QString> &providerId)
{
    LedgerEntry e;
    e.id = planChargeIdFor(item.id);
    e.patientId = patientId;
    e.type = QStringLiteral("Charge");
    e.amount = item.fee;
    e.date = completedAt;
    e.description = storedServiceName(item, catalog);
    if (item.toothNumber)
        e.description += QStringLiteral(" \u00B7 #") + QString::number(*item.toothNumber);
    e.providerId = providerId;
    return e;
}

std::optional<QString> completionProvider(const TreatmentPlanItem &item, const QList<Appointment> &appointments,
                                          const QDateTime &completedAt, const std::optional<QString> &defaultProviderId)
{
    const auto latestArrived = [&](const std::function<bool(const Appointment &)> &matches) {
        return latestAppointmentProvider(
            appointments, [&](const Appointment &a) { return VisitStatus::hasArrived(a.visitStatus) && matches(a); });
    };
    if (auto p = latestArrived(
            [&](const Appointment &a) { return a.planId == item.planId && a.visitNumber == item.visitNumber; }))
        return p;
    if (defaultProviderId && !defaultProviderId->isEmpty())
        return defaultProviderId;
    const QDate day = completedAt.toLocalTime().date();
    return latestArrived([&](const Appointment &a) { return a.startTime.toLocalTime().date() == day; });
}

} // namespace orvik
