#include "data/repositories/offline_device_repository.h"

#include "core/logging/app_logger.h"
#include "data/local/tables/devices_table.h"
#include "data/repositories/device_mapping.h"
#include "data/repositories/store_frame.h"
#include "data/sync/device_id.h"

namespace orvik {

namespace {
const QString kDeviceStoreTag = QStringLiteral("DeviceStore");

QString textOr(const QJsonObject &row, const QString &key)
{
    const auto v = row.value(key);
    return v.isString() ? v.toString() : QString();
}
} // namespace

std::shared_ptr<OfflineDeviceRepository> OfflineDeviceRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                         SyncEngine &engine, ClinicSession &session,
                                                                         DeviceIdLookup deviceId, OwnDeviceHook hook)
{
    auto store =
        std::make_shared<OfflineDeviceRepository>(Token{}, std::move(db), session, std::move(deviceId), std::move(hook));
    engine.registerHandler(store);
    return store;
}

OfflineDeviceRepository::OfflineDeviceRepository(Token, std::shared_ptr<db::AppDatabase> db, ClinicSession &session,
                                                 DeviceIdLookup deviceId, OwnDeviceHook hook)
    : db_(std::move(db)), session_(session),
      installId_(deviceId ? std::move(deviceId) : DeviceIdLookup([] { return DeviceId::get(); }), true),
      hook_(std::move(hook))
{
}

bool OfflineDeviceRepository::gateMayHaveChanged(const std::optional<db::TableRow> &prior, bool revoked, bool blocked,
                                                 const std::optional<QString> &blockedReason)
{
    if (!prior)
        return revoked || blocked;
    if (prior->boolean(QStringLiteral("revoked")) != revoked || prior->boolean(QStringLiteral("blocked")) != blocked)
        return true;
    return blocked && prior->textOrNull(QStringLiteral("blocked_reason")) != blockedReason;
}

QCoro::Task<> OfflineDeviceRepository::applyRemote(QJsonObject row)
{
    const auto &table = db::devicesTable();
    const auto idValue = row.value(QStringLiteral("id"));
    if (idValue.isUndefined() || idValue.isNull())
        co_return;
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;

    const auto deletedValue = row.value(QStringLiteral("deleted"));
    if (store::isDeletionMark(row) || (deletedValue.isBool() && deletedValue.toBool())) {
        auto removing = db_->deleteWhere(table, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(removing);
        co_return;
    }

    // Every column is built (and type-checked) before anything is read or written.
    row.remove(QStringLiteral("deleted"));
    store::RemoteRowForm form;
    form.clinicId = session_.clinicId;
    form.now = QDateTime::currentDateTime();
    db::Companion values = store::companionFromRemote(table, store::orderedOf(row), form);
    values.set(QStringLiteral("deleted"), false);
    const bool revoked = values.value(QStringLiteral("revoked")).toBool();
    const bool blocked = values.value(QStringLiteral("blocked")).toBool();
    const QVariant reason = values.value(QStringLiteral("blocked_reason"));
    const std::optional<QString> blockedReason =
        reason.isValid() && !reason.isNull() ? std::optional<QString>(reason.toString()) : std::nullopt;

    auto reading = db_->selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto prior = co_await std::move(reading);
    auto writing = db_->insertOrUpdate(values);
    co_await std::move(writing);

    if (!gateMayHaveChanged(prior, revoked, blocked, blockedReason))
        co_return;
    auto asking = isOwnDeviceRow(textOr(row, QStringLiteral("device_id")), textOr(row, QStringLiteral("user_id")));
    if (!co_await std::move(asking))
        co_return;
    if (hook_) {
        // The shell's re-check and its failures are its own.
        try {
            hook_();
        } catch (const std::exception &e) {
            AppLogger::info(kDeviceStoreTag,
                            QStringLiteral("access re-check failed: %1").arg(QString::fromUtf8(e.what())));
        }
    } else
        AppLogger::info(kDeviceStoreTag, QStringLiteral("own device row changed; no access re-check is wired"));
}

QCoro::Task<bool> OfflineDeviceRepository::isOwnDeviceRow(QString deviceId, QString userId)
{
    const auto signedIn = session_.userId;
    if (!signedIn || signedIn->isEmpty() || userId != *signedIn || deviceId.isEmpty())
        co_return false;
    try {
        auto asking = installId_.get();
        const QString mine = co_await std::move(asking);
        co_return deviceId == mine;
    } catch (...) {
        co_return false;
    }
}

Stream<QList<DeviceRecord>> OfflineDeviceRepository::watchClinicDevices()
{
    return store::watchMany<DeviceRecord>(*db_, db::devicesTable(), QStringLiteral("deleted = 0"), {}, {},
                                          &device_mapping::toEntity);
}

} // namespace orvik
