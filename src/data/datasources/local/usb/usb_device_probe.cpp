#include "data/datasources/local/usb/usb_device_probe.h"

#include "core/logging/app_logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

namespace orvik {

namespace {

const QString kUsbProbeTag = QStringLiteral("UsbProbe");
const QString kProgram = QStringLiteral("powershell");

const QRegularExpression &idPattern()
{
    static const QRegularExpression pattern(QStringLiteral("VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})"));
    return pattern;
}

// Adds the device of the instance id unless its key is already there.
void addFromInstanceId(const QString &instanceId, std::optional<QString> friendlyName, QSet<QString> &keys,
                       QList<UsbDevice> &out)
{
    const QRegularExpressionMatch m = idPattern().match(instanceId);
    if (!m.hasMatch())
        return;
    UsbDevice device{m.captured(1).toLower(), m.captured(2).toLower(), std::move(friendlyName)};
    const QString key = device.vendorId + QLatin1Char(':') + device.productId;
    if (keys.contains(key))
        return;
    keys.insert(key);
    out << device;
}

} // namespace

UsbDeviceProbe::UsbDeviceProbe() : UsbDeviceProbe(std::make_shared<QProcessRunner>())
{
}

UsbDeviceProbe::UsbDeviceProbe(std::shared_ptr<ProcessRunner> runner) : runner_(std::move(runner))
{
}

// The USB devices Get-PnpDevice finds present, piped into the given selection.
static QStringList pnpQuery(const char *selection)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
            QStringLiteral("Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB*' } | ")
                + QString::fromLatin1(selection)};
}

const QStringList &UsbDeviceProbe::jsonQuery()
{
    static const QStringList args = pnpQuery("Select-Object InstanceId, FriendlyName | ConvertTo-Json -Compress");
    return args;
}

const QStringList &UsbDeviceProbe::idQuery()
{
    static const QStringList args = pnpQuery("Select-Object -ExpandProperty InstanceId");
    return args;
}

QCoro::Task<QList<UsbDevice>> UsbDeviceProbe::list()
{
    try {
        auto probing = probe();
        co_return co_await std::move(probing);
    } catch (const std::exception &e) {
        AppLogger::warning(kUsbProbeTag, QStringLiteral("probe failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        AppLogger::warning(kUsbProbeTag, QStringLiteral("probe failed"));
    }
    co_return QList<UsbDevice>();
}

QCoro::Task<std::optional<QString>> UsbDeviceProbe::output(QStringList arguments)
{
    auto running = runner_->run(kProgram, std::move(arguments), kRunTimeout);
    const ProcessRun run = co_await std::move(running);
    if (run.timedOut)
        AppLogger::warning(kUsbProbeTag, QStringLiteral("Get-PnpDevice did not end within 15 s; killed"));
    if (!run.started || run.timedOut || run.exitCode != 0)
        co_return std::nullopt;
    co_return QString::fromLocal8Bit(run.standardOutput);
}

QCoro::Task<QList<UsbDevice>> UsbDeviceProbe::probe()
{
    auto first = output(jsonQuery());
    const std::optional<QString> json = co_await std::move(first);
    if (!json)
        co_return QList<UsbDevice>();
    QList<UsbDevice> devices = parseWindowsPnpJson(*json);
    if (!devices.isEmpty())
        co_return devices;
    auto second = output(idQuery());
    const std::optional<QString> ids = co_await std::move(second);
    if (!ids)
        co_return QList<UsbDevice>();
    co_return parseWindowsPnpIds(ids->split(QLatin1Char('\n')));
}

QList<UsbDevice> parseWindowsPnpJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    QJsonArray elements;
    if (doc.isArray())
        elements = doc.array();
    else
        elements.append(doc.object());
    QList<UsbDevice> out;
    QSet<QString> keys;
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QJsonValue nameValue = object.value(QStringLiteral("FriendlyName"));
        std::optional<QString> name;
        if (nameValue.isString() && !nameValue.toString().trimmed().isEmpty())
            name = nameValue.toString().trimmed();
        addFromInstanceId(object.value(QStringLiteral("InstanceId")).toString(), std::move(name), keys, out);
    }
    return out;
}

QList<UsbDevice> parseWindowsPnpIds(const QStringList &lines)
{
    QList<UsbDevice> out;
    QSet<QString> keys;
    for (const QString &line : lines)
        addFromInstanceId(line, std::nullopt, keys, out);
    return out;
}

QList<UsbDevice> newlyConnectedUsbDevices(const QList<UsbDevice> &baseline, const QList<UsbDevice> &current)
{
    // UsbDevice compares by key only
    QList<UsbDevice> out;
    for (const UsbDevice &device : current) {
        if (!baseline.contains(device))
            out << device;
    }
    return out;
}

} // namespace orvik
