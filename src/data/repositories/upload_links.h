#pragma once

#include "data/local/database/app_database.h"
#include "data/sync/pending_upload_retrier.h"
#include "domain/repositories/consent_repository.h"
#include "domain/repositories/form_submission_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/radiograph_repository.h"

#include <QString>

#include <memory>

#include <qcorotask.h>

namespace orvik {

class SyncEngine;

// Recording an uploaded file's remote URL on its row: the store frame's column write, so the write is gated,
// stamped and queued like any store write, in one transaction (the queued change carries id, clinic_id, the
// URL and updated_at). These are the URL saves of the consent, intake form, form submission, document and
// radiograph stores; when those stores land they take these over (the radiograph store has: its saveRemoteUrl).
namespace upload_links {
// Only a non-blank URL, only on a live consent that has none yet.
QCoro::Task<> saveConsentSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine, QString id,
                                      QString url);
// Only while the live form still holds that signature path and has no URL; true when the row took it.
QCoro::Task<bool> saveIntakeFormSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                             QString id, QString path, QString url);
// Only a non-blank URL, only on a live submission whose URL is null or empty.
QCoro::Task<> saveFormSubmissionSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                             QString id, QString url);
QCoro::Task<> savePatientDocumentRemoteUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                           QString id, QString url);

} // namespace upload_links

// The five URL saves as the upload retrier takes them: the signature links and a film's URL through the stores
// that own them, the document link over the database and the engine.
PendingUploadStores pendingUploadStores(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                        std::shared_ptr<ConsentRepository> consents,
                                        std::shared_ptr<IntakeFormRepository> intakes,
                                        std::shared_ptr<FormSubmissionRepository> submissions,
                                        std::shared_ptr<RadiographRepository> radiographs);

} // namespace orvik
