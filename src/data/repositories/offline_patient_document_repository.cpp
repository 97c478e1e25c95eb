#include "data/repositories/offline_patient_document_repository.h"

#include "core/errors/app_exception.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/patient_record_mapping.h"
#include "data/repositories/record_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kPatientDocumentsTable = QStringLiteral("patient_documents");
const QString kLocalPath = QStringLiteral("local_path");
// never queued: the path names this device's copy
const QStringList kDeviceOnly{kLocalPath};
const QString kPatientLive = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestFirst = QStringLiteral("created_at DESC");
const QString kLogTag = QStringLiteral("Documents");

QList<PatientDocument> documentsOf(const std::vector<db::TableRow> &rows)
{
    QList<PatientDocument> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << patient_record_mapping::documentOf(row);
    return out;
}

db::Companion columnsOf(const QString &id)
{
    db::Companion changes(db::patientDocumentsTable());
    changes.set(QStringLiteral("id"), id);
    return changes;
}
} // namespace

std::shared_ptr<OfflinePatientDocumentRepository>
OfflinePatientDocumentRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientDocumentRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientDocumentRepository::OfflinePatientDocumentRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

// ---- reads ----

QCoro::Task<QList<PatientDocument>> OfflinePatientDocumentRepository::getDocumentsForPatient(QString patientId)
{
    auto reading = db_->select(db::patientDocumentsTable(), kPatientLive, QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(reading);
    co_return documentsOf(rows);
}

Stream<QList<PatientDocument>> OfflinePatientDocumentRepository::watchDocumentsForPatient(QString patientId)
{
    return db_->watchRows(db::patientDocumentsTable(), kPatientLive, {patientId}, kNewestFirst).map(&documentsOf);
}

// ---- writes ----

QCoro::Task<> OfflinePatientDocumentRepository::saveDocument(PatientDocument document)
{
    db::Companion values = patient_record_mapping::documentValues(document, session_.clinicId);
    values.set(QStringLiteral("deleted"), false);
    auto saving = record::writeAndQueueStored(engine_, record::RowWrite::upsert, std::move(values), kDeviceOnly);
    co_await std::move(saving);
}

QCoro::Task<> OfflinePatientDocumentRepository::writeColumns(db::Companion changes)
{
    auto writing = record::writeAndQueueStored(engine_, record::RowWrite::updateById, std::move(changes), kDeviceOnly);
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientDocumentRepository::saveRemoteUrl(QString id, QString url)
{
    db::Companion changes = columnsOf(id);
    changes.set(QStringLiteral("remote_url"), url);
    auto writing = writeColumns(std::move(changes));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientDocumentRepository::restoreDocument(QString id)
{
    db::Companion changes = columnsOf(id);
    changes.set(QStringLiteral("deleted"), false);
    auto writing = writeColumns(std::move(changes));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePatientDocumentRepository::deleteDocument(QString id)
{
    // The file stays with its path until the purge removes it.
    auto deleting = record::markDeletedAndQueueStored(engine_, db::patientDocumentsTable(), std::move(id), kDeviceOnly);
    co_await std::move(deleting);
}

// ---- purge support ----

QCoro::Task<QSet<QString>> OfflinePatientDocumentRepository::liveDocumentIds(QStringList ids)
{
    ids.removeDuplicates(); // keeps the first of each
    QSet<QString> live;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerQuery) {
        const QStringList chunk = ids.mid(from, kIdsPerQuery);
        // The ids are folder names: each one a bound placeholder.
        QStringList marks;
        marks.reserve(chunk.size());
        QVariantList args;
        args.reserve(chunk.size());
        for (const QString &id : chunk) {
            marks << QStringLiteral("?");
            args << id;
        }
        auto reading = db_->query(
            QStringLiteral("SELECT id FROM patient_documents WHERE deleted = 0 AND id IN (%1)").arg(marks.join(u',')),
            args);
        const db::ResultSet rs = co_await std::move(reading);
        for (const auto &row : rs.rows)
            live.insert(row.at(0).toString());
    }
    co_return live;
}

bool OfflinePatientDocumentRepository::mayWrite() const
{
    try {
        engine_.assertCanWrite(kPatientDocumentsTable);
        return true;
    } catch (const WriteBlockedException &) {
        return false;
    } catch (const LocalDataChangedException &) {
        return false;
    }
}

QCoro::Task<QList<DeletedDocumentFile>> OfflinePatientDocumentRepository::deletedLocalFiles(QDateTime before)
{
    // The purge does nothing while this device may not write, rather than fail.
    QList<DeletedDocumentFile> files;
    if (!mayWrite())
        co_return files;
    auto reading = db_->select(db::patientDocumentsTable(),
                               QStringLiteral("deleted = 1 AND local_path IS NOT NULL AND local_path <> '' "
                                              "AND updated_at < ?"),
                               QVariantList{before});
    const auto rows = co_await std::move(reading);
    for (const auto &row : rows) {
        const QString id = row.text(QStringLiteral("id"));
        auto asking = engine_.hasPending(kPatientDocumentsTable, id);
        if (co_await std::move(asking))
            continue;
        files << DeletedDocumentFile{id, row.text(kLocalPath)};
    }
    co_return files;
}

QCoro::Task<> OfflinePatientDocumentRepository::forgetLocalPath(QString id)
{
    // Local bookkeeping of the purge: updated_at stays and nothing is queued.
    const WriteStamp stamp = store::beginWrite(engine_, kPatientDocumentsTable);
    SyncEngine::WriteBody body = [id](WriteScope &write) -> QCoro::Task<> {
        auto clearing = write.db().execute(
            QStringLiteral("UPDATE patient_documents SET local_path = NULL WHERE id = ? AND deleted = 1"),
            QVariantList{id}, QStringList{kPatientDocumentsTable});
        co_await std::move(clearing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

// ---- pull ----

QCoro::Task<> OfflinePatientDocumentRepository::removeDeviceCopies(QString id, std::optional<QString> localPath)
{
    if (localPath && !localPath->isEmpty()) {
        try {
            auto removing = storage_.deleteFile(*localPath);
            co_await std::move(removing);
        } catch (const std::exception &e) {
            AppLogger::info(kLogTag, QStringLiteral("file of a removed document kept: ") + errorText(e));
        }
    }
    try {
        auto removing = storage_.deleteSharedCopy(id);
        co_await std::move(removing);
    } catch (const std::exception &e) {
        AppLogger::info(kLogTag, QStringLiteral("cloud copy of a removed document kept: ") + errorText(e));
    }
}

QCoro::Task<> OfflinePatientDocumentRepository::applyRemote(QJsonObject row)
{
    const auto &table = db::patientDocumentsTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    store::PullFacts facts;
    auto askingPending = engine_.hasPending(kPatientDocumentsTable, id);
    facts.pending = co_await std::move(askingPending);
    if (facts.pending)
        co_return;
    facts.deletionMark = store::isDeletionMark(row);
    auto readingLocal = db_->selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto local = co_await std::move(readingLocal);
    if (facts.deletionMark) {
        auto removing = db_->deleteWhere(table, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(removing);
        auto cleaning = removeDeviceCopies(id, local ? local->textOrNull(kLocalPath) : std::nullopt);
        co_await std::move(cleaning);
        co_return;
    }
    facts.remoteUpdatedAt = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
    if (local)
        facts.localUpdatedAt = local->dateTime(QStringLiteral("updated_at"));
    if (store::decidePull(facts) != store::PullDecision::write)
        co_return;
    store::RemoteRowForm form;
    form.clinicId = session_.clinicId;
    form.now = QDateTime::currentDateTime();
    db::Companion values = store::companionFromRemote(table, store::orderedOf(row), form);
    // This device's copy is its own: a pulled row never names it.
    values.set(kLocalPath, local ? local->value(kLocalPath) : QVariant());
    auto writing = db_->insertOrUpdate(std::move(values));
    co_await std::move(writing);
}

} // namespace orvik
