#include "data/repositories/offline_account_deletion_request_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/account_deletion_requests_table.h"
#include "data/repositories/account_deletion_request_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace mapping = account_deletion_request_mapping;

namespace {
const QString kAccountDeletionRequestsTable = QStringLiteral("account_deletion_requests");
const QString kPending = QStringLiteral("pending");
const QString kCancelled = QStringLiteral("cancelled");
} // namespace

std::shared_ptr<OfflineAccountDeletionRequestRepository>
OfflineAccountDeletionRequestRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                ClinicSession &session)
{
    auto store = std::make_shared<OfflineAccountDeletionRequestRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineAccountDeletionRequestRepository::OfflineAccountDeletionRequestRepository(Token,
                                                                                 std::shared_ptr<db::AppDatabase> db,
                                                                                 SyncEngine &engine,
                                                                                 ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<AccountDeletionRequest>> OfflineAccountDeletionRequestRepository::getAll()
{
    auto read = db_->select(db::accountDeletionRequestsTable(), QStringLiteral("deleted = 0"), QVariantList{},
                            QStringLiteral("created_at DESC"));
    const auto rows = co_await std::move(read);
    QList<AccountDeletionRequest> out;
    for (const auto &row : rows)
        out << mapping::toEntity(row);
    co_return out;
}

QCoro::Task<std::optional<AccountDeletionRequest>> OfflineAccountDeletionRequestRepository::latestOpen()
{
    auto reading = getAll();
    const auto all = co_await std::move(reading);
    for (const auto &request : all)
        if (isOpen(request.status))
            co_return request;
    co_return std::nullopt;
}

WriteStamp OfflineAccountDeletionRequestRepository::beginOwnerWrite()
{
    WriteStamp stamp = store::beginWrite(engine_, kAccountDeletionRequestsTable);
    if (!session_.isOwner)
        throw AccountDeletionOwnerOnly();
    return stamp;
}

QCoro::Task<> OfflineAccountDeletionRequestRepository::create(AccountDeletionRequest request)
{
    const WriteStamp stamp = beginOwnerWrite();
    const QString clinicId = session_.clinicId;
    const QDateTime now = stamp.now;
    // The review columns are the backend's: a new row leaves them null, an existing one keeps them.
    db::Companion values(db::accountDeletionRequestsTable());
    values.set(QStringLiteral("id"), request.id)
        .set(QStringLiteral("clinic_id"), clinicId)
        .set(QStringLiteral("requested_by"), request.requestedBy ? QVariant(*request.requestedBy) : QVariant())
        .set(QStringLiteral("reason"), request.reason)
        .set(QStringLiteral("contact"), request.contact)
        .set(QStringLiteral("status"), kPending)
        .set(QStringLiteral("created_at"), request.createdAt)
        .set(QStringLiteral("clinic_name"), request.clinicName)
        .set(QStringLiteral("updated_at"), now)
        .set(QStringLiteral("deleted"), false);

    json::Object payload;
    payload.insert(QStringLiteral("id"), request.id);
    payload.insert(QStringLiteral("clinic_id"), clinicId);
    payload.insert(QStringLiteral("requested_by"),
                   request.requestedBy ? json::Value(*request.requestedBy) : json::Value(nullptr));
    payload.insert(QStringLiteral("reason"), request.reason);
    payload.insert(QStringLiteral("contact"), request.contact);
    payload.insert(QStringLiteral("status"), kPending);
    payload.insert(QStringLiteral("clinic_name"), request.clinicName);
    payload.insert(QStringLiteral("created_at"), SyncDate::toIso(request.createdAt));
    payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(now));
    payload.insert(QStringLiteral("deleted"), false);

    const QString id = request.id;
    SyncEngine::WriteBody body = [values, id, payload](WriteScope &write) -> QCoro::Task<> {
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        auto queueing = write.enqueueUpsert(kAccountDeletionRequestsTable, id, payload);
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineAccountDeletionRequestRepository::cancel(QString id)
{
    const WriteStamp stamp = beginOwnerWrite();
    SyncEngine::WriteBody body = [id](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::accountDeletionRequestsTable();
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(reading);
        if (!stored)
            co_return;
        db::Companion changes(table);
        changes.set(QStringLiteral("status"), kCancelled).set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(updating);

        json::Object payload;
        payload.insert(QStringLiteral("id"), stored->text(QStringLiteral("id")));
        payload.insert(QStringLiteral("clinic_id"), stored->text(QStringLiteral("clinic_id")));
        payload.insert(QStringLiteral("status"), kCancelled);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), false);
        auto queueing = write.enqueueUpsert(kAccountDeletionRequestsTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineAccountDeletionRequestRepository::applyRemote(QJsonObject row)
{
    // Missing texts take the column defaults ("pending", empty texts); a pulled "deleted" true is
    // kept as a soft deletion, a realtime deletion mark removes the row.
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::accountDeletionRequestsTable(), std::move(row),
                                                session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
