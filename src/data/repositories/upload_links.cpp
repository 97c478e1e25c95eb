#include "data/repositories/upload_links.h"

#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_engine.h"

namespace orvik {

namespace {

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

QCoro::Task<> savePatientDocumentRemoteUrl(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                           QString id, QString url)
{
    auto recording = recordUrl(std::move(db), std::move(engine), db::patientDocumentsTable(), kRemoteUrl, std::move(id),
                               std::move(url), QString(), QVariantList());
    co_await std::move(recording);
}

} // namespace upload_links

PendingUploadStores pendingUploadStores(std::shared_ptr<db::AppDatabase> db, std::shared_ptr<SyncEngine> engine,
                                        std::shared_ptr<ConsentRepository> consents,
                                        std::shared_ptr<IntakeFormRepository> intakes,
                                        std::shared_ptr<FormSubmissionRepository> submissions,
                                        std::shared_ptr<RadiographRepository> radiographs)
{
    PendingUploadStores stores;
    stores.consentSaveSignatureUrl = [consents](QString id, QString url) {
        return consents->saveSignatureUrl(std::move(id), std::move(url));
    };
    stores.intakeFormSaveSignatureUrl = [intakes](QString id, QString path, QString url) -> QCoro::Task<> {
        // whether the row took it is read back by the retrier itself
        auto saving = intakes->saveSignatureUrl(std::move(id), std::move(path), std::move(url));
        co_await std::move(saving);
    };
    stores.formSubmissionSaveSignatureUrl = [submissions](QString id, QString url) {
        return submissions->saveSignatureUrl(std::move(id), std::move(url));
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
