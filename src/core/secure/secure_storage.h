#pragma once

#include "core/errors/app_exception.h"

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

class SecureStorageException : public AppException {
public:
    using AppException::AppException;
};

// The operating system's protected store of secrets, one entry per name (the Windows credential
// store on the target). Every operation may throw SecureStorageException.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // Absent when there is no entry; an entry may hold the empty text.
    virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    virtual QCoro::Task<> write(const QString &key, const QString &value) = 0;
    virtual QCoro::Task<> remove(const QString &key) = 0;
};

} // namespace orvik
