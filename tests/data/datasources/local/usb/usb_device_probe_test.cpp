#include "data/datasources/local/usb/usb_device_probe.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

UsbDevice usb(const char *vendor, const char *product, const char *name = nullptr)
{
    return {QString::fromLatin1(vendor), QString::fromLatin1(product),
            name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt};
}

// Names kept apart: UsbDevice compares by key only.
QStringList described(const QList<UsbDevice> &devices)
{
    QStringList out;
    for (const UsbDevice &d : devices)
        out << d.toString();
    return out;
}

// Canned PowerShell runs, one per call, in order.
class CannedRunner : public ProcessRunner {
public:
    QList<ProcessRun> runs;
    QList<QStringList> calls;
    QList<std::chrono::milliseconds> timeouts;

    QCoro::Task<ProcessRun> run(QString program, QStringList arguments, std::chrono::milliseconds timeout) override
    {
        calls << (QStringList{program} + arguments);
        timeouts << timeout;
        if (runs.isEmpty())
            throw std::runtime_error("unexpected run");
        co_return runs.takeFirst();
    }
};

ProcessRun ended(int exitCode, const QByteArray &output)
{
    ProcessRun run;
    run.started = true;
    run.exitCode = exitCode;
    run.standardOutput = output;
    return run;
}

} // namespace

TEST(UsbPnpParsing, JsonOfPowerShell)
{
    struct Case {
        const char *what;
        const char *json;
        QStringList devices;
    } cases[] = {
        {"a bare object is one device",
         R"({"InstanceId":"USB\\VID_0547&PID_2009\\5&2","FriendlyName":"VH Sensor"})",
         {QStringLiteral("UsbDevice(0547:2009 VH Sensor)")}},
        {"two instances of one sensor keep the first name",
         R"([{"InstanceId":"USB\\VID_1A2B&PID_00FF\\1","FriendlyName":"First"},{"InstanceId":"USB\\VID_1a2b&PID_00ff\\2","FriendlyName":"Second"}])",
         {QStringLiteral("UsbDevice(1a2b:00ff First)")}},
        {"a blank name is none",
         R"([{"InstanceId":"USB\\VID_0547&PID_2009","FriendlyName":"   "}])",
         {QStringLiteral("UsbDevice(0547:2009)")}},
        {"a missing name is none",
         R"([{"InstanceId":"USB\\VID_0547&PID_2009"}])",
         {QStringLiteral("UsbDevice(0547:2009)")}},
        {"lower-case prefixes do not match", R"([{"InstanceId":"usb\\vid_0547&pid_2009"}])", {}},
        {"no ids are skipped", R"([{"InstanceId":"USB\\ROOT_HUB30\\4&1"},{"FriendlyName":"x"},3,"text"])", {}},
        {"a name is trimmed",
         R"([{"InstanceId":"USB\\VID_0547&PID_2009","FriendlyName":"  Cam "}])",
         {QStringLiteral("UsbDevice(0547:2009 Cam)")}},
        {"not JSON", "Get-PnpDevice : not recognised", {}},
        {"empty output", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(described(parseWindowsPnpJson(QString::fromUtf8(c.json))), c.devices);
    }
}

TEST(UsbPnpParsing, InstanceIdLinesAndNewDevices)
{
    const QList<UsbDevice> devices = parseWindowsPnpIds(
        {QStringLiteral("USB\\VID_0547&PID_2009\\5&2\r"), QStringLiteral("usb\\vid_1111&pid_2222"),
         QStringLiteral("USB\\VID_0547&PID_2009\\other"), QString(), QStringLiteral("USB\\VID_ABCD&PID_12EF")});
    EXPECT_EQ(described(devices),
              (QStringList{QStringLiteral("UsbDevice(0547:2009)"), QStringLiteral("UsbDevice(abcd:12ef)")}));

    const QList<UsbDevice> current{usb("0547", "2009", "Renamed"), usb("abcd", "12ef")};
    EXPECT_EQ(described(newlyConnectedUsbDevices({}, current)), described(current));
    EXPECT_EQ(described(newlyConnectedUsbDevices({usb("0547", "2009", "Old name")}, current)),
              QStringList{QStringLiteral("UsbDevice(abcd:12ef)")});
}

TEST(UsbDeviceProbe, JsonFirstThenInstanceIds)
{
    auto runner = std::make_shared<CannedRunner>();
    UsbDeviceProbe probe(runner);
    runner->runs = {ended(0, R"({"InstanceId":"USB\\VID_0547&PID_2009\\5&2","FriendlyName":"Sensor"})")};
    EXPECT_EQ(described(test::run(probe.list())), QStringList{QStringLiteral("UsbDevice(0547:2009 Sensor)")});
    ASSERT_EQ(runner->calls.size(), 1);
    EXPECT_EQ(runner->calls[0],
              (QStringList{QStringLiteral("powershell"), QStringLiteral("-NoProfile"), QStringLiteral("-Command"),
                           QStringLiteral("Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB*' } "
                                          "| Select-Object InstanceId, FriendlyName | ConvertTo-Json -Compress")}));
    EXPECT_EQ(runner->timeouts[0], std::chrono::milliseconds(15000));

    runner->calls.clear();
    runner->runs = {ended(0, "garbled"), ended(0, "USB\\VID_0547&PID_2009\\5&2\r\nUSB\\VID_04B4&PID_8613\r\n")};
    EXPECT_EQ(described(test::run(probe.list())),
              (QStringList{QStringLiteral("UsbDevice(0547:2009)"), QStringLiteral("UsbDevice(04b4:8613)")}));
    ASSERT_EQ(runner->calls.size(), 2);
    EXPECT_EQ(runner->calls[1].last(),
              QStringLiteral("Get-PnpDevice -PresentOnly | Where-Object { $_.InstanceId -like 'USB*' } | Select-Object "
                             "-ExpandProperty InstanceId"));
}

TEST(UsbDeviceProbe, AnyFailureIsAnEmptyList)
{
    ProcessRun notStarted;
    notStarted.error = QStringLiteral("No such file");
    ProcessRun stuck;
    stuck.started = true;
    stuck.timedOut = true;
    const struct {
        const char *what;
        QList<ProcessRun> runs;
    } cases[] = {
        {"no PowerShell", {notStarted}},
        {"a non-zero exit", {ended(1, R"({"InstanceId":"USB\\VID_0547&PID_2009"})")}},
        {"a first run that never ends", {stuck}},
        {"a second run that fails", {ended(0, "[]"), ended(1, "USB\\VID_0547&PID_2009")}},
        {"a second run that never ends", {ended(0, "[]"), stuck}},
        {"a runner that throws", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto runner = std::make_shared<CannedRunner>();
        runner->runs = c.runs;
        EXPECT_TRUE(test::run(UsbDeviceProbe(runner).list()).isEmpty());
    }
}

TEST(UsbDeviceProbe, WithoutPowerShellOnThisPlatformTheListIsEmpty)
{
    EXPECT_TRUE(test::run(UsbDeviceProbe().list()).isEmpty());
}
