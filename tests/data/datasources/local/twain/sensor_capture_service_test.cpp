#include "data/datasources/local/twain/sensor_capture_service.h"

#include "core/logging/app_logger.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvik;

namespace {

const QByteArray kCannedPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

// The plug-in as a test wants it: canned answers per method; a method without one is missing.
class FakePluginChannel : public TwainPluginChannel {
public:
    QHash<QString, QVariant> answers;
    QStringList calls;
    QList<QVariant> arguments;
    QString throwing; // a method whose call fails with a platform error

    QCoro::Task<QVariant> invoke(QString method, QVariant args) override
    {
        calls << method;
        arguments << args;
        if (method == throwing)
            throw std::runtime_error("platform error");
        if (!answers.contains(method))
            throw MissingPluginException(QStringLiteral("missing"));
        co_return answers.value(method);
    }
};

QVariantMap sourceDetail(const char *name, const char *version, const char *maker)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)},
            {QStringLiteral("version"), QString::fromUtf8(version)},
            {QStringLiteral("manufacturer"), QString::fromUtf8(maker)}};
}

const QString kReady = QStringLiteral("print {\"event\":\"ready\",\"protocol\":1,\"arch\":\"x86\",\"dsm\":true}\n");

QString sourcesReply(const QString &sourcesJson, const QString &detailsJson = QStringLiteral("[]"))
{
    return QStringLiteral("expect\nreply {\"event\":\"sources\",\"id\":{id},\"sources\":%1,\"details\":%2}\n")
        .arg(sourcesJson, detailsJson);
}

class SensorCaptureServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        qputenv("ORVIK_FAKE_WORKER_DIR", dir_.path().toUtf8());
        qunsetenv("ORVIK_TWAIN_SHOW_UI");
        withWorker(true);
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << AppLogger::recentLines().join(QLatin1Char('\n')).toStdString() << "\n";
        service_.reset();
        worker_.reset();
        test::drainEvents();
        qunsetenv("ORVIK_TWAIN_WORKER");
        qunsetenv("ORVIK_FAKE_WORKER_DIR");
    }

    void withWorker(bool present)
    {
        qputenv("ORVIK_TWAIN_WORKER",
                present ? QByteArray(ORVIK_TWAIN_FAKE_WORKER)
                        : dir_.filePath(QStringLiteral("no_such_worker.exe")).toUtf8());
        worker_ = std::make_shared<TwainWorkerClient>(std::make_shared<QProcessWorkerStarter>(), clock_);
        bridge_ = std::make_shared<TwainBridge>(channel_);
        service_ = std::make_unique<SensorCaptureService>(bridge_, worker_);
    }
    void script(const QString &text)
    {
        QFile f(dir_.filePath(QStringLiteral("script")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((kReady + text + QStringLiteral("hang\n")).toUtf8());
    }
    QStringList workerCommands() const
    {
        QFile f(dir_.filePath(QStringLiteral("commands.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int pluginCalls(const char *method) const
    {
        return static_cast<int>(channel_->calls.count(QString::fromLatin1(method)));
    }

    QTemporaryDir dir_;
    FakeClock clock_;
    std::shared_ptr<FakePluginChannel> channel_ = std::make_shared<FakePluginChannel>();
    std::shared_ptr<TwainWorkerClient> worker_;
    std::shared_ptr<TwainBridge> bridge_;
    std::unique_ptr<SensorCaptureService> service_;
};

} // namespace

TEST(TwainBridge, WithoutThePlugInEveryCallYieldsNothing)
{
    TwainBridge bridge; // the product's own channel: no plug-in
    EXPECT_FALSE(test::run(bridge.isAvailable()));
    EXPECT_TRUE(test::run(bridge.listSources()).isEmpty());
    EXPECT_TRUE(test::run(bridge.listSourceDetails()).isEmpty());
    EXPECT_FALSE(test::run(bridge.selectSource()));
    EXPECT_FALSE(test::run(bridge.capture(QStringLiteral("Any"))));
    EXPECT_FALSE(test::run(bridge.capture(std::nullopt)));
}

TEST(TwainBridge, ReadsThePlugInsAnswers)
{
    auto channel = std::make_shared<FakePluginChannel>();
    TwainBridge bridge(channel);
    channel->answers.insert(QStringLiteral("isAvailable"), QVariant()); // no value counts as false
    EXPECT_FALSE(test::run(bridge.isAvailable()));
    channel->answers.insert(QStringLiteral("isAvailable"), true);
    EXPECT_TRUE(test::run(bridge.isAvailable()));

    channel->answers.insert(QStringLiteral("listSources"), QVariantList{QStringLiteral("A"), QStringLiteral(" B ")});
    EXPECT_EQ(test::run(bridge.listSources()), (QStringList{QStringLiteral("A"), QStringLiteral(" B ")}));

    channel->answers.insert(QStringLiteral("listSourceDetails"),
                            QVariantList{sourceDetail("A", "1.0", "Acme"), QStringLiteral("not a map"), sourceDetail("", "2", "X"),
                                         QVariantMap{{QStringLiteral("name"), QStringLiteral("C")}}});
    EXPECT_EQ(test::run(bridge.listSourceDetails()),
              (QList<TwainSourceDetail>{{QStringLiteral("A"), QStringLiteral("1.0"), QStringLiteral("Acme")},
                                        {QStringLiteral("C"), QString(), QString()}}));
    // a detail whose name is no text fails the whole answer
    channel->answers.insert(QStringLiteral("listSourceDetails"),
                            QVariantList{sourceDetail("A", "1.0", "Acme"), QVariantMap{{QStringLiteral("name"), true}}});
    EXPECT_TRUE(test::run(bridge.listSourceDetails()).isEmpty());

    channel->answers.insert(QStringLiteral("capture"), kCannedPng);
    EXPECT_EQ(test::run(bridge.capture(QStringLiteral("A"))), kCannedPng);
    EXPECT_EQ(channel->arguments.last(), QVariant(QVariantMap{{QStringLiteral("source"), QStringLiteral("A")}}));
    EXPECT_EQ(test::run(bridge.capture(std::nullopt)), kCannedPng);
    EXPECT_FALSE(channel->arguments.last().isValid()); // no name: no arguments

    channel->throwing = QStringLiteral("selectSource");
    EXPECT_FALSE(test::run(bridge.selectSource()));
}

TEST_F(SensorCaptureServiceTest, WithNeitherPathNothingIsAvailable)
{
    withWorker(false);
    EXPECT_FALSE(test::run(service_->isAvailable()));
    EXPECT_TRUE(test::run(service_->listSources()).isEmpty());
    EXPECT_FALSE(test::run(service_->captureWithProgress({}, QStringLiteral("Sensor"))));
    EXPECT_EQ(service_->lastError(), QStringLiteral("no_image"));
    EXPECT_FALSE(service_->activeHost());
}

TEST_F(SensorCaptureServiceTest, ANameBothPathsOfferGoesToThePlugIn)
{
    channel_->answers.insert(QStringLiteral("listSources"), QVariantList{QStringLiteral("Shared"), QStringLiteral("  ")});
    channel_->answers.insert(QStringLiteral("capture"), kCannedPng);
    script(sourcesReply(QStringLiteral("[\"Shared\",\"Only worker\"]")));
    EXPECT_EQ(test::run(service_->listSources()), (QStringList{QStringLiteral("Shared"), QStringLiteral("Only worker")}));
    EXPECT_EQ(service_->sourceHosts(),
              (SensorCaptureService::SourceHosts{{QStringLiteral("Shared"), CaptureHost::inProc},
                                                 {QStringLiteral("Only worker"), CaptureHost::worker}}));
    QList<SensorCaptureStage> stages;
    EXPECT_EQ(
        test::run(service_->captureWithProgress([&](SensorCaptureStage s) { stages << s; }, QStringLiteral("Shared"))),
        kCannedPng);
    EXPECT_TRUE(stages.isEmpty()); // the plug-in reports no stages
    EXPECT_FALSE(service_->lastError());
    EXPECT_EQ(workerCommands().size(), 1); // the list only
}

TEST_F(SensorCaptureServiceTest, AnUnknownNameListsFirstAndTheWorkerStagesAreMapped)
{
    script(sourcesReply(QStringLiteral("[\"Sensor\"]"),
                        QStringLiteral("[{\"name\":\"Sensor\",\"version\":\"2.1\",\"manufacturer\":\"Acme\"}]"))
           + QStringLiteral("expect\n"
                            "print {\"event\":\"state\",\"state\":\"opening\"}\n"
                            "print {\"event\":\"state\",\"state\":\"info\",\"detail\":\"caps\"}\n"
                            "print {\"event\":\"state\",\"state\":\"waiting\"}\n"
                            "print {\"event\":\"state\",\"state\":\"dialog\"}\n"
                            "print {\"event\":\"state\",\"state\":\"warming up\"}\n"
                            "print {\"event\":\"state\",\"state\":\"transferring\"}\n"
                            "writefile PNGBYTES\n"
                            "reply {\"event\":\"captured\",\"id\":{id},\"width\":2,\"height\":2,\"bitDepth\":16}\n"));
    QList<SensorCaptureStage> stages;
    const auto bytes =
        test::run(service_->captureWithProgress([&](SensorCaptureStage s) { stages << s; }, QStringLiteral("Sensor")));
    EXPECT_EQ(bytes, QByteArray("PNGBYTES"));
    EXPECT_EQ(stages,
              (QList<SensorCaptureStage>{SensorCaptureStage::opening, SensorCaptureStage::waiting,
                                         SensorCaptureStage::vendorWindow, SensorCaptureStage::waiting,
                                         SensorCaptureStage::transferring}));
    const QStringList sent = workerCommands();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("\"cmd\":\"list\"")));
    EXPECT_TRUE(sent[1].contains(QStringLiteral("\"source\":\"Sensor\"")));
    EXPECT_EQ(pluginCalls("capture"), 0);
    EXPECT_FALSE(service_->activeHost());

    // the worker's details of that list come first, one per name
    channel_->answers.insert(QStringLiteral("listSourceDetails"),
                             QVariantList{sourceDetail("Sensor", "9", "Other"), sourceDetail("Plug", "1", "P")});
    EXPECT_EQ(test::run(service_->listSourceDetails()),
              (QList<TwainSourceDetail>{{QStringLiteral("Sensor"), QStringLiteral("2.1"), QStringLiteral("Acme")},
                                        {QStringLiteral("Plug"), QStringLiteral("1"), QStringLiteral("P")}}));
}

TEST_F(SensorCaptureServiceTest, WithoutThePlugInACaptureWithoutANameGoesToTheWorker)
{
    script(QStringLiteral("expect\nwritefile DEFAULT\nreply "
                          "{\"event\":\"captured\",\"id\":{id},\"width\":1,\"height\":1,\"bitDepth\":8}\n")
           + sourcesReply(QStringLiteral("[\"Sensor\"]"))
           + QStringLiteral(
               "expect\nreply {\"event\":\"error\",\"id\":{id},\"code\":\"source_not_found\",\"message\":\"Gone\"}\n"));
    EXPECT_EQ(test::run(service_->captureWithProgress({}, std::nullopt)), QByteArray("DEFAULT"));
    ASSERT_EQ(workerCommands().size(), 1);
    EXPECT_FALSE(workerCommands()[0].contains(QStringLiteral("\"source\""))); // the manager's default
    // a name neither path lists goes there too, after a list, and the worker's code is kept
    EXPECT_FALSE(test::run(service_->captureWithProgress({}, QStringLiteral("Gone"))));
    EXPECT_EQ(service_->lastError(), QStringLiteral("source_not_found"));
    EXPECT_EQ(pluginCalls("capture"), 0);
}

TEST_F(SensorCaptureServiceTest, WithThePlugInACaptureWithoutANameGoesToThePlugIn)
{
    channel_->answers.insert(QStringLiteral("isAvailable"), true);
    channel_->answers.insert(QStringLiteral("capture"), QVariant());
    script(QString());
    EXPECT_FALSE(test::run(service_->captureWithProgress({}, std::nullopt)));
    EXPECT_EQ(service_->lastError(), QStringLiteral("no_image"));
    EXPECT_TRUE(workerCommands().isEmpty());
}

TEST_F(SensorCaptureServiceTest, SelectionAsksThePlugInOnlyWhenTheWorkerShowedNothing)
{
    channel_->answers.insert(QStringLiteral("selectSource"), true);
    script(QStringLiteral("expect\nreply {\"event\":\"selected\",\"id\":{id},\"ok\":false,\"shown\":true}\n"
                          "expect\nreply {\"event\":\"selected\",\"id\":{id},\"ok\":true,\"shown\":true}\n"
                          "expect\nreply {\"event\":\"selected\",\"id\":{id},\"ok\":false,\"shown\":false}\n"));
    EXPECT_FALSE(test::run(service_->selectSource())); // closed without a choice
    EXPECT_EQ(pluginCalls("selectSource"), 0);
    EXPECT_TRUE(test::run(service_->selectSource()));
    EXPECT_EQ(pluginCalls("selectSource"), 0);
    EXPECT_TRUE(test::run(service_->selectSource())); // could not be shown: the plug-in's chooser
    EXPECT_EQ(pluginCalls("selectSource"), 1);
}

TEST_F(SensorCaptureServiceTest, DetailsBeforeAnyWorkerListAreThePlugInsOnly)
{
    script(QString());
    channel_->answers.insert(QStringLiteral("listSourceDetails"), QVariantList{sourceDetail("Plug", "1", "P")});
    EXPECT_EQ(test::run(service_->listSourceDetails()),
              (QList<TwainSourceDetail>{{QStringLiteral("Plug"), QStringLiteral("1"), QStringLiteral("P")}}));
    EXPECT_TRUE(workerCommands().isEmpty());
}

TEST_F(SensorCaptureServiceTest, CancelActsOnlyOnAWorkerCapture)
{
    // during a plug-in capture, and with nothing running, cancel sends nothing to the worker
    channel_->answers.insert(QStringLiteral("listSources"), QVariantList{QStringLiteral("Plug")});
    script(sourcesReply(QStringLiteral("[\"Sensor\"]"))
           + QStringLiteral("expect\nprint {\"event\":\"state\",\"state\":\"waiting\"}\nexpect\n"
                            "print {\"event\":\"error\",\"id\":2,\"code\":\"cancelled\",\"message\":\"by user\"}\n"));
    service_->cancelCapture();
    test::run(service_->listSources());
    bool waiting = false;
    QCoro::Task<std::optional<QByteArray>> capturing = service_->captureWithProgress(
        [&](SensorCaptureStage s) { waiting = s == SensorCaptureStage::waiting; }, QStringLiteral("Sensor"));
    ASSERT_TRUE(test::waitUntil([&] { return waiting; }, 10000));
    EXPECT_EQ(service_->activeHost(), CaptureHost::worker);
    service_->cancelCapture();
    EXPECT_FALSE(test::run(std::move(capturing)));
    EXPECT_EQ(service_->lastError(), QStringLiteral("cancelled"));
    const QStringList sent = workerCommands();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[2].contains(QStringLiteral("\"cmd\":\"cancel\"")));
    EXPECT_FALSE(service_->activeHost());
}

TEST(SensorCaptureTexts, EnumerationsReadAsTheirTypeAndName)
{
    EXPECT_EQ(captureHostName(CaptureHost::inProc), QStringLiteral("CaptureHost.inProc"));
    EXPECT_EQ(captureHostName(CaptureHost::worker), QStringLiteral("CaptureHost.worker"));
    EXPECT_EQ(sensorCaptureStageName(SensorCaptureStage::vendorWindow), QStringLiteral("SensorCaptureStage.vendorWindow"));
    EXPECT_EQ(sensorCaptureStageName(SensorCaptureStage::opening), QStringLiteral("SensorCaptureStage.opening"));
}
