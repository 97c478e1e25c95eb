#pragma once

#include "data/local/database/app_database.h"
#include "data/sync/pending_upload_retrier.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvik {

class ClinicSession;
class R2StorageDatasource;
class SyncEngine;

// The retrier's targets over the stores' URL saves (radiographs with the imaging write check). The saves
// are the stores' own (data/repositories/upload_links.h); the composition root hands them in.
std::vector<PendingUploadTarget> pendingUploadTargets(PendingUploadStores stores, std::shared_ptr<db::AppDatabase> db);

// The clinic whose files the retrier uploads: none without a real clinic and for a lab member.
std::optional<QString> pendingUploadClinicId(const ClinicSession &session);

// The retrier as the start-up wires it: the session's clinic, the targets above and the storage client's
// upload with its deadline factor; the uploads under way and each file's deadline come from the storage client.
std::shared_ptr<PendingUploadRetrier>
makePendingUploadRetrier(ClinicSession &session, std::shared_ptr<db::AppDatabase> db,
                         std::shared_ptr<SyncEngine> engine, PendingUploadStores stores,
                         std::shared_ptr<R2StorageDatasource> storage, PendingUploadRetrier::Options options);
std::shared_ptr<PendingUploadRetrier>
makePendingUploadRetrier(ClinicSession &session, std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                         PendingUploadStores stores, std::shared_ptr<R2StorageDatasource> storage);

} // namespace orvik
