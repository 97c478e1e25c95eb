#pragma once

#include "core/async/clock.h"
#include "data/datasources/local/twain/twain_worker_process.h"
#include "data/datasources/local/twain/twain_worker_protocol.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

struct WorkerCaptureResult {
    QByteArray bytes;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> bitDepth;
};

struct TwainSelection {
    bool picked = false;
    bool shown = false;
};

// The application's side of the TWAIN worker program: finds and starts it on first use, sends one command per
// line, matches the replies to their requests, and runs one capture at a time into a folder of its own.
class TwainWorkerClient {
public:
    static constexpr auto kReadyWait = std::chrono::seconds(10);
    static constexpr auto kDefaultRequestTimeout = std::chrono::seconds(15);
    static constexpr auto kSelectTimeout = std::chrono::seconds(300);
    static constexpr qint64 kCaptureTimeoutMs = 180000;
    static constexpr auto kCancelGrace = std::chrono::seconds(15);
    static constexpr auto kKillGrace = std::chrono::seconds(30);
    static constexpr auto kRetryDelay = std::chrono::seconds(3);
    static constexpr auto kExitSettleDelay = std::chrono::seconds(2);
    static constexpr int kNoiseLines = 5;
    static constexpr int kNoiseChars = 160;

    TwainWorkerClient();
    TwainWorkerClient(std::shared_ptr<WorkerProcessStarter> starter, Clock &clock);
    ~TwainWorkerClient();

    TwainWorkerClient(const TwainWorkerClient &) = delete;
    TwainWorkerClient &operator=(const TwainWorkerClient &) = delete;

    QString workerExePath() const;
    bool isSupported() const;

    QCoro::Task<QStringList> listSources();
    QCoro::Task<TwainSelection> selectSource();
    QCoro::Task<std::optional<WorkerCaptureResult>> capture(std::function<void(const QString &stage)> onWorkerState,
                                                            std::optional<QString> sourceName);
    void cancelCapture();

    QString engineDiagnostics() const;
    std::optional<QString> lastError() const { return lastError_; }
    QList<TwainSourceDetail> lastDetails() const { return lastDetails_; }

private:
    template <class T>
    struct Completion;

    struct RequestOptions {
        WorkerCommand values;
        std::chrono::milliseconds timeout = kDefaultRequestTimeout;
        bool killOnTimeout = false;
    };

    QCoro::Task<bool> ensureRunning();
    QCoro::Task<WorkerEvent> request(QString command, RequestOptions options);
    QCoro::Task<WorkerEvent> captureAttempt(RequestOptions options);
    void send(const QByteArray &line);
    void onOutputLine(const QString &line);
    void logNoise(const QString &line);
    void onWorkerGone(const QString &reason = QStringLiteral("gone"));
    void killWorker();

    std::shared_ptr<WorkerProcessStarter> starter_;
    Clock &clock_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::shared_ptr<WorkerProcess> process_;
    quint64 generation_ = 0;
    int noise_ = 0;
    qint64 nextId_ = 1;
    QMap<qint64, std::shared_ptr<Completion<WorkerEvent>>> pending_;
    std::shared_ptr<Completion<bool>> ready_;
    std::function<void(const QString &)> progress_;
    bool busy_ = false;
    std::optional<QString> lastStartError_;
    QStringList lastSources_;
    QList<TwainSourceDetail> lastDetails_;
    std::optional<QString> lastError_;
    std::optional<QString> lastCrash_;
    bool nativeTransferNext_ = false;
};

} // namespace orvik
