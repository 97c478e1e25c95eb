#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

#include <qcorotask.h>

namespace orvik {

struct ProcessRun {
    bool started = false;
    bool timedOut = false; // killed at the time-out
    int exitCode = -1;
    QByteArray standardOutput;
    QString error; // why it did not start or end normally
};

// Runs a program to its end: no shell, the application's environment, killed past the time-out.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessRun> run(QString program, QStringList arguments, std::chrono::milliseconds timeout) = 0;
};

class QProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessRun> run(QString program, QStringList arguments, std::chrono::milliseconds timeout) override;
};

} // namespace orvik
