#include "data/datasources/local/twain/sensor_capture_service.h"

#include <QSet>

namespace orvik {

SensorCaptureStage sensorCaptureStageFromWorkerState(const QString &state)
{
    if (state == QLatin1String("opening"))
        return SensorCaptureStage::opening;
    if (state == QLatin1String("transferring"))
        return SensorCaptureStage::transferring;
    if (state == QLatin1String("dialog"))
        return SensorCaptureStage::vendorWindow;
    return SensorCaptureStage::waiting;
}

QString captureHostName(CaptureHost host)
{
    switch (host) {
    case CaptureHost::inProc: return QStringLiteral("CaptureHost.inProc");
    case CaptureHost::worker: return QStringLiteral("CaptureHost.worker");
    }
    return {};
}

QString sensorCaptureStageName(SensorCaptureStage stage)
{
    switch (stage) {
    case SensorCaptureStage::opening: return QStringLiteral("SensorCaptureStage.opening");
    case SensorCaptureStage::waiting: return QStringLiteral("SensorCaptureStage.waiting");
    case SensorCaptureStage::transferring: return QStringLiteral("SensorCaptureStage.transferring");
    case SensorCaptureStage::vendorWindow: return QStringLiteral("SensorCaptureStage.vendorWindow");
    }
    return {};
}

SensorCaptureService::SensorCaptureService(std::shared_ptr<TwainBridge> bridge,
                                           std::shared_ptr<TwainWorkerClient> worker, SourceHosts sourceHosts)
    : bridge_(std::move(bridge)), worker_(std::move(worker)), sourceHosts_(std::move(sourceHosts))
{
}

std::optional<CaptureHost> SensorCaptureService::hostOf(const QString &source) const
{
    for (const auto &[name, host] : sourceHosts_) {
        if (name == source)
            return host;
    }
    return std::nullopt;
}

QCoro::Task<bool> SensorCaptureService::isAvailable()
{
    auto asking = bridge_->isAvailable();
    if (co_await std::move(asking))
        co_return true;
    auto listing = listSources();
    const QStringList names = co_await std::move(listing);
    co_return !names.isEmpty();
}

QCoro::Task<QStringList> SensorCaptureService::listSources()
{
    auto fromPlugin = bridge_->listSources();
    const QStringList pluginNames = co_await std::move(fromPlugin);
    auto fromWorker = worker_->listSources();
    const QStringList workerNames = co_await std::move(fromWorker);
    sourceHosts_ = mergeCaptureSources(pluginNames, workerNames);
    QStringList names;
    for (const auto &entry : sourceHosts_)
        names << entry.first;
    co_return names;
}

QCoro::Task<QList<TwainSourceDetail>> SensorCaptureService::listSourceDetails()
{
    QList<TwainSourceDetail> details = worker_->lastDetails();
    auto fromPlugin = bridge_->listSourceDetails();
    details += co_await std::move(fromPlugin);
    QList<TwainSourceDetail> out;
    QSet<QString> seen;
    for (const TwainSourceDetail &detail : details) {
        if (!seen.contains(detail.name)) {
            seen.insert(detail.name);
            out << detail;
        }
    }
    co_return out;
}

QCoro::Task<bool> SensorCaptureService::selectSource()
{
    if (worker_->isSupported()) {
        auto choosing = worker_->selectSource();
        const TwainSelection selection = co_await std::move(choosing);
        if (selection.picked)
            co_return true;
        if (selection.shown)
            co_return false; // the user closed the worker's chooser: do not offer a second one
    }
    auto choosing = bridge_->selectSource();
    co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<QByteArray>> SensorCaptureService::capture(std::optional<QString> source)
{
    auto capturing = captureWithProgress({}, std::move(source));
    co_return co_await std::move(capturing);
}

QCoro::Task<std::optional<QByteArray>>
SensorCaptureService::captureWithProgress(std::function<void(SensorCaptureStage)> onStage, std::optional<QString> source)
{
    lastError_.reset();
    if (source && !hostOf(*source)) {
        auto listing = listSources();
        co_await std::move(listing);
    }
    std::optional<CaptureHost> host = source ? hostOf(*source) : std::nullopt;
    if (!host) {
        // No name, or one neither path lists: without a plug-in the worker is the only path there is, and its
        // empty source is the manager's default (the one the user chose in the worker's chooser).
        auto asking = bridge_->isAvailable();
        const bool plugin = co_await std::move(asking);
        host = !plugin && worker_->isSupported() ? CaptureHost::worker : CaptureHost::inProc;
    }
    struct ActiveHost {
        std::optional<CaptureHost> &slot;
        ~ActiveHost() { slot.reset(); }
    } active{activeHost_};
    activeHost_ = host;
    if (*host == CaptureHost::worker) {
        auto capturing = captureThroughWorker(std::move(onStage), source);
        co_return co_await std::move(capturing);
    }
    auto capturing = captureThroughPlugin(source);
    co_return co_await std::move(capturing);
}

QCoro::Task<std::optional<QByteArray>>
SensorCaptureService::captureThroughWorker(std::function<void(SensorCaptureStage)> onStage, std::optional<QString> source)
{
    auto progress = [onStage = std::move(onStage)](const QString &state) {
        if (onStage)
            onStage(sensorCaptureStageFromWorkerState(state));
    };
    auto capturing = worker_->capture(progress, std::move(source));
    const std::optional<WorkerCaptureResult> result = co_await std::move(capturing);
    lastError_ = worker_->lastError();
    if (!result)
        co_return std::nullopt;
    co_return result->bytes;
}

QCoro::Task<std::optional<QByteArray>> SensorCaptureService::captureThroughPlugin(std::optional<QString> source)
{
    auto capturing = bridge_->capture(std::move(source));
    std::optional<QByteArray> bytes = co_await std::move(capturing);
    if (!bytes)
        lastError_ = QStringLiteral("no_image");
    co_return bytes;
}

void SensorCaptureService::cancelCapture()
{
    if (activeHost_ == CaptureHost::worker)
        worker_->cancelCapture();
}

} // namespace orvik
