#include "data/repositories/offline_payer_contract_repository.h"

#include "data/local/tables/payer_contracts_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

std::shared_ptr<OfflinePayerContractRepository>
OfflinePayerContractRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePayerContractRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePayerContractRepository::OfflinePayerContractRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                               SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<PayerContract>> OfflinePayerContractRepository::getAll()
{
    // Plain text order: "basic" before "supplementary", then the English name.
    auto reading = db_->select(db::payerContractsTable(), QStringLiteral("deleted = 0"), QVariantList(),
                               QStringLiteral("kind ASC, payer_name_en ASC"));
    const auto rows = co_await std::move(reading);
    QList<PayerContract> out;
    for (const auto &row : rows)
        out << billing_mapping::contractOf(row);
    co_return out;
}

QCoro::Task<> OfflinePayerContractRepository::upsert(PayerContract contract)
{
    auto saving = store::saveWholeRow(*db_, engine_, billing_mapping::contractValues(contract, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflinePayerContractRepository::softDelete(QString id)
{
    auto deleting = store::softDeleteQueuing(*db_, engine_, db::payerContractsTable(), std::move(id),
                                             billing_mapping::storedRowUnderClinic(session_.clinicId));
    co_await std::move(deleting);
}

QCoro::Task<> OfflinePayerContractRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::payerContractsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
