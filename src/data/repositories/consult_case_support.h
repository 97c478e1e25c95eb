#pragma once

#include "core/network/network_connectivity.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class AiAnalysisDatasource;
class R2StorageDatasource;

// What a consult store is built over.
struct ConsultStoreServices {
    std::shared_ptr<AiAnalysisDatasource> ai;
    std::shared_ptr<db::AppDatabase> db;
    std::shared_ptr<R2StorageDatasource> storage;
    ClinicSession *session = &ClinicSession::instance();
    SyncEngine *engine = nullptr;
    std::shared_ptr<NetworkConnectivity> connectivity;
};

// What the pathology and etiology consult stores share: the network check before a consult, the storing of
// a case's images (uploaded until the first failure, kept on the device from then on), the pending-image
// pass and the URL swap of one stored image.
namespace consult {

// "consult_images" under the application-support folder.
QCoro::Task<QString> consultImagesFolder();
// The path when it may be read as one of this device's kept consult images: not a URL, and inside this
// device's consult images folder once made canonical. A pulled row may name any path; only these are read.
QCoro::Task<std::optional<QString>> keptImageToRead(QString path);
// The whole file; none when there is no file or it cannot be read.
std::optional<QByteArray> readWholeFile(const QString &path);

// The path's extension with its dot, "" when it has none.
QString extensionOf(const QString &path);

// Refuses with the offline AI failure when the platform says no network at all is up.
void assertNetworkForConsult(NetworkConnectivity &connectivity);

// One image to store: the compressed bytes and the source path's extension.
struct ImageToStore {
    QByteArray bytes;
    QString extension;
};
struct StoredImages {
    QStringList locations; // per image: the object's URL, or the path of the local copy
    bool deferred = false; // some upload failed, so the later images were kept without trying
};
// In order: each image is uploaded until one upload fails ("image upload deferred: " logged under the tag),
// that one and every later one are kept in the consult images folder. A local copy that cannot be written fails.
QCoro::Task<StoredImages> storeImages(std::shared_ptr<R2StorageDatasource> storage, QList<ImageToStore> images,
                                      QString logTag);

// One case of the pending-image pass: its row id, its patient and the paths still waiting for upload.
struct PendingCase {
    QString id;
    QString patientId;
    QStringList pending;
};
struct PendingPass {
    QString logTag;
    std::function<QCoro::Task<bool>(QString patientId)> mayWrite;
    std::function<QCoro::Task<QString>(QByteArray bytes, QString extension)> upload;
    std::function<QCoro::Task<bool>(QString caseId, QString localPath, QString url)> saveUrl;
};
// The pass over the cases: a refused patient is skipped, an image that is not a readable kept file stays
// pending, the first failed read or upload ends the pass. Never throws; answers the URLs stored.
QCoro::Task<int> uploadPending(QList<PendingCase> cases, PendingPass pass);

// The whole pass of a store: its rows of the session's clinic that are live and have images, `pendingOf` each,
// then uploadPending with the consult gate, the store's storage client and `saveUrl`. Never throws.
QCoro::Task<int> pendingImagePass(ConsultStoreServices services, const db::TableDef &table, QString logTag,
                                  std::function<QStringList(const db::TableRow &)> pendingOf,
                                  std::function<QCoro::Task<bool>(QString, QString, QString)> saveUrl);

// One pass of the store's pending images, for starting without awaiting it.
template <class Store>
QCoro::Task<> passOf(std::shared_ptr<Store> store)
{
    auto pass = store->retryPendingImageUploads();
    co_await std::move(pass);
}

// A submission run under the local-data generation of this moment, holding its store: it ends the same
// whether or not its caller still waits.
template <class Entity, class Store, class Input>
QCoro::Task<Entity> ownedSubmission(std::shared_ptr<Store> store, Input input,
                                    QCoro::Task<Entity> (Store::*submit)(Input, GenerationTag))
{
    std::function<QCoro::Task<Entity>(GenerationTag)> body = [store, input, submit](GenerationTag tag) {
        return ((*store).*submit)(input, tag);
    };
    auto job = LocalDataGeneration::run<Entity>(body);
    co_return co_await std::move(job);
}

// The store's whole pending-image pass behind its flag: 0 at once while another pass of the store runs.
template <class Store>
QCoro::Task<int> guardedPendingPass(std::shared_ptr<Store> store, bool &flag, ConsultStoreServices services,
                                    const db::TableDef &table, QString logTag,
                                    std::function<QStringList(const db::TableRow &)> pendingOf);

// The live case with this id, and the newest live cases, mapped to entities.
template <class Entity>
QCoro::Task<std::optional<Entity>> liveCase(db::AppDatabase &db, const db::TableDef &table, QString id,
                                            Entity (*map)(const db::TableRow &))
{
    auto reading = db.selectOne(table, QStringLiteral("id = ? AND deleted = 0"), {id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return map(*row);
}
template <class Entity>
QCoro::Task<QList<Entity>> newestCases(db::AppDatabase &db, const db::TableDef &table, QString where, QVariantList args,
                                       std::optional<int> limit, Entity (*map)(const db::TableRow &))
{
    QString order = QStringLiteral("created_at DESC");
    if (limit)
        order += QStringLiteral(" LIMIT ") + QString::number(std::max(0, *limit));
    auto reading = db.select(table, where, args, order);
    const auto rows = co_await std::move(reading);
    QList<Entity> out;
    for (const auto &row : rows)
        out << map(row);
    co_return out;
}

// Sets the flag for the lifetime of the guard; `taken` is false when the flag was already set.
class PassFlag {
public:
    explicit PassFlag(bool &flag) : flag_(flag), taken_(!flag) { flag_ = true; }
    ~PassFlag()
    {
        if (taken_)
            flag_ = false;
    }
    PassFlag(const PassFlag &) = delete;
    PassFlag &operator=(const PassFlag &) = delete;
    bool taken() const { return taken_; }

private:
    bool &flag_;
    bool taken_;
};

// The URL swap of one case: write check, the live row, the consult gate for its patient, then `swap` of the
// stored images_json (none: nothing changes, false) written with a new stamp and the row queued whole.
// `needsImages`: a row without images answers false before the gate.
struct UrlSwap {
    QString table;
    bool needsImages = false;
    std::function<std::optional<QString>(const std::optional<QString> &imagesJson)> swap;
};
QCoro::Task<bool> swapImageUrl(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, const ClinicSession &session,
                               const db::TableDef &table, QString caseId, UrlSwap how);

// The case's row read back after a write and queued whole (as the table's columns stand).
QCoro::Task<> enqueueCase(WriteScope &write, const db::TableDef &table, QString id);

template <class Store>
QCoro::Task<int> guardedPendingPass(std::shared_ptr<Store> store, bool &flag, ConsultStoreServices services,
                                    const db::TableDef &table, QString logTag,
                                    std::function<QStringList(const db::TableRow &)> pendingOf)
{
    PassFlag running(flag);
    if (!running.taken())
        co_return 0;
    auto passing = pendingImagePass(std::move(services), table, std::move(logTag), std::move(pendingOf),
                                    [store](QString caseId, QString path, QString url) {
                                        return store->saveImageUrl(std::move(caseId), std::move(path), std::move(url));
                                    });
    co_return co_await std::move(passing);
}

} // namespace consult

} // namespace orvik
