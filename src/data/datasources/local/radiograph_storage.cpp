#include "data/datasources/local/radiograph_storage.h"

#include "data/datasources/local/file_storage.h"
#include "data/datasources/remote/safe_extension.h"

namespace orvik {

QCoro::Task<QString> RadiographStorage::saveBytes(QByteArray bytes, QString extension)
{
    auto folder = appSupportFolder(QStringLiteral("radiographs"));
    const QString dir = co_await std::move(folder);
    co_return writeNewFile(dir, bytes, safeFileExtension(extension));
}

QCoro::Task<QString> RadiographStorage::incomingDicomDirectory()
{
    auto folder = appSupportFolder(QStringLiteral("dicom_incoming"));
    co_return co_await std::move(folder);
}

QCoro::Task<> RadiographStorage::deleteFile(QString path)
{
    deleteFileIfPresent(path);
    co_return;
}

} // namespace orvik
