#include "core/logging/app_support_dir.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace orvik {

namespace {
std::mutex resolverMutex;
AppSupportDir::Resolver &resolver()
{
    static AppSupportDir::Resolver r;
    return r;
}
} // namespace

QString platformAppSupportDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw std::runtime_error("application-support folder is not available");
    return QDir::fromNativeSeparators(dir);
}

QString platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QCoro::Task<QString> AppSupportDir::get()
{
    Resolver r;
    {
        std::lock_guard lock(resolverMutex);
        r = resolver();
    }
    if (r)
        co_return co_await r();
    co_return platformAppSupportDir();
}

void AppSupportDir::setResolver(Resolver r)
{
    std::lock_guard lock(resolverMutex);
    resolver() = std::move(r);
}

void AppSupportDir::resetResolver()
{
    setResolver({});
}

} // namespace orvik
