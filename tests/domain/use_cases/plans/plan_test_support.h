#pragma once

#include "domain/entities/treatment_plan.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace orvik::test {

inline TreatmentPlanItem planLine(const char *id, const char *status, const char *acceptance, double fee, int visit = 1,
                                  int sequence = 0)
{
    TreatmentPlanItem item;
    item.id = QString::fromUtf8(id);
    item.planId = QStringLiteral("P");
    item.status = QString::fromUtf8(status);
    item.acceptance = QString::fromUtf8(acceptance);
    item.fee = fee;
    item.visitNumber = visit;
    item.sequenceOrder = sequence;
    return item;
}

inline std::vector<std::string> lineIds(const QList<TreatmentPlanItem> &items)
{
    std::vector<std::string> out;
    for (const TreatmentPlanItem &i : items)
        out.push_back(i.id.toStdString());
    return out;
}

} // namespace orvik::test
