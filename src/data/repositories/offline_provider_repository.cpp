#include "data/repositories/offline_provider_repository.h"

#include "data/local/tables/providers_table.h"
#include "data/repositories/provider_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
// SQLite's default collation compares bytes, so upper-case initials sort before lower-case ones.
const QString kByName = QStringLiteral("name ASC");
} // namespace

std::shared_ptr<OfflineProviderRepository> OfflineProviderRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                             SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineProviderRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineProviderRepository::OfflineProviderRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                     ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<Provider>> OfflineProviderRepository::getProviders(bool activeOnly)
{
    const QString where = activeOnly ? QStringLiteral("deleted = 0 AND active = 1") : QStringLiteral("deleted = 0");
    auto read = db_->select(db::providersTable(), where, QVariantList{}, kByName);
    const auto rows = co_await std::move(read);
    QList<Provider> out;
    for (const auto &row : rows)
        out << provider_mapping::toEntity(row);
    co_return out;
}

Stream<QList<Provider>> OfflineProviderRepository::watchProviders()
{
    return store::watchMany<Provider>(*db_, db::providersTable(), QStringLiteral("deleted = 0"), {}, kByName,
                                      &provider_mapping::toEntity);
}

QCoro::Task<> OfflineProviderRepository::saveProvider(Provider provider)
{
    auto saving = store::saveWholeRow(*db_, engine_, provider_mapping::companionOf(provider, session_.clinicId));
    co_await std::move(saving);
}

QCoro::Task<> OfflineProviderRepository::deleteProvider(QString id)
{
    // A provider's deletion travels as the whole row, like its saves.
    auto deleting = store::softDeleteWholeRow(*db_, engine_, db::providersTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflineProviderRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::providersTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
