#pragma once

#include "core/secure/secure_storage.h"

#include <memory>

namespace orvik {

// Where the backend client keeps the signed-in session between runs. Never fails towards its
// caller: a storage failure is logged and read as no session.
class SecureLocalStorage {
public:
    static inline const QString kSessionKey = QStringLiteral("sb_session_v1");

    explicit SecureLocalStorage(std::shared_ptr<SecureStorage> storage) : storage_(std::move(storage)) { }

    QCoro::Task<bool> hasAccessToken();
    QCoro::Task<std::optional<QString>> accessToken();
    QCoro::Task<> persistSession(QString session);
    QCoro::Task<> removePersistedSession();

private:
    std::shared_ptr<SecureStorage> storage_;
};

} // namespace orvik
