#pragma once

#include "domain/entities/clinical_record.h"

namespace orvik::test {

// A chart record of patient "p1", charted `minutes` after the first day of 2026; completed work is established
// when it is charted.
inline ClinicalRecord chartRecord(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    ClinicalRecord r;
    r.id = QStringLiteral("r%1-%2-%3-%4").arg(tooth).arg(QString::fromLatin1(code), QString::fromLatin1(surface)).arg(minutes);
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QString::fromLatin1(surface);
    r.conditionCode = QString::fromLatin1(code);
    r.status = QString::fromLatin1(status);
    r.dateRecorded = QDateTime::fromSecsSinceEpoch(1767225600).addSecs(minutes * 60);
    if (r.status == QLatin1String("COMPLETED"))
        r.establishedAt = r.dateRecorded;
    return r;
}

} // namespace orvik::test
