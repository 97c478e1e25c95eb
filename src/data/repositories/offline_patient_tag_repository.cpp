#include "data/repositories/offline_patient_tag_repository.h"

#include "data/local/table/statements.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/repositories/patient_record_mapping.h"
#include "data/repositories/record_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
// Newest first; the id keeps tags of one second in a steady order.
const QString kNewestFirst = QStringLiteral("created_at DESC, id DESC");
} // namespace

std::shared_ptr<OfflinePatientTagRepository>
OfflinePatientTagRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientTagRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientTagRepository::OfflinePatientTagRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                         ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<PatientTag>> OfflinePatientTagRepository::read(QString where, QVariantList args)
{
    // the tags are made from the rows on the worker: a clinic's whole set is tens of thousands
    db::Statement select = db::selectStatement(db::patientTagsTable(), where, args, kNewestFirst);
    auto reading = db_->readMapped<QList<PatientTag>>(std::move(select), [](const db::ResultSet &result) {
        const auto rows = db::TableRow::allFromResult(db::patientTagsTable(), result);
        QList<PatientTag> tags;
        tags.reserve(static_cast<qsizetype>(rows.size()));
        for (const auto &row : rows)
            tags << patient_record_mapping::tagOf(row);
        return tags;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PatientTag>> OfflinePatientTagRepository::getAllTags()
{
    auto reading = read(QStringLiteral("deleted = 0"), QVariantList{});
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PatientTag>> OfflinePatientTagRepository::getTagsForPatient(QString patientId)
{
    auto reading = read(QStringLiteral("patient_id = ? AND deleted = 0"), QVariantList{patientId});
    co_return co_await std::move(reading);
}

QCoro::Task<> OfflinePatientTagRepository::saveTag(PatientTag tag)
{
    // Queued as stored: the payload's dates are the row's whole seconds.
    auto saving = store::saveWholeRow(*db_, engine_, patient_record_mapping::tagValues(tag, session_.clinicId));
    co_await std::move(saving);
}

QCoro::Task<> OfflinePatientTagRepository::deleteTag(QString id)
{
    auto deleting = record::markDeletedAndQueueStored(engine_, db::patientTagsTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflinePatientTagRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::patientTagsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
