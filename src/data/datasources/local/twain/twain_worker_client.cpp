#include "data/datasources/local/twain/twain_worker_client.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/async/resumption.h"
#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryDir>

#include <coroutine>
#include <stdexcept>
#include <vector>

namespace orvik {

namespace {
const QString kTwainWorkerTag = QStringLiteral("TwainWorker");
const QString kSeparator = QStringLiteral(" \u2014 ");

bool isWorkerLoss(const WorkerEvent &event)
{
    const auto code = event.event == QLatin1String("error") ? event.code() : std::nullopt;
    return code == QLatin1String("worker_unavailable") || code == QLatin1String("worker_gone");
}
} // namespace

// A value that arrives once; its waiters resume on the event loop, never inside complete().
template <class T>
struct TwainWorkerClient::Completion {
    std::optional<T> value;
    std::vector<Resumption> waiters;

    bool done() const { return value.has_value(); }
    void complete(T v)
    {
        if (value)
            return;
        value.emplace(std::move(v));
        for (const Resumption &r : std::exchange(waiters, {}))
            r.later();
    }
    static QCoro::Task<T> wait(std::shared_ptr<Completion> c)
    {
        struct Awaiter {
            Completion *c;
            bool await_ready() const noexcept { return c->value.has_value(); }
            void await_suspend(std::coroutine_handle<> h) { c->waiters.emplace_back(h); }
            void await_resume() const noexcept { }
        };
        Awaiter awaiter{c.get()};
        co_await awaiter;
        co_return T(*c->value);
    }
};

TwainWorkerClient::TwainWorkerClient() : TwainWorkerClient(std::make_shared<QProcessWorkerStarter>(), Clock::system())
{
}

TwainWorkerClient::TwainWorkerClient(std::shared_ptr<WorkerProcessStarter> starter, Clock &clock)
    : starter_(std::move(starter)), clock_(clock)
{
}

TwainWorkerClient::~TwainWorkerClient()
{
    if (process_) {
        process_->unsubscribe();
        process_->kill();
    }
}

QString TwainWorkerClient::workerExePath() const
{
    const QString overridden = qEnvironmentVariable("ORVIK_TWAIN_WORKER");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/orvik_twain_worker.exe"));
}

bool TwainWorkerClient::isSupported() const
{
    return QFileInfo(workerExePath()).isFile();
}

QCoro::Task<bool> TwainWorkerClient::ensureRunning()
{
    // while a start awaits its handshake this is already true: one worker process at a time
    if (process_)
        co_return true;
    if (!isSupported())
        co_return false;
    auto ready = std::make_shared<Completion<bool>>();
    ready_ = ready;
    QString error;
    std::unique_ptr<WorkerProcess> started = starter_->start(workerExePath(), &error);
    if (!started) {
        AppLogger::info(kTwainWorkerTag, QStringLiteral("spawn failed: ") + error);
        lastStartError_ = QStringLiteral("spawn failed: ") + error;
        onWorkerGone();
        co_return false;
    }
    process_ = std::shared_ptr<WorkerProcess>(std::move(started));
    const quint64 generation = ++generation_;
    noise_ = 0;
    auto *p = process_.get();
    p->onStdoutLine = [this, generation](const QString &line) {
        if (generation == generation_)
            onOutputLine(line);
    };
    p->onStdoutClosed = [this, generation] {
        if (generation == generation_)
            onWorkerGone(QStringLiteral("stdout closed"));
    };
    p->onStdoutError = [this, generation](const QString &e) {
        if (generation != generation_)
            return;
        AppLogger::warning(kTwainWorkerTag, QStringLiteral("stdout stream error: ") + e);
        onWorkerGone(QStringLiteral("stdout error"));
    };
    p->onStderrLine = [](const QString &line) { AppLogger::info(kTwainWorkerTag, QStringLiteral("stderr: ") + line); };
    p->onFinished = [this, generation](int code) {
        AppLogger::warning(kTwainWorkerTag, QStringLiteral("worker exited with code %1").arg(code));
        auto settle = [](TwainWorkerClient *self, std::weak_ptr<int> alive, Clock &clock, quint64 g,
                         int c) -> QCoro::Task<> {
            co_await clock.sleep(kExitSettleDelay);
            if (alive.expired() || !self->process_ || self->generation_ != g)
                co_return;
            self->onWorkerGone(QStringLiteral("exit %1").arg(c));
        };
        fireAndForget(settle(this, alive_, clock_, generation, code), kTwainWorkerTag, QStringLiteral("worker exit"));
    };

    auto waiting = Completion<bool>::wait(ready);
    auto within = awaitWithin(std::move(waiting), std::chrono::milliseconds(kReadyWait), clock_);
    const auto got = co_await std::move(within);
    if (got && *got) {
        lastStartError_.reset();
        co_return true;
    }
    lastStartError_ =
        QStringLiteral("no ready handshake within 10s (antivirus scanning/blocking the exe is the common cause)");
    if (process_ && generation_ == generation)
        killWorker();
    else if (!ready->done())
        ready->complete(false);
    co_return false;
}

void TwainWorkerClient::onOutputLine(const QString &line)
{
    // nothing thrown out of here: a line the client cannot use is noise
    try {
        const auto event = decodeWorkerEvent(line);
        if (!event) {
            if (!line.trimmed().isEmpty())
                logNoise(line);
            return;
        }
        if (event->event == QLatin1String("ready") && ready_ && !ready_->done()) {
            ready_->complete(true);
            return;
        }
        if (event->event == QLatin1String("state")) {
            const auto state = event->state();
            if (state == QLatin1String("info"))
                AppLogger::info(kTwainWorkerTag, QStringLiteral("info: ") + event->detail().value_or(QString()));
            else
                AppLogger::info(kTwainWorkerTag, QStringLiteral("stage: ") + state.value_or(QString()));
            if (state && *state != QLatin1String("info") && progress_)
                progress_(*state);
            return;
        }
        if (!event->id)
            return;
        const auto it = pending_.find(*event->id);
        if (it == pending_.end())
            return; // a reply after its request timed out
        const auto completion = it.value();
        pending_.erase(it);
        completion->complete(*event);
    } catch (const std::exception &) {
        logNoise(line);
    }
}

void TwainWorkerClient::logNoise(const QString &line)
{
    if (noise_ >= kNoiseLines)
        return;
    ++noise_;
    const QString text = line.size() > kNoiseChars ? line.left(kNoiseChars) + QStringLiteral("\u2026") : line;
    AppLogger::info(kTwainWorkerTag, QStringLiteral("stdout noise (ignored): ") + text);
}

QCoro::Task<WorkerEvent> TwainWorkerClient::request(QString command, RequestOptions options)
{
    auto starting = ensureRunning();
    const bool running = co_await std::move(starting);
    if (!running)
        co_return WorkerEvent::error(QStringLiteral("worker_unavailable"), QStringLiteral("no worker"));
    const qint64 id = nextId_++;
    auto slot = std::make_shared<Completion<WorkerEvent>>();
    pending_.insert(id, slot);
    options.values.id = id;
    send(encodeWorkerCommand(command, options.values));
    auto waiting = Completion<WorkerEvent>::wait(slot);
    auto within = awaitWithin(std::move(waiting), options.timeout, clock_);
    auto got = co_await std::move(within);
    if (got)
        co_return std::move(*got);
    const auto timedOut = WorkerEvent::error(QStringLiteral("timeout"), QStringLiteral("worker request timed out"));
    if (pending_.value(id) == slot)
        pending_.remove(id);
    slot->complete(timedOut); // ends the abandoned wait
    if (options.killOnTimeout)
        killWorker();
    co_return timedOut;
}

void TwainWorkerClient::send(const QByteArray &line)
{
    if (!process_)
        return; // the request ends by its time-out or when the worker is declared gone
    QString error;
    auto process = process_;
    if (!process->write(line + '\n', &error)) {
        AppLogger::info(kTwainWorkerTag, QStringLiteral("send failed: ") + error);
        onWorkerGone();
    }
}

void TwainWorkerClient::onWorkerGone(const QString &reason)
{
    AppLogger::warning(kTwainWorkerTag, QStringLiteral("worker session ended (") + reason + QLatin1Char(')'));
    ++generation_;
    if (auto old = std::exchange(process_, nullptr)) {
        old->unsubscribe();
        old->kill();
        // released on the event loop: this may run inside one of its own callbacks
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [old] {}, Qt::QueuedConnection);
    }
    if (ready_ && !ready_->done())
        ready_->complete(false);
    const auto pending = std::exchange(pending_, {});
    for (const auto &completion : pending)
        completion->complete(WorkerEvent::error(QStringLiteral("worker_gone"), QStringLiteral("worker exited")));
}

void TwainWorkerClient::killWorker()
{
    if (process_)
        process_->kill();
    onWorkerGone();
}

QCoro::Task<QStringList> TwainWorkerClient::listSources()
{
    if (!isSupported())
        co_return QStringList();
    if (busy_)
        co_return QStringList(lastSources_);
    auto asking = request(QStringLiteral("list"), RequestOptions{});
    const WorkerEvent event = co_await std::move(asking);
    if (event.event != QLatin1String("sources"))
        co_return QStringList();
    try {
        auto details = event.sourceDetails();
        auto names = event.sources();
        lastDetails_ = details;
        lastSources_ = names;
        co_return names;
    } catch (const WorkerEventTypeError &) {
        co_return QStringList();
    }
}

QCoro::Task<TwainSelection> TwainWorkerClient::selectSource()
{
    if (!isSupported())
        co_return TwainSelection{};
    RequestOptions options;
    options.timeout = kSelectTimeout;
    auto asking = request(QStringLiteral("select"), options);
    const WorkerEvent event = co_await std::move(asking);
    if (event.event != QLatin1String("selected"))
        co_return TwainSelection{};
    const auto &shown = event.data.value(QStringLiteral("shown"));
    co_return TwainSelection{event.ok(), shown.isBool() && shown.toBool()};
}

QCoro::Task<WorkerEvent> TwainWorkerClient::captureAttempt(RequestOptions options)
{
    auto stop = std::make_shared<bool>(false);
    auto timer = [](TwainWorkerClient *self, std::weak_ptr<int> alive, Clock &clock,
                    std::shared_ptr<bool> stopped) -> QCoro::Task<> {
        co_await clock.sleep(std::chrono::milliseconds(kCaptureTimeoutMs) + kCancelGrace);
        if (!*stopped && !alive.expired())
            self->cancelCapture();
    };
    fireAndForget(timer(this, alive_, clock_, stop), kTwainWorkerTag, QStringLiteral("capture cancel timer"));
    auto asking = request(QStringLiteral("capture"), options);
    WorkerEvent event = co_await std::move(asking);
    *stop = true;
    co_return event;
}

QCoro::Task<std::optional<WorkerCaptureResult>>
TwainWorkerClient::capture(std::function<void(const QString &stage)> onWorkerState, std::optional<QString> sourceName)
{
    lastError_.reset();
    if (!isSupported()) {
        lastError_ = QStringLiteral("worker_unavailable");
        co_return std::nullopt;
    }
    if (busy_) {
        lastError_ = QStringLiteral("busy");
        co_return std::nullopt;
    }

    // clears the capture's state on every way out, a throw included
    struct Scope {
        TwainWorkerClient *client;
        QString folder;
        ~Scope()
        {
            client->busy_ = false;
            client->progress_ = nullptr;
            if (!folder.isEmpty())
                QDir(folder).removeRecursively();
        }
    };
    busy_ = true;
    Scope scope{this, QString()};
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvik_twain_XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("could not create the capture folder: " + dir.errorString().toStdString());
    dir.setAutoRemove(false);
    scope.folder = dir.path();
    const QString outPath = QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("capture.png")));
    progress_ = std::move(onWorkerState);

    RequestOptions options;
    options.values.source = sourceName;
    options.values.out = starter_->toWorkerPath(outPath);
    options.values.timeoutMs = kCaptureTimeoutMs;
    options.values.showUi = qEnvironmentVariable("ORVIK_TWAIN_SHOW_UI") != QLatin1String("0");
    if (nativeTransferNext_) {
        options.values.xfer = QStringLiteral("native");
        AppLogger::info(kTwainWorkerTag, QStringLiteral("capture: using native transfer (after a crash)"));
    }
    options.timeout = std::chrono::milliseconds(kCaptureTimeoutMs) + kCancelGrace + kKillGrace;
    options.killOnTimeout = true;

    auto first = captureAttempt(options);
    WorkerEvent result = co_await std::move(first);
    if (isWorkerLoss(result)) {
        const QString firstCode = *result.code();
        AppLogger::info(kTwainWorkerTag,
                        QStringLiteral("capture failed with ") + firstCode + QStringLiteral(", retrying once"));
        co_await clock_.sleep(kRetryDelay);
        auto second = captureAttempt(options);
        result = co_await std::move(second);
        if (result.event != QLatin1String("captured") && isWorkerLoss(result))
            result = WorkerEvent::error(firstCode, QStringLiteral("retry failed"));
    }

    if (result.event == QLatin1String("captured")) {
        nativeTransferNext_ = false;
        const auto named = result.path();
        const QString file = named ? starter_->fromWorkerPath(*named) : outPath;
        if (!QFileInfo(file).isFile()) {
            lastError_ = QStringLiteral("write_failed");
            co_return std::nullopt;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("could not read the captured image: " + f.errorString().toStdString());
        WorkerCaptureResult captured{f.readAll(), result.width(), result.height(), result.bitDepth()};
        co_return captured;
    }
    const QString code = result.code().value_or(QStringLiteral("no_image"));
    lastError_ = code;
    if (code == QLatin1String("crash")) {
        lastCrash_ = result.message().value_or(QString());
        nativeTransferNext_ = true;
        AppLogger::error(kTwainWorkerTag, QStringLiteral("broker crashed: ") + *lastCrash_);
    }
    co_return std::nullopt;
}

void TwainWorkerClient::cancelCapture()
{
    if (process_)
        send(encodeWorkerCommand(QStringLiteral("cancel")));
}

QString TwainWorkerClient::engineDiagnostics() const
{
    QString text = QStringLiteral("engine: ") + workerExePath() + QStringLiteral(" (present: ")
        + (isSupported() ? QStringLiteral("yes") : QStringLiteral("NO")) + QLatin1Char(')');
    if (lastStartError_)
        text += kSeparator + *lastStartError_;
    if (lastCrash_)
        text += kSeparator + QStringLiteral("last crash: ") + *lastCrash_;
    if (nativeTransferNext_)
        text += kSeparator + QStringLiteral("next capture: native transfer");
    return text;
}

} // namespace orvik
