#include "data/datasources/local/app_share_dir.h"

#include "core/errors/app_exception.h"

#include <QDir>

namespace orvik {

AppShareDir::Resolver AppShareDir::defaultResolver()
{
    return [] { return QDir(QDir::tempPath()).filePath(QStringLiteral("orvik_share")); };
}

AppShareDir::Resolver &AppShareDir::resolve()
{
    static Resolver r = defaultResolver();
    return r;
}

QCoro::Task<QString> AppShareDir::locate()
{
    co_return resolve()();
}

QCoro::Task<QString> AppShareDir::get()
{
    const QString root = resolve()();
    if (!QDir().mkpath(root))
        throw AppException(QStringLiteral("Cannot create the share folder %1").arg(root));
    co_return root;
}

} // namespace orvik
