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
        auto reading = storage->read(kEntry);
        const std::optional<QString> stored = co_await std::move(reading);
        if (stored && !stored->isEmpty())
            co_return *stored;
        const QString id = mint();
        auto writing = storage->write(kEntry, id);
        co_await std::move(writing);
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
    auto getting = get(storage);
    co_return co_await std::move(getting);
}

} // namespace orvik
