#include "data/repositories/offline_form_submission_repository.h"

#include "data/local/tables/form_submissions_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"

namespace orvik {

namespace {
const QString kForPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestStarted = QStringLiteral("created_at DESC");
} // namespace

std::shared_ptr<OfflineFormSubmissionRepository>
OfflineFormSubmissionRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineFormSubmissionRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineFormSubmissionRepository::OfflineFormSubmissionRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                 SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<FormSubmission>> OfflineFormSubmissionRepository::getSubmissionsForPatient(QString patientId)
{
    auto reading = db_->select(db::formSubmissionsTable(), kForPatient, QVariantList{patientId}, kNewestStarted);
    const auto rows = co_await std::move(reading);
    QList<FormSubmission> out;
    for (const auto &row : rows)
        out << forms_mapping::submissionOf(row);
    co_return out;
}

Stream<QList<FormSubmission>> OfflineFormSubmissionRepository::watchSubmissionsForPatient(QString patientId)
{
    return store::watchMany<FormSubmission>(*db_, db::formSubmissionsTable(), kForPatient, {patientId}, kNewestStarted,
                                            &forms_mapping::submissionOf);
}

QCoro::Task<> OfflineFormSubmissionRepository::saveSubmission(FormSubmission submission)
{
    const QString id = submission.id;
    forms_store::StoredCheck refuseCompleted = [id](const std::optional<db::TableRow> &stored) {
        if (stored && stored->text(QStringLiteral("status")) == QStringLiteral("completed"))
            throw FormAlreadyCompletedException(id);
    };
    auto saving = forms_store::saveRow(engine_, forms_mapping::submissionRow(submission, session_.clinicId),
                                       &forms_mapping::submissionPayload, std::move(refuseCompleted));
    co_await std::move(saving);
}

QCoro::Task<> OfflineFormSubmissionRepository::saveSignatureUrl(QString id, QString url)
{
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable());
    if (url.trimmed().isEmpty())
        co_return;
    db::Companion changes(db::formSubmissionsTable());
    changes.set(QStringLiteral("signature_url"), url);
    auto linking =
        forms_store::updateRowStamped(engine_, stamp, std::move(id), std::move(changes),
                                      QStringLiteral("deleted = 0 AND (signature_url IS NULL OR signature_url = '')"),
                                      QVariantList(), &forms_mapping::submissionPayload);
    co_await std::move(linking);
}

QCoro::Task<> OfflineFormSubmissionRepository::setDeleted(QString id, bool deleted)
{
    db::Companion changes(db::formSubmissionsTable());
    changes.set(QStringLiteral("deleted"), deleted);
    auto writing = forms_store::updateRow(engine_, std::move(id), std::move(changes), QString(), QVariantList(),
                                          &forms_mapping::submissionPayload);
    co_await std::move(writing);
}

QCoro::Task<> OfflineFormSubmissionRepository::deleteSubmission(QString id)
{
    auto deleting = setDeleted(std::move(id), true);
    co_await std::move(deleting);
}

QCoro::Task<> OfflineFormSubmissionRepository::restoreSubmission(QString id)
{
    auto restoring = setDeleted(std::move(id), false);
    co_await std::move(restoring);
}

void OfflineFormSubmissionRepository::assertCanWrite()
{
    store::beginWrite(engine_, remoteTable());
}

QCoro::Task<> OfflineFormSubmissionRepository::applyRemote(QJsonObject row)
{
    forms_store::PullKeeps keeps;
    keeps.localColumns = {QStringLiteral("signature_path")};
    keeps.keptWhenAbsent = {QStringLiteral("signed_locale")};
    keeps.completedStays = true;
    keeps.payload = &forms_mapping::submissionPayload;
    auto applying = forms_store::applyRemote(*db_, engine_, db::formSubmissionsTable(), std::move(row),
                                             session_.clinicId, std::move(keeps));
    co_await std::move(applying);
}

} // namespace orvik
