#pragma once

#include "core/async/stream.h"
#include "domain/chart/charted_record.h"
#include "domain/entities/clinical_record.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The tooth chart: live records, and the whole history with each record's end.
class ClinicalRecordRepository {
public:
    virtual ~ClinicalRecordRepository() = default;
    virtual QCoro::Task<QList<ClinicalRecord>> getRecordsForPatient(QString patientId) = 0;
    virtual Stream<QList<ClinicalRecord>> watchRecordsForPatient(QString patientId) = 0;
    virtual QCoro::Task<QList<ChartedRecord>> getRecordHistoryForPatient(QString patientId) = 0;
    virtual Stream<QList<ChartedRecord>> watchRecordHistoryForPatient(QString patientId) = 0;
    // Makes the record live again when it was removed.
    virtual QCoro::Task<> saveRecord(ClinicalRecord record) = 0;
    virtual QCoro::Task<> deleteRecord(QString id) = 0;
    // Saves `next` and removes the record `replacedId` as one write: both happen or neither does.
    virtual QCoro::Task<> replaceRecord(ClinicalRecord next, QString replacedId) = 0;
};

} // namespace orvik
