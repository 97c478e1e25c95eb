#include "platform/process/process_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qcoroprocess.h>

namespace orvik {

QCoro::Task<ProcessRun> QProcessRunner::run(QString program, QStringList arguments, std::chrono::milliseconds timeout)
{
    ProcessRun run;
    // a program that is not there would only be reported at the start's time-out
    const QString executable = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable()) {
        run.error = QStringLiteral("program not found: ") + program;
        co_return run;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    auto starting = qCoro(process).start(executable, arguments, QIODevice::ReadOnly, timeout);
    run.started = co_await std::move(starting);
    if (!run.started) {
        run.error = process.errorString();
        co_return run;
    }
    auto finishing = qCoro(process).waitForFinished(timeout);
    const bool finished = co_await std::move(finishing);
    if (!finished) {
        run.timedOut = true;
        run.error = QStringLiteral("no end within %1 ms").arg(timeout.count());
        process.kill();
        process.waitForFinished(1000);
        co_return run;
    }
    run.standardOutput = process.readAllStandardOutput();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (process.exitStatus() != QProcess::NormalExit)
        run.error = QStringLiteral("crashed");
    co_return run;
}

} // namespace orvik
