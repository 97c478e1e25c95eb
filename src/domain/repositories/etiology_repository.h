#pragma once

#include "core/async/stream.h"
#include "domain/entities/ai_case.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class EtiologyRepository {
public:
    virtual ~EtiologyRepository() = default;
    // Sends the case to the AI consult service and stores it with its report. The submission belongs to the
    // store: it runs to its end whether or not the caller still waits.
    virtual QCoro::Task<EtiologyCase> submitCase(EtiologyCaseInput input) = 0;

    virtual QCoro::Task<std::optional<EtiologyCase>> getCase(QString id) = 0;
    virtual QCoro::Task<QList<EtiologyCase>> getRecentCases(int limit) = 0;
    // Newest first.
    virtual Stream<QList<EtiologyCase>> watchCasesForPatient(QString patientId) = 0;
    // Records that the image kept at the local path is now at the URL; true when the case changed.
    virtual QCoro::Task<bool> saveImageUrl(QString caseId, QString localPath, QString url) = 0;
    // Uploads the images still kept only on this device; answers how many URLs it stored.
    virtual QCoro::Task<int> retryPendingImageUploads() = 0;
};

} // namespace orvik
