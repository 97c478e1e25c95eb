#pragma once

#include "core/async/stream.h"
#include "domain/entities/lab_case.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's dental lab cases. The writes that answer a flag answer false when the case is gone
// (deleted here or on another device).
class LabCaseRepository {
public:
    virtual ~LabCaseRepository() = default;
    // A patient's live cases, latest sent first.
    virtual QCoro::Task<QList<LabCase>> getLabCasesForPatient(QString patientId) = 0;
    // The live cases not yet seated or completed, in work-queue order.
    virtual Stream<QList<LabCase>> watchActiveLabCases() = 0;
    // The live seated or completed cases changed at or after `since`, latest change first.
    virtual Stream<QList<LabCase>> watchFinishedLabCases(QDateTime since) = 0;
    // Inserts a new case or updates a live one; a deleted case is left alone.
    virtual QCoro::Task<> saveLabCase(LabCase labCase) = 0;
    virtual QCoro::Task<bool> updateStatus(QString id, QString status) = 0;
    virtual QCoro::Task<bool> deleteLabCase(QString id) = 0;
    // False only for an unknown id; a live case is left as it is.
    virtual QCoro::Task<bool> restoreLabCase(QString id) = 0;
};

} // namespace orvik
