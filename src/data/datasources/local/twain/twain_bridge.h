#pragma once

#include "data/datasources/local/twain/sensor_capture.h"
#include "platform/twain/twain_plugin_channel.h"

#include <memory>

namespace orvik {

// The native TWAIN plug-in over its channel. Never throws: a missing plug-in or any failure gives false, an
// empty list or none.
class TwainBridge : public SensorCapture {
public:
    // Over the product's channel, which has no plug-in behind it.
    TwainBridge();
    explicit TwainBridge(std::shared_ptr<TwainPluginChannel> channel);

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<QStringList> listSources() override;
    QCoro::Task<QList<TwainSourceDetail>> listSourceDetails() override;
    QCoro::Task<bool> selectSource() override;
    QCoro::Task<std::optional<QByteArray>> capture(std::optional<QString> source) override;

private:
    // The method's result; none when the call failed.
    QCoro::Task<std::optional<QVariant>> call(QString method, QVariant arguments = {});
    // A boolean answer; no value, a failure or another kind of value is false.
    QCoro::Task<bool> callForBool(QString method);

    std::shared_ptr<TwainPluginChannel> channel_;
};

} // namespace orvik
