#include "core/secure/secure_local_storage.h"

#include "core/logging/app_logger.h"

namespace orvik {

namespace {
const QString kSecureSessionTag = QStringLiteral("SecureSession");
}

QCoro::Task<bool> SecureLocalStorage::hasAccessToken()
{
    try {
        const auto value = co_await storage_->read(kSessionKey);
        co_return value.has_value();
    } catch (const std::exception &e) {
        AppLogger::info(kSecureSessionTag, QStringLiteral("read failed: ") + errorText(e));
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> SecureLocalStorage::accessToken()
{
    try {
        co_return co_await storage_->read(kSessionKey);
    } catch (const std::exception &e) {
        AppLogger::info(kSecureSessionTag, QStringLiteral("read failed: ") + errorText(e));
        co_return std::nullopt;
    }
}

QCoro::Task<> SecureLocalStorage::persistSession(QString session)
{
    try {
        co_await storage_->write(kSessionKey, session);
    } catch (const std::exception &e) {
        AppLogger::info(kSecureSessionTag, QStringLiteral("write failed: ") + errorText(e));
    }
}

QCoro::Task<> SecureLocalStorage::removePersistedSession()
{
    try {
        co_await storage_->remove(kSessionKey);
    } catch (const std::exception &e) {
        AppLogger::info(kSecureSessionTag, QStringLiteral("delete failed: ") + errorText(e));
    }
}

} // namespace orvik
