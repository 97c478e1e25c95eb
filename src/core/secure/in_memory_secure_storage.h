#pragma once

#include "core/secure/secure_storage.h"

#include <QMap>

namespace orvik {

// Secure storage kept in memory: the store tests inject, with a switch that makes it refuse like a
// locked credential store.
class InMemorySecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override
    {
        failIfUnavailable();
        if (!entries_.contains(key))
            co_return std::nullopt;
        co_return entries_.value(key);
    }
    QCoro::Task<> write(const QString &key, const QString &value) override
    {
        failIfUnavailable();
        entries_.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(const QString &key) override
    {
        failIfUnavailable();
        entries_.remove(key);
        co_return;
    }

    void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
    const QMap<QString, QString> &entries() const { return entries_; }
    QMap<QString, QString> &entries() { return entries_; }

private:
    void failIfUnavailable() const
    {
        if (unavailable_)
            throw SecureStorageException(QStringLiteral("secure storage refused access"));
    }

    QMap<QString, QString> entries_;
    bool unavailable_ = false;
};

} // namespace orvik
