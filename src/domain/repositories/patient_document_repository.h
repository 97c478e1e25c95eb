#pragma once

#include "core/async/stream.h"
#include "domain/entities/patient_document.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// A deleted document's file on this device that the purge may remove.
struct DeletedDocumentFile {
    QString id;
    QString path;

    bool operator==(const DeletedDocumentFile &) const = default;
};

// The documents filed under patients. A row points at this device's copy of the file (never sent) and
// at its copy in object storage once uploaded.
class PatientDocumentRepository {
public:
    virtual ~PatientDocumentRepository() = default;
    // Live documents of the patient, newest created_at first.
    virtual QCoro::Task<QList<PatientDocument>> getDocumentsForPatient(QString patientId) = 0;
    virtual Stream<QList<PatientDocument>> watchDocumentsForPatient(QString patientId) = 0;
    // Saving a deleted document's id again makes it live.
    virtual QCoro::Task<> saveDocument(PatientDocument document) = 0;
    // Column writes; an unknown id writes and queues nothing.
    virtual QCoro::Task<> saveRemoteUrl(QString id, QString url) = 0;
    virtual QCoro::Task<> restoreDocument(QString id) = 0;
    // A soft delete: the row and its file stay until the purge.
    virtual QCoro::Task<> deleteDocument(QString id) = 0;

    // For the deferred purge. Those of the ids whose row exists and is live.
    virtual QCoro::Task<QSet<QString>> liveDocumentIds(QStringList ids) = 0;
    // Deleted rows with a local file, stamped before the cut-off and with nothing pending; an empty
    // list while this device may not write.
    virtual QCoro::Task<QList<DeletedDocumentFile>> deletedLocalFiles(QDateTime before) = 0;
    // Clears the local path of a deleted row only; local, nothing queued.
    virtual QCoro::Task<> forgetLocalPath(QString id) = 0;
};

} // namespace orvik
