#pragma once

#include "data/datasources/local/twain/sensor_capture.h"
#include "data/datasources/local/twain/twain_bridge.h"
#include "data/datasources/local/twain/twain_worker_client.h"
#include "domain/use_cases/imaging/sensor_setup.h"

#include <QList>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

namespace orvik {

// The progress of one capture, in this order; screens choose their texts by it.
enum class SensorCaptureStage { opening, waiting, transferring, vendorWindow };

// A worker state text as a stage: "dialog" is the source's own window, an unknown text counts as waiting.
SensorCaptureStage sensorCaptureStageFromWorkerState(const QString &state);

// "CaptureHost.worker", "SensorCaptureStage.vendorWindow".
QString captureHostName(CaptureHost host);
QString sensorCaptureStageName(SensorCaptureStage stage);

// Both TWAIN paths, the native plug-in and the worker program, behind one interface: lists the sources of
// both, remembers which path owns each name and routes a capture to it.
class SensorCaptureService : public SensorCapture {
public:
    using SourceHosts = QList<QPair<QString, CaptureHost>>;

    SensorCaptureService(std::shared_ptr<TwainBridge> bridge, std::shared_ptr<TwainWorkerClient> worker,
                         SourceHosts sourceHosts = {});

    QCoro::Task<bool> isAvailable() override;
    // Plug-in sources first; replaces the source hosts.
    QCoro::Task<QStringList> listSources() override;
    // The worker's details of its last list, then the plug-in's; one per name, the first one winning.
    QCoro::Task<QList<TwainSourceDetail>> listSourceDetails() override;
    QCoro::Task<bool> selectSource() override;
    QCoro::Task<std::optional<QByteArray>> capture(std::optional<QString> source) override;

    // The image's PNG bytes, or none with lastError() telling why.
    QCoro::Task<std::optional<QByteArray>> captureWithProgress(std::function<void(SensorCaptureStage)> onStage,
                                                               std::optional<QString> source);
    // Acts only on a capture that runs through the worker.
    void cancelCapture();

    QString engineDiagnostics() const { return worker_->engineDiagnostics(); }
    std::optional<QString> lastError() const { return lastError_; }
    const SourceHosts &sourceHosts() const { return sourceHosts_; }
    std::optional<CaptureHost> activeHost() const { return activeHost_; }

private:
    std::optional<CaptureHost> hostOf(const QString &source) const;
    QCoro::Task<std::optional<QByteArray>> captureThroughWorker(std::function<void(SensorCaptureStage)> onStage,
                                                                std::optional<QString> source);
    QCoro::Task<std::optional<QByteArray>> captureThroughPlugin(std::optional<QString> source);

    std::shared_ptr<TwainBridge> bridge_;
    std::shared_ptr<TwainWorkerClient> worker_;
    SourceHosts sourceHosts_;
    std::optional<QString> lastError_;
    std::optional<CaptureHost> activeHost_;
};

} // namespace orvik
