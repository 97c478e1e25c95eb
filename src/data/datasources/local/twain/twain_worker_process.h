#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace orvik {

// A started worker program as the client sees it: lines of standard output and error, the end of its output,
// its exit code, and its standard input.
class WorkerProcess {
public:
    virtual ~WorkerProcess() = default;

    // Writes bytes to standard input; false with the reason when that fails.
    virtual bool write(const QByteArray &bytes, QString *error) = 0;
    virtual void kill() = 0;

    std::function<void(const QString &line)> onStdoutLine;
    std::function<void(const QString &line)> onStderrLine;
    std::function<void()> onStdoutClosed;
    std::function<void(const QString &error)> onStdoutError;
    std::function<void(int exitCode)> onFinished;

    // Drops every callback: nothing more reaches the client from this process.
    void unsubscribe();
};

// Starts the worker program with no arguments, the application's environment and current folder.
class WorkerProcessStarter {
public:
    virtual ~WorkerProcessStarter() = default;
    // None with the reason when the program cannot be started.
    virtual std::unique_ptr<WorkerProcess> start(const QString &program, QString *error) = 0;
    // Paths as the worker names them, and back (the same on the platform itself).
    virtual QString toWorkerPath(const QString &path) const { return path; }
    virtual QString fromWorkerPath(const QString &path) const { return path; }
};

// The platform's process start (QProcess). Extra arguments go before the program (a loader such as Wine),
// extra environment entries on top of the application's own.
class QProcessWorkerStarter : public WorkerProcessStarter {
public:
    QProcessWorkerStarter() = default;
    QProcessWorkerStarter(QString launcher, QStringList environment);
    std::unique_ptr<WorkerProcess> start(const QString &program, QString *error) override;

private:
    QString launcher_;
    QStringList environment_;
};

} // namespace orvik
