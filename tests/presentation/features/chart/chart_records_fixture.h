#pragma once

#include "domain/entities/clinical_record.h"

#include <QDateTime>

namespace orvik::test {

// A chart record of patient p1, recorded the given minutes after 1 March 2026, 09:00.
inline ClinicalRecord chartRecord(const QString &id, int tooth, const QString &surface, const QString &code,
                                  const QString &status, int minutes = 0)
{
    ClinicalRecord r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = surface;
    r.conditionCode = code;
    r.status = status;
    r.dateRecorded = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(minutes * 60);
    return r;
}

} // namespace orvik::test
