#pragma once

#include "core/async/stream.h"
#include "domain/entities/perio.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Periodontal exams and one live measurement per tooth of each.
class PerioExamRepository {
public:
    virtual ~PerioExamRepository() = default;
    virtual QCoro::Task<QList<PerioExam>> getExamsForPatient(QString patientId) = 0;
    virtual Stream<QList<PerioExam>> watchExamsForPatient(QString patientId) = 0;
    virtual QCoro::Task<QList<PerioMeasurement>> getMeasurementsForExam(QString examId) = 0;
    virtual Stream<QList<PerioMeasurement>> watchMeasurementsForExam(QString examId) = 0;
    // The newest exam that has at least one measurement with an entry.
    virtual QCoro::Task<std::optional<PerioExam>> getLatestChartedExam(QString patientId) = 0;
    virtual QCoro::Task<> saveExam(PerioExam exam) = 0;
    // Throws PerioWriteRefused(examGone) when the exam is missing or deleted.
    virtual QCoro::Task<> saveMeasurement(PerioMeasurement measurement) = 0;
    virtual QCoro::Task<> deleteExam(QString examId) = 0;
    virtual QCoro::Task<> restoreExam(QString examId, QStringList measurementIds) = 0;
    virtual QCoro::Task<> deleteMeasurement(QString measurementId) = 0;
};

} // namespace orvik
