#include "data/repositories/consult_case_support.h"

#include "core/errors/ai_error.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/consult_writes.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/pdf_letterhead.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "domain/entities/device_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvik::consult {

namespace {
const QString kById = QStringLiteral("id = ?");
const QString kLiveById = QStringLiteral("id = ? AND deleted = 0");

// A failure's text for the log: a signed URL's query (its signature) never reaches it.
QString loggable(std::exception_ptr error)
{
    return withoutQuery(errorText(error));
}
} // namespace

QCoro::Task<QString> consultImagesFolder()
{
    const QString base = co_await AppSupportDir::get();
    co_return QDir(base).filePath(QStringLiteral("consult_images"));
}

QCoro::Task<std::optional<QString>> keptImageToRead(QString path)
{
    if (path.isEmpty() || path.startsWith(QLatin1String("http")))
        co_return std::nullopt;
    const QString folder = co_await consultImagesFolder();
    if (!isOwnDeviceFile(path, folder))
        co_return std::nullopt;
    co_return path;
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString extensionOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

void assertNetworkForConsult(NetworkConnectivity &connectivity)
{
    if (connectivity.current() == NetworkReachability::none)
        throw AiAnalysisException(QStringLiteral("No internet connection. Please check your network and try again."),
                                  AiErrorKind::offline);
}

QCoro::Task<StoredImages> storeImages(std::shared_ptr<R2StorageDatasource> storage, QList<ImageToStore> images,
                                      QString logTag)
{
    StoredImages out;
    for (const ImageToStore &image : images) {
        if (!out.deferred) {
            std::optional<QString> url;
            try {
                auto uploading = storage->uploadImageBytes(image.bytes, image.extension);
                url = co_await std::move(uploading);
            } catch (...) {
                AppLogger::info(logTag, QStringLiteral("image upload deferred: ") + loggable(std::current_exception()));
                out.deferred = true;
            }
            if (url) {
                out.locations << *url;
                continue;
            }
        }
        auto keeping = keepConsultImageLocally(image.bytes, image.extension);
        out.locations << co_await std::move(keeping);
    }
    co_return out;
}

QCoro::Task<int> uploadPending(QList<PendingCase> cases, PendingPass pass)
{
    int stored = 0;
    try {
        for (const PendingCase &c : cases) {
            if (c.pending.isEmpty())
                continue;
            auto asking = pass.mayWrite(c.patientId);
            if (!co_await std::move(asking))
                continue;
            for (const QString &path : c.pending) {
                auto checking = keptImageToRead(path);
                const std::optional<QString> readable = co_await std::move(checking);
                if (!readable || !QFileInfo::exists(*readable))
                    continue; // stays pending: another device's path, or a file not there
                QString url;
                try {
                    const std::optional<QByteArray> bytes = readWholeFile(*readable);
                    if (!bytes)
                        throw AppException(QStringLiteral("Could not read ") + *readable);
                    auto uploading = pass.upload(*bytes, extensionOf(*readable));
                    url = co_await std::move(uploading);
                } catch (...) {
                    AppLogger::info(pass.logTag,
                                    QStringLiteral("pending image still waiting: ") + loggable(std::current_exception()));
                    co_return stored;
                }
                auto saving = pass.saveUrl(c.id, path, url);
                if (co_await std::move(saving))
                    ++stored;
            }
        }
    } catch (...) {
        AppLogger::info(pass.logTag,
                        QStringLiteral("pending image pass ended early: ") + loggable(std::current_exception()));
    }
    co_return stored;
}

QCoro::Task<int> pendingImagePass(ConsultStoreServices services, const db::TableDef &table, QString logTag,
                                  std::function<QStringList(const db::TableRow &)> pendingOf,
                                  std::function<QCoro::Task<bool>(QString, QString, QString)> saveUrl)
{
    QList<PendingCase> cases;
    try {
        auto reading =
            services.db->select(table, QStringLiteral("deleted = 0 AND clinic_id = ? AND images_json IS NOT NULL"),
                                {services.session->clinicId});
        const auto rows = co_await std::move(reading);
        for (const auto &row : rows)
            cases << PendingCase{row.text(QStringLiteral("id")), row.text(QStringLiteral("patient_id")), pendingOf(row)};
    } catch (...) {
        AppLogger::info(logTag, QStringLiteral("pending image pass ended early: ") + loggable(std::current_exception()));
        co_return 0;
    }
    PendingPass pass;
    pass.logTag = logTag;
    pass.mayWrite = [services](QString patientId) {
        return mayWriteConsult(std::move(patientId), services.db, *services.session);
    };
    pass.upload = [services](QByteArray bytes, QString extension) {
        return services.storage->uploadImageBytes(std::move(bytes), std::move(extension));
    };
    pass.saveUrl = std::move(saveUrl);
    auto uploading = uploadPending(cases, pass);
    co_return co_await std::move(uploading);
}

QCoro::Task<> enqueueCase(WriteScope &write, const db::TableDef &table, QString id)
{
    auto queueing =
        treatment::enqueueReadBack(write, table, id, [](const db::TableRow &row) { return store::payloadOfRow(row); });
    co_await std::move(queueing);
}

QCoro::Task<bool> swapImageUrl(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, const ClinicSession &session,
                               const db::TableDef &table, QString caseId, UrlSwap how)
{
    engine.assertCanWrite(how.table);
    auto reading = db->selectOne(table, kLiveById, QVariantList{caseId});
    const std::optional<db::TableRow> row = co_await std::move(reading);
    if (!row)
        co_return false;
    const std::optional<QString> images = row->textOrNull(QStringLiteral("images_json"));
    if (how.needsImages && (!images || images->isEmpty()))
        co_return false;
    auto gating = assertMayWriteConsult(row->text(QStringLiteral("patient_id")), db, session);
    co_await std::move(gating);
    auto changed = std::make_shared<bool>(false);
    const db::TableDef *def = &table;
    SyncEngine::WriteBody body = [def, caseId, how, changed](WriteScope &write) -> QCoro::Task<> {
        auto rereading = write.db().selectOne(*def, kLiveById, QVariantList{caseId});
        const std::optional<db::TableRow> current = co_await std::move(rereading);
        if (!current)
            co_return;
        const std::optional<QString> swapped = how.swap(current->textOrNull(QStringLiteral("images_json")));
        if (!swapped)
            co_return;
        db::Companion values(*def);
        values.set(QStringLiteral("images_json"), *swapped).set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(values, kById, QVariantList{caseId});
        co_await std::move(updating);
        auto queueing = enqueueCase(write, *def, caseId);
        co_await std::move(queueing);
        *changed = true;
    };
    auto writing = treatment::write(engine, how.table, std::move(body));
    co_await std::move(writing);
    co_return *changed;
}

} // namespace orvik::consult
