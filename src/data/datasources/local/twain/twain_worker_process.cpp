#include "data/datasources/local/twain/twain_worker_process.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace orvik {

void WorkerProcess::unsubscribe()
{
    onStdoutLine = nullptr;
    onStderrLine = nullptr;
    onStdoutClosed = nullptr;
    onStdoutError = nullptr;
    onFinished = nullptr;
}

namespace {

// Splits a channel's bytes into lines decoded as UTF-8 (malformed sequences replaced).
class LineSplitter {
public:
    template <class Deliver>
    void feed(const QByteArray &bytes, Deliver deliver)
    {
        buffer_ += bytes;
        for (qsizetype lf = buffer_.indexOf('\n'); lf >= 0; lf = buffer_.indexOf('\n')) {
            QByteArray line = buffer_.left(lf);
            buffer_.remove(0, lf + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            deliver(QString::fromUtf8(line));
        }
    }
    template <class Deliver>
    void finish(Deliver deliver)
    {
        if (!buffer_.isEmpty())
            deliver(QString::fromUtf8(std::exchange(buffer_, {})));
    }

private:
    QByteArray buffer_;
};

class QtWorkerProcess final : public WorkerProcess {
public:
    QtWorkerProcess() : process_(new QProcess) { }
    ~QtWorkerProcess() override
    {
        process_->disconnect();
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            // reaped once it has ended, without blocking the caller
            QObject::connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        } else {
            process_->deleteLater();
        }
    }

    bool start(const QString &launcher, const QString &program, const QStringList &environment, QString *error)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        for (const auto &entry : environment) {
            const auto eq = entry.indexOf(QLatin1Char('='));
            env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process_->setProcessEnvironment(env);
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process_, &QProcess::readyReadStandardOutput, process_, [this] {
            out_.feed(process_->readAllStandardOutput(), [this](const QString &l) {
                if (onStdoutLine)
                    onStdoutLine(l);
            });
        });
        QObject::connect(process_, &QProcess::readyReadStandardError, process_, [this] {
            err_.feed(process_->readAllStandardError(), [this](const QString &l) {
                if (onStderrLine)
                    onStderrLine(l);
            });
        });
        QObject::connect(process_, &QProcess::readChannelFinished, process_, [this] {
            out_.feed(process_->readAllStandardOutput(), [this](const QString &l) {
                if (onStdoutLine)
                    onStdoutLine(l);
            });
            out_.finish([this](const QString &l) {
                if (onStdoutLine)
                    onStdoutLine(l);
            });
            if (onStdoutClosed)
                onStdoutClosed();
        });
        QObject::connect(process_, &QProcess::errorOccurred, process_, [this](QProcess::ProcessError e) {
            if (e == QProcess::ReadError && onStdoutError)
                onStdoutError(process_->errorString());
        });
        QObject::connect(process_, &QProcess::finished, process_, [this](int code, QProcess::ExitStatus) {
            if (onFinished)
                onFinished(code);
        });
        if (launcher.isEmpty())
            process_->start(program, {});
        else
            process_->start(launcher, {program});
        if (!process_->waitForStarted(30000)) {
            *error = process_->errorString();
            return false;
        }
        return true;
    }

    bool write(const QByteArray &bytes, QString *error) override
    {
        if (process_->write(bytes) != bytes.size()) {
            *error = process_->errorString();
            return false;
        }
        return true;
    }

    void kill() override { process_->kill(); }

private:
    QProcess *process_;
    LineSplitter out_;
    LineSplitter err_;
};

} // namespace

QProcessWorkerStarter::QProcessWorkerStarter(QString launcher, QStringList environment)
    : launcher_(std::move(launcher)), environment_(std::move(environment))
{
}

std::unique_ptr<WorkerProcess> QProcessWorkerStarter::start(const QString &program, QString *error)
{
    auto process = std::make_unique<QtWorkerProcess>();
    if (!process->start(launcher_, program, environment_, error))
        return nullptr;
    return process;
}

} // namespace orvik
