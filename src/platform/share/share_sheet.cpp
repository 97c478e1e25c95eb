#include "platform/share/share_sheet.h"

#include "core/logging/app_logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("Share");

// Whether the desktop has a program for mailto: links; without one, opening the link would only raise the
// desktop's own "no application" message.
bool mailComposerRegistered()
{
#ifdef Q_OS_WIN
    return true;
#else
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(2000) || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
#endif
}

void showInFolder(const QString &path)
{
#ifdef Q_OS_WIN
    if (QProcess::startDetached(QStringLiteral("explorer.exe"),
                                {QStringLiteral("/select,") + QDir::toNativeSeparators(path)}))
        return;
#else
    // the file manager's own interface selects the file; without one the folder is opened
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher *done) {
            if (done->isError())
                QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
            done->deleteLater();
        });
        return;
    }
#endif
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

QString DesktopShareSheet::shareFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvik_share"));
}

QString DesktopShareSheet::sharePathFor(const QString &fileName)
{
    // only the bare name counts, so a name cannot lead out of the share folder
    QString bare = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().trimmed();
    if (bare.isEmpty() || bare == QStringLiteral(".") || bare == QStringLiteral(".."))
        return {};
    return QDir(shareFolder()).filePath(bare);
}

void DesktopShareSheet::shareText(const QString &text, const QRect &)
{
    if (text.isEmpty() || !mailComposerRegistered())
        return;
    QUrl mail(QStringLiteral("mailto:"));
    mail.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
    if (!QDesktopServices::openUrl(mail))
        AppLogger::warning(kTag, QStringLiteral("the mail composer did not open"));
}

void DesktopShareSheet::shareFile(const QString &fileName, const QByteArray &bytes, const QRect &)
{
    const QString path = sharePathFor(fileName);
    if (path.isEmpty() || !QDir().mkpath(shareFolder()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        AppLogger::warning(kTag, QStringLiteral("a shared file could not be written"));
        return;
    }
    showInFolder(path);
}

} // namespace orvik
