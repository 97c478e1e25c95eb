#pragma once

#include "domain/entities/usb_device.h"
#include "platform/process/process_runner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace orvik {

// The USB devices Windows reports as present, through PowerShell's Get-PnpDevice. Where there is no
// PowerShell (this build host) the list is empty.
class UsbDeviceProbe {
public:
    // A stuck Get-PnpDevice must not hold up the setup wizard.
    static constexpr auto kRunTimeout = std::chrono::seconds(15);

    UsbDeviceProbe();
    explicit UsbDeviceProbe(std::shared_ptr<ProcessRunner> runner);

    // Never fails: an empty list on any failure.
    QCoro::Task<QList<UsbDevice>> list();

    static const QStringList &jsonQuery();
    static const QStringList &idQuery();

private:
    QCoro::Task<QList<UsbDevice>> probe();
    // The run's standard output; none when it did not start, end in time or exit with 0.
    QCoro::Task<std::optional<QString>> output(QStringList arguments);

    std::shared_ptr<ProcessRunner> runner_;
};

// PowerShell's JSON of the devices (a bare object for one device); first per vendor and product id.
QList<UsbDevice> parseWindowsPnpJson(const QString &text);
// Instance ids one a line; first per vendor and product id, no friendly names.
QList<UsbDevice> parseWindowsPnpIds(const QStringList &lines);
// The current devices whose key the baseline lacks, in the current order.
QList<UsbDevice> newlyConnectedUsbDevices(const QList<UsbDevice> &baseline, const QList<UsbDevice> &current);

} // namespace orvik
