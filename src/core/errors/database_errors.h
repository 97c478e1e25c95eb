#pragma once

#include "core/errors/app_exception.h"

#include <exception>

namespace orvik {

// The secure store lost the key of an existing encrypted database; a new key is never minted over it.
class MissingCipherKeyException : public AppException {
public:
    MissingCipherKeyException()
        : AppException(QStringLiteral("MissingCipherKeyException: the secure store has no database cipher key, but an "
                                      "encrypted database exists — refusing to mint a new key over it"))
    {
    }
};

// The local database failed its open check; cause is what made it fail.
class DatabaseUnavailableException : public AppException {
public:
    explicit DatabaseUnavailableException(std::exception_ptr cause)
        : AppException(QStringLiteral("DatabaseUnavailableException: ") + errorText(cause)), cause_(std::move(cause))
    {
    }
    std::exception_ptr cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

// Whether an error's text points at the secure storage (keychain codes and names, any case).
bool looksLikeKeychainError(const QString &errorText);

} // namespace orvik
