#pragma once

#include "domain/entities/clinical_record.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace orvik::test {

// A fixed UTC instant so effective dates compare the same under any zone; `minutes` after it.
inline QDateTime chartTime(int minutes, int seconds = 0, int ms = 0)
{
    return QDateTime(QDate(2025, 4, 1), QTime(9, 0), Qt::UTC).addSecs(minutes * 60 + seconds).addMSecs(ms);
}

inline ClinicalRecord rec(const char *id, int tooth, const char *surface, const char *condition, const char *status,
                          int minute = 0, std::optional<int> establishedMinute = std::nullopt)
{
    ClinicalRecord r;
    r.id = QString::fromUtf8(id);
    r.patientId = QStringLiteral("pat");
    r.toothNumber = tooth;
    r.surfaceId = QString::fromUtf8(surface);
    r.conditionCode = QString::fromUtf8(condition);
    r.status = QString::fromUtf8(status);
    r.dateRecorded = chartTime(minute);
    if (establishedMinute)
        r.establishedAt = chartTime(*establishedMinute);
    return r;
}

inline TreatmentPlanItem item(const char *id, std::optional<int> tooth, const char *code,
                              const char *status = "Planned", const char *planId = "P")
{
    TreatmentPlanItem i;
    i.id = QString::fromUtf8(id);
    i.planId = QString::fromUtf8(planId);
    i.toothNumber = tooth;
    i.procedureCode = QString::fromUtf8(code);
    i.status = QString::fromUtf8(status);
    return i;
}

inline std::vector<std::string> recordIds(const QList<ClinicalRecord> &records)
{
    std::vector<std::string> out;
    for (const ClinicalRecord &r : records)
        out.push_back(r.id.toStdString());
    return out;
}

inline std::string idOf(const std::optional<ClinicalRecord> &r)
{
    return r ? r->id.toStdString() : "none";
}

} // namespace orvik::test
