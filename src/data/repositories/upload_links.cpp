#include "data/repositories/upload_links.h"

#include "data/local/tables/consents_table.h"
#include "data/local/tables/form_submissions_table.h"
#include "data/local/tables/intake_forms_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_engine.h"

namespace orvik {

namespace {

const QString kSignatureUrl = QStringLiteral("signature_url");
const QString kRemoteUrl = QStringLiteral("remote_url");

// Sets the URL column on the row with that id that meets the condition; true when a row took it.
QCoro::Task<bool> recordUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                            const db::TableDef &table, QString urlColumn, QString id, QString url, QString condition,
                            QVariantList conditionArgs)
{
    db::Companion changes(table);
    changes.set(urlColumn, url);
    // the server keeps rows by clinic, so the change names it
    QStringList payloadColumns;
    payloadColumns << QStringLiteral("clinic_id") << urlColumn;
    auto writing = store::writeColumnsWhere(*db, *engine, std::move(id), std::move(changes), std::move(payloadColumns),
                                            std::move(condition), std::move(conditionArgs));
    const std::optional<db::TableRow> stored = co_await std::move(writing);
    co_return stored.has_value();
}

} // namespace

namespace upload_links {

QCoro::Task<> saveConsentSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine, QString id,
                                      QString url)
{
    const auto &table = db::consentsTable();
    if (url.trimmed().isEmpty()) {
        store::beginWrite(*engine, table.sqlName); // refused like any write, even when there is nothing to record
        co_return;
    }
    // an empty URL waits for its file like a null one (the retrier's check reads both so), so both take the link
    auto recording = recordUrl(std::move(db), std::move(engine), table, kSignatureUrl, std::move(id), std::move(url),
                               QStringLiteral("deleted = 0 AND (signature_url IS NULL OR signature_url = '')"),
                               QVariantList());
    co_await std::move(recording);
}

QCoro::Task<bool> saveIntakeFormSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                             QString id, QString path, QString url)
{
    QVariantList args;
    args << path;
    auto recording = recordUrl(std::move(db), std::move(engine), db::intakeFormsTable(), kSignatureUrl, std::move(id),
                               std::move(url),
                               QStringLiteral("deleted = 0 AND signature_path = ? AND "
                                              "(signature_url IS NULL OR signature_url = '')"),
                               std::move(args));
    co_return co_await std::move(recording);
}

QCoro::Task<> saveFormSubmissionSignatureUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                             QString id, QString url)
{
    const auto &table = db::formSubmissionsTable();
    if (url.trimmed().isEmpty()) {
        store::beginWrite(*engine, table.sqlName);
        co_return;
    }
    auto recording = recordUrl(std::move(db), std::move(engine), table, kSignatureUrl, std::move(id), std::move(url),
                               QStringLiteral("deleted = 0 AND (signature_url IS NULL OR signature_url = '')"),
                               QVariantList());
    co_await std::move(recording);
}

QCoro::Task<> savePatientDocumentRemoteUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                           QString id, QString url)
{
    auto recording = recordUrl(std::move(db), std::move(engine), db::patientDocumentsTable(), kRemoteUrl, std::move(id),
                               std::move(url), QString(), QVariantList());
    co_await std::move(recording);
}

} // namespace upload_links

PendingUploadStores pendingUploadStores(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                        std::shared_ptr<RadiographRepository> radiographs)
{
    PendingUploadStores stores;
    stores.consentSaveSignatureUrl = [db, engine](QString id, QString url) {
        return upload_links::saveConsentSignatureUrl(db, engine, std::move(id), std::move(url));
    };
    stores.intakeFormSaveSignatureUrl = [db, engine](QString id, QString path, QString url) -> QCoro::Task<> {
        // whether the row took it is read back by the retrier itself
        auto saving = upload_links::saveIntakeFormSignatureUrl(db, engine, std::move(id), std::move(path), std::move(url));
        co_await std::move(saving);
    };
    stores.formSubmissionSaveSignatureUrl = [db, engine](QString id, QString url) {
        return upload_links::saveFormSubmissionSignatureUrl(db, engine, std::move(id), std::move(url));
    };
    stores.patientDocumentSaveRemoteUrl = [db, engine](QString id, QString url) {
        return upload_links::savePatientDocumentRemoteUrl(db, engine, std::move(id), std::move(url));
    };
    stores.radiographSaveRemoteUrl = [radiographs](QString id, QString url) -> QCoro::Task<> {
        auto saving = radiographs->saveRemoteUrl(std::move(id), std::move(url));
        co_await std::move(saving);
    };
    return stores;
}

} // namespace orvik
