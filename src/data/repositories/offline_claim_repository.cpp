#include "data/repositories/offline_claim_repository.h"

#include "data/local/tables/insurance_claims_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {

const QString kInsuranceClaimsTable = QStringLiteral("insurance_claims");
const QString kStatus = QStringLiteral("status");
const QString kById = QStringLiteral("id = ?");

// Reads the row back inside the write and queues it whole; without "status" when the write kept the
// stored one, so the backend's status stays as another device may have set it.
QCoro::Task<> queueStored(WriteScope &write, QString id, bool withStatus)
{
    auto rereading = write.db().selectOne(db::insuranceClaimsTable(), kById, QVariantList{id});
    const auto stored = co_await std::move(rereading);
    if (!stored)
        co_return;
    QStringList except;
    if (!withStatus)
        except << kStatus;
    auto queueing = write.enqueueUpsert(kInsuranceClaimsTable, id, store::payloadOfRow(*stored, except));
    co_await std::move(queueing);
}

} // namespace

std::shared_ptr<OfflineClaimRepository> OfflineClaimRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                       SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineClaimRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineClaimRepository::OfflineClaimRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                               ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<InsuranceClaim>> OfflineClaimRepository::claimsWhere(QString where, QVariantList args)
{
    auto reading = db_->select(db::insuranceClaimsTable(), where + QStringLiteral(" AND deleted = 0"), std::move(args),
                               QStringLiteral("claim_date DESC"));
    const auto rows = co_await std::move(reading);
    QList<InsuranceClaim> out;
    for (const auto &row : rows)
        out << billing_mapping::claimOf(row);
    co_return out;
}

QCoro::Task<QList<InsuranceClaim>> OfflineClaimRepository::getClaimsForPatient(QString patientId)
{
    auto reading = claimsWhere(QStringLiteral("patient_id = ?"), QVariantList{patientId});
    co_return co_await std::move(reading);
}

QCoro::Task<QList<InsuranceClaim>> OfflineClaimRepository::getClaimsWithPayer()
{
    auto reading = claimsWhere(QStringLiteral("payer_id IS NOT NULL"), QVariantList());
    co_return co_await std::move(reading);
}

QCoro::Task<QList<InsuranceClaim>> OfflineClaimRepository::getClaimsForPayer(QString payerId)
{
    auto reading = claimsWhere(QStringLiteral("payer_id = ?"), QVariantList{payerId});
    co_return co_await std::move(reading);
}

QCoro::Task<> OfflineClaimRepository::saveClaim(InsuranceClaim claim)
{
    const WriteStamp stamp = store::beginWrite(engine_, kInsuranceClaimsTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [claim, clinicId](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::insuranceClaimsTable(), kById, QVariantList{claim.id});
        const auto stored = co_await std::move(reading);
        // The status moves only through updateClaimStatus or a pulled row; a deleted claim comes back with it.
        db::Companion values =
            billing_mapping::claimValues(claim, stored ? stored->text(kStatus) : claim.status, clinicId);
        values.set(QStringLiteral("updated_at"), write.now());
        values.set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = queueStored(write, claim.id, !stored);
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClaimRepository::updateClaimStatus(QString id, QString status)
{
    const WriteStamp stamp = store::beginWrite(engine_, kInsuranceClaimsTable);
    SyncEngine::WriteBody body = [id, status](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::insuranceClaimsTable());
        changes.set(kStatus, status);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
        if (co_await std::move(updating) == 0)
            co_return; // unknown or deleted
        auto queueing = queueStored(write, id, true);
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineClaimRepository::deleteClaim(QString id)
{
    // A deleted claim is stamped and queued again, with its status.
    auto deleting = store::softDeleteWholeRow(*db_, engine_, db::insuranceClaimsTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflineClaimRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::insuranceClaimsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
