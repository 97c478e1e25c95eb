#pragma once

#include "core/secure/secure_storage.h"

namespace orvik {

// Secure storage in the operating system's credential store through QtKeychain: the Windows
// Credential Manager on the target, the Secret Service (libsecret) here.
class KeychainSecureStorage final : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Orvik")) : service_(std::move(service)) { }

    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<> write(const QString &key, const QString &value) override;
    QCoro::Task<> remove(const QString &key) override;

private:
    QString service_;
};

} // namespace orvik
