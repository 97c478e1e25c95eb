#include "data/sync/device_id.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"

#include <QUuid>

namespace orvik {

namespace {
QString mint()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

QCoro::Task<QString> DeviceId::get(std::shared_ptr<SecureStorage> storage)
{
    try {
        if (!storage)
            throw SecureStorageException(QStringLiteral("no secure storage"));
        auto pending1 = storage->read(kEntry);
        const std::optional<QString> stored = co_await std::move(pending1);
        if (stored && !stored->isEmpty())
            co_return *stored;
        const QString id = mint();
        auto pending2 = storage->write(kEntry, id);
        co_await std::move(pending2);
        co_return id;
    } catch (...) {
    }
    AppLogger::info(QStringLiteral("DeviceId"), QStringLiteral("mint/read failed; using ephemeral id"));
    co_return mint();
}

QCoro::Task<QString> DeviceId::get()
{
    std::shared_ptr<SecureStorage> storage;
    try {
        storage = sl().get<SecureStorage>();
    } catch (...) {
    }
    auto pending3 = get(storage);
    co_return co_await std::move(pending3);
}

} // namespace orvik
