#pragma once

#include "data/local/database/app_database.h"
#include "data/sync/pending_upload_retrier.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

class ClinicSession;
class R2StorageDatasource;
class SyncEngine;

// Recording an uploaded file's remote URL on its row: the store frame's column write, so the write is gated,
// stamped and queued like any store write (the queued change carries id, clinic_id, the URL and updated_at).
// These are the URL saves of the consent, intake form, form submission, document and radiograph stores;
// when those stores land they take these over.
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
// Only on a live radiograph.
QCoro::Task<> saveRadiographRemoteUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine, QString id,
                                      QString url);

} // namespace upload_links

// The five URL saves over the database and the engine.
PendingUploadStores pendingUploadStores(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine);
// The retrier's targets with those saves (radiographs with the imaging write check).
std::vector<PendingUploadTarget> pendingUploadTargets(std::shared_ptr<db::AppDatabase> db,
                                                      std::shared_ptr<SyncEngine> engine);

// The clinic whose files the retrier uploads: none without a real clinic and for a lab member.
std::optional<QString> pendingUploadClinicId(const ClinicSession &session);

// The retrier as the start-up wires it: the session's clinic, the targets above and the storage client's
// upload with its deadline factor; the uploads under way and each file's deadline come from the storage client.
std::shared_ptr<PendingUploadRetrier> makePendingUploadRetrier(ClinicSession &session,
                                                               std::shared_ptr<db::AppDatabase> db,
                                                               std::shared_ptr<SyncEngine> engine,
                                                               std::shared_ptr<R2StorageDatasource> storage,
                                                               PendingUploadRetrier::Options options);
std::shared_ptr<PendingUploadRetrier> makePendingUploadRetrier(ClinicSession &session,
                                                               std::shared_ptr<db::AppDatabase> db,
                                                               std::shared_ptr<SyncEngine> engine,
                                                               std::shared_ptr<R2StorageDatasource> storage);

} // namespace orvik
