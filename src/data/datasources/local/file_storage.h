#pragma once

#include <QByteArray>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// Writes the bytes to "<folder>/<uuid-v4>.<extension>" (the folder created first) and has them on
// disk before it returns. File-system failures are raised as AppException.
QString writeNewFile(const QString &folder, const QByteArray &bytes, const QString &extension);
// Removes the file when it exists; a missing file is no error.
void deleteFileIfPresent(const QString &path);
// The folder under the application-support folder, created when missing.
QCoro::Task<QString> appSupportFolder(QString name);

} // namespace orvik
