#include "platform/secure_storage/keychain_secure_storage.h"

#include <qt6keychain/keychain.h>

#include <qcorosignal.h>

namespace orvik {

namespace {
template <class Job>
QCoro::Task<> run(Job *job)
{
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(const QString &key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
    job->setKey(key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStorageException(QStringLiteral("keychain read failed: ") + job->errorString());
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStorage::write(const QString &key, const QString &value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
    job->setKey(key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStorageException(QStringLiteral("keychain write failed: ") + job->errorString());
}

QCoro::Task<> KeychainSecureStorage::remove(const QString &key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
    job->setKey(key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStorageException(QStringLiteral("keychain delete failed: ") + job->errorString());
}

} // namespace orvik
