#pragma once

#include "core/secure/secure_storage.h"

#include <QString>

#include <memory>

#include <qcorotask.h>

namespace orvik {

// This installation's device id: a random UUID minted once and kept in secure storage.
class DeviceId {
public:
    static inline const QString kEntry = QStringLiteral("orvik_device_id_v1");
    // Never fails: while the storage fails, every call answers a fresh id that is not kept.
    static QCoro::Task<QString> get(std::shared_ptr<SecureStorage> storage);
    // The registry's SecureStorage.
    static QCoro::Task<QString> get();
};

} // namespace orvik
