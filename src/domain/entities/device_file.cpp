#include "domain/entities/device_file.h"

#include <QDir>
#include <QFileInfo>

namespace orvik {

namespace {

// The path with "." and ".." resolved and links followed as far as the path exists, so a file not
// written yet compares like its folder does.
QString resolved(const QString &path)
{
    QString rest;
    QString head = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                break;
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        }
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        rest = rest.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + rest;
        head = head.left(slash);
    }
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

Qt::CaseSensitivity pathCase()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

} // namespace

bool isOwnDeviceFile(const QString &path, const QString &appSupportDir)
{
    if (path.trimmed().isEmpty() || appSupportDir.trimmed().isEmpty())
        return false;
    const QString native = QDir::fromNativeSeparators(path);
    if (!QDir::isAbsolutePath(native) || native.startsWith(QLatin1String("//")))
        return false; // relative paths and network shares are never ours
    QString root = resolved(appSupportDir);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString file = resolved(native);
    return file.size() > root.size() && file.startsWith(root, pathCase());
}

std::optional<QString> ownDeviceFile(const std::optional<QString> &path, const QString &appSupportDir)
{
    if (path && isOwnDeviceFile(*path, appSupportDir))
        return path;
    return std::nullopt;
}

} // namespace orvik
