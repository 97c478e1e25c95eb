#include "data/sync/pending_upload_targets.h"

#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"

namespace orvik {

std::vector<PendingUploadTarget> pendingUploadTargets(PendingUploadStores stores, std::shared_ptr<db::AppDatabase> db)
{
    return PendingUploadRetrier::repositoryTargets(std::move(stores), std::move(db));
}

std::optional<QString> pendingUploadClinicId(const ClinicSession &session)
{
    if (!session.hasRealClinic() || session.role == UserRole::lab)
        return std::nullopt;
    return session.clinicId;
}

std::shared_ptr<PendingUploadRetrier>
makePendingUploadRetrier(ClinicSession &session, std::shared_ptr<db::AppDatabase> db,
                         std::shared_ptr<SyncEngine> engine, PendingUploadStores stores,
                         std::shared_ptr<R2StorageDatasource> storage, PendingUploadRetrier::Options options)
{
    auto targets = pendingUploadTargets(std::move(stores), db);
    // inFlight and the per-file deadline default to the storage client's own
    return std::make_shared<PendingUploadRetrier>([&session] { return pendingUploadClinicId(session); }, std::move(db),
                                                  std::move(engine), std::move(targets),
                                                  uploadOperationOf(std::move(storage)), std::move(options));
}

std::shared_ptr<PendingUploadRetrier>
makePendingUploadRetrier(ClinicSession &session, std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                         PendingUploadStores stores, std::shared_ptr<R2StorageDatasource> storage)
{
    return makePendingUploadRetrier(session, std::move(db), std::move(engine), std::move(stores), std::move(storage),
                                    PendingUploadRetrier::Options{});
}

} // namespace orvik
