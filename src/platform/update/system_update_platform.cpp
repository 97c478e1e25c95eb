#include "platform/update/system_update_platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace orvik {

QCoro::Task<> SystemProcessLauncher::startDetached(QString program, QStringList arguments)
{
#ifdef Q_OS_WIN
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw AppException(QStringLiteral("could not start ") + program + QStringLiteral(": ") + process.errorString());
#else
    Q_UNUSED(arguments);
    throw AppException(QStringLiteral("a Windows setup program cannot be started on this platform: ") + program);
#endif
    co_return;
}

void QtApplicationExit::exitWith(int code)
{
    QCoreApplication::exit(code);
}

QCoro::Task<bool> DesktopBrowserOpener::open(QUrl address)
{
    co_return QDesktopServices::openUrl(address);
}

} // namespace orvik
