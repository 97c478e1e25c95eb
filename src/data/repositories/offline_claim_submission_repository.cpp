#include "data/repositories/offline_claim_submission_repository.h"

#include "data/local/tables/claim_submissions_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

std::shared_ptr<OfflineClaimSubmissionRepository>
OfflineClaimSubmissionRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineClaimSubmissionRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineClaimSubmissionRepository::OfflineClaimSubmissionRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QHash<QString, ClaimSubmission>> OfflineClaimSubmissionRepository::latestByClaim(QStringList claimIds)
{
    QHash<QString, ClaimSubmission> out;
    if (claimIds.isEmpty())
        co_return out;
    QStringList marks;
    QVariantList args;
    for (const QString &id : claimIds) {
        marks << QStringLiteral("?");
        args << id;
    }
    // Dates keep whole seconds, so two submissions of one second tie; the later insert counts as the later.
    auto reading =
        db_->select(db::claimSubmissionsTable(),
                    QStringLiteral("claim_id IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(") AND deleted = 0"),
                    std::move(args), QStringLiteral("updated_at ASC, rowid ASC"));
    const auto rows = co_await std::move(reading);
    for (const auto &row : rows) {
        ClaimSubmission s = billing_mapping::submissionOf(row);
        const QString claimId = s.claimId;
        out.insert(claimId, std::move(s));
    }
    co_return out;
}

QCoro::Task<> OfflineClaimSubmissionRepository::createPending(ClaimSubmission submission)
{
    // The insert-or-update writes only these columns, so an answer already stored under the id stays.
    auto saving =
        store::saveWholeRow(*db_, engine_, billing_mapping::pendingSubmissionValues(submission, session_.clinicId),
                            store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflineClaimSubmissionRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::claimSubmissionsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
