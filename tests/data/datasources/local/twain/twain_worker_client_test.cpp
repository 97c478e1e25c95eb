#include "data/datasources/local/twain/twain_worker_client.h"

#include "core/logging/app_logger.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

// A task started now whose outcome the test reads later, while it drives the clock.
template <class T>
struct Running {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> driver;
};

template <class T>
std::shared_ptr<Running<T>> start(QCoro::Task<T> task)
{
    auto r = std::make_shared<Running<T>>();
    auto body = [](QCoro::Task<T> t, std::shared_ptr<Running<T>> out) -> QCoro::Task<> {
        try {
            out->value.emplace(co_await std::move(t));
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    };
    r->driver = body(std::move(task), r);
    return r;
}

bool logged(const QString &text)
{
    for (const auto &line : AppLogger::recentLines())
        if (line.contains(text))
            return true;
    return false;
}

int loggedCount(const QString &text)
{
    int n = 0;
    for (const auto &line : AppLogger::recentLines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

const QString kHandshakeText =
    QStringLiteral("no ready handshake within 10s (antivirus scanning/blocking the exe is the common cause)");

// The client against the scripted stand-in worker, on a clock the test drives.
class TwainWorkerClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        qputenv("ORVIK_TWAIN_WORKER", ORVIK_TWAIN_FAKE_WORKER);
        qputenv("ORVIK_FAKE_WORKER_DIR", dir_.path().toUtf8());
        qunsetenv("ORVIK_TWAIN_SHOW_UI");
        client_ = std::make_unique<TwainWorkerClient>(std::make_shared<QProcessWorkerStarter>(), clock_);
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << AppLogger::recentLines().join(QLatin1Char('\n')).toStdString() << "\n";
        client_.reset();
        test::drainEvents();
        qunsetenv("ORVIK_TWAIN_WORKER");
        qunsetenv("ORVIK_FAKE_WORKER_DIR");
        qunsetenv("ORVIK_TWAIN_SHOW_UI");
    }

    void script(const QString &text, int startNumber = 0)
    {
        QFile f(dir_.filePath(startNumber ? QStringLiteral("script%1").arg(startNumber) : QStringLiteral("script")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QStringList commands() const
    {
        QFile f(dir_.filePath(QStringLiteral("commands.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int starts() const
    {
        QFile f(dir_.filePath(QStringLiteral("starts")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toInt() : 0;
    }
    bool waitForCommands(int n) { return test::waitUntil([&] { return commands().size() >= n; }, 10000); }
    template <class T>
    bool finish(const std::shared_ptr<Running<T>> &r)
    {
        return test::waitUntil([&] { return r->done; }, 10000);
    }
    // The capture folder named by a capture command line.
    static QString outFolder(const QString &command)
    {
        const auto m = QRegularExpression(QStringLiteral(R"("out":"([^"]+)/capture\.png")")).match(command);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(no out path)");
    }

    QTemporaryDir dir_;
    FakeClock clock_;
    std::unique_ptr<TwainWorkerClient> client_;
};

const QString kReady = QStringLiteral("print {\"event\":\"ready\",\"protocol\":1,\"arch\":\"x86\",\"dsm\":true}\n");

TEST_F(TwainWorkerClientTest, CaptureSendsItsKeysAndHandsBackTheImage)
{
    script(kReady + QStringLiteral("expect\n"
                                   "print {\"event\":\"state\",\"state\":\"opening\"}\n"
                                   "print {\"event\":\"state\",\"state\":\"info\",\"detail\":\"caps set\"}\n"
                                   "print {\"event\":\"state\",\"state\":\"dialog\",\"detail\":\"1,2 3x4\"}\n"
                                   "print {\"event\":\"state\",\"state\":\"transferring\"}\n"
                                   "writefile PNGBYTES\n"
                                   "reply {\"event\":\"captured\",\"id\":{id},\"width\":1500,\"height\":1000,\"bitDepth\":16}\n"
                                   "expect\n"
                                   "reply {\"event\":\"captured\",\"id\":{id},\"width\":1,\"height\":1,\"bitDepth\":8}\n"
                                   "hang\n"));
    QStringList stages;
    auto first = start(client_->capture([&](const QString &s) { stages << s; }, QString()));
    ASSERT_TRUE(finish(first));
    ASSERT_FALSE(first->error);
    ASSERT_TRUE(first->value && *first->value);
    EXPECT_EQ((*first->value)->bytes, QByteArray("PNGBYTES"));
    EXPECT_EQ((*first->value)->width, 1500);
    EXPECT_EQ((*first->value)->bitDepth, 16);
    EXPECT_EQ(stages, (QStringList{QStringLiteral("opening"), QStringLiteral("dialog"), QStringLiteral("transferring")}));
    EXPECT_TRUE(logged(QStringLiteral("info: caps set")));
    EXPECT_TRUE(logged(QStringLiteral("stage: dialog")));
    ASSERT_EQ(commands().size(), 1);
    EXPECT_TRUE(outFolder(commands()[0]).contains(QStringLiteral("/orvik_twain_")));
    EXPECT_FALSE(QFileInfo::exists(outFolder(commands()[0])));

    // the second capture names its source and hides the source's dialog; the file the event names is missing
    qputenv("ORVIK_TWAIN_SHOW_UI", "0");
    auto second = start(client_->capture({}, QStringLiteral("Sensor é")));
    ASSERT_TRUE(finish(second));
    EXPECT_FALSE(*second->value);
    EXPECT_EQ(client_->lastError(), QStringLiteral("write_failed"));

    const auto sent = commands();
    ASSERT_EQ(sent.size(), 2);
    const QRegularExpression firstLine(
        QStringLiteral(R"re(^\{"cmd":"capture","id":1,"out":"(.*)","timeoutMs":180000,"showUi":1\}$)re"));
    const auto m = firstLine.match(sent[0]);
    ASSERT_TRUE(m.hasMatch()) << sent[0].toStdString();
    EXPECT_TRUE(m.captured(1).endsWith(QStringLiteral("/capture.png")));
    EXPECT_TRUE(m.captured(1).contains(QStringLiteral("orvik_twain_")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    R"re(^\{"cmd":"capture","id":2,"source":"Sensor é","out":"[^"]+","timeoutMs":180000,"showUi":0\}$)re"))
                    .match(sent[1])
                    .hasMatch())
        << sent[1].toStdString();
}

TEST_F(TwainWorkerClientTest, NoiseBeforeReadyIsLoggedUpToFiveLinesAProcess)
{
    QString noisy;
    for (int i = 1; i <= 6; ++i)
        noisy += QStringLiteral("print noise line %1 %2\n").arg(i).arg(QString(i == 1 ? 200 : 1, QLatin1Char('x')));
    script(noisy + QStringLiteral("print {\"event\":\"state\",\"state\":3}\n") + kReady +
           QStringLiteral("expect\nreply {\"event\":\"sources\",\"id\":{id},\"sources\":[\"A\"],\"details\":[]}\nhang\n"));
    auto names = start(client_->listSources());
    ASSERT_TRUE(finish(names));
    EXPECT_EQ(*names->value, QStringList{QStringLiteral("A")});
    EXPECT_EQ(loggedCount(QStringLiteral("stdout noise (ignored): ")), 5);
    const QString cut = QStringLiteral("stdout noise (ignored): noise line 1 ") + QString(160 - 13, QLatin1Char('x')) +
                        QStringLiteral("\u2026");
    EXPECT_TRUE(logged(cut));
    EXPECT_FALSE(logged(QStringLiteral("noise line 6")));
    EXPECT_FALSE(logged(QStringLiteral("\"state\":3")));
}

TEST_F(TwainWorkerClientTest, RequestIdsRunOnAcrossWorkersAndLateRepliesAreDropped)
{
    // the first worker answers its list late, after the request timed out, then exits
    script(kReady + QStringLiteral("expect\nexpect\nreply {\"event\":\"sources\",\"id\":1,\"sources\":[\"Late\"],\"details\":[]}\n"
                                   "reply {\"event\":\"sources\",\"id\":{id},\"sources\":[\"Second\"],\"details\":[]}\nexit 0\n"),
           1);
    script(kReady + QStringLiteral("expect\nreply {\"event\":\"sources\",\"id\":{id},\"sources\":[\"Third\"],\"details\":[]}\nhang\n"),
           2);
    auto first = start(client_->listSources());
    ASSERT_TRUE(waitForCommands(1));
    clock_.advance(15s);
    ASSERT_TRUE(finish(first));
    EXPECT_TRUE(first->value->isEmpty());
    // a time-out of a list does not kill the worker
    auto second = start(client_->listSources());
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(*second->value, QStringList{QStringLiteral("Second")});
    ASSERT_TRUE(test::waitUntil([] { return logged(QStringLiteral("worker session ended (stdout closed)")); }, 10000));
    auto third = start(client_->listSources());
    ASSERT_TRUE(finish(third));
    EXPECT_EQ(*third->value, QStringList{QStringLiteral("Third")});
    EXPECT_EQ(commands(), (QStringList{QStringLiteral(R"({"cmd":"list","id":1})"), QStringLiteral(R"({"cmd":"list","id":2})"),
                                       QStringLiteral(R"({"cmd":"list","id":3})")}));
    EXPECT_EQ(starts(), 2);
}

TEST_F(TwainWorkerClientTest, RequestsDuringTheHandshakeShareOneWorker)
{
    script(QStringLiteral("sleep 300\n") + kReady +
           QStringLiteral("expect\nreply {\"event\":\"selected\",\"id\":{id},\"ok\":true,\"shown\":true}\n"
                          "expect\nreply {\"event\":\"sources\",\"id\":{id},\"sources\":[\"A\"],\"details\":[]}\nhang\n"));
    auto names = start(client_->listSources());
    auto pick = start(client_->selectSource());
    ASSERT_TRUE(finish(names));
    ASSERT_TRUE(finish(pick));
    EXPECT_EQ(*names->value, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(pick->value->picked);
    EXPECT_TRUE(pick->value->shown);
    EXPECT_EQ(starts(), 1);
    // the request made during the handshake went out at once, the one that started the worker after ready
    EXPECT_EQ(commands(), (QStringList{QStringLiteral(R"({"cmd":"select","id":1})"), QStringLiteral(R"({"cmd":"list","id":2})")}));
}

TEST_F(TwainWorkerClientTest, AWorkerWithoutReadyIsKilledAfterTenSeconds)
{
    script(QStringLiteral("hang\n"));
    auto names = start(client_->listSources());
    ASSERT_TRUE(test::waitUntil([&] { return starts() == 1; }, 10000));
    test::drainEvents();
    clock_.advance(9999ms);
    test::drainEvents();
    EXPECT_FALSE(names->done);
    clock_.advance(1ms);
    ASSERT_TRUE(finish(names));
    EXPECT_TRUE(names->value->isEmpty());
    EXPECT_EQ(client_->engineDiagnostics(), QStringLiteral("engine: ") + QString::fromUtf8(ORVIK_TWAIN_FAKE_WORKER) +
                                                QStringLiteral(" (present: yes) \u2014 ") + kHandshakeText);
    EXPECT_TRUE(logged(QStringLiteral("worker session ended (gone)")));
    EXPECT_TRUE(commands().isEmpty() || commands() == QStringList{QStringLiteral(R"({"cmd":"list","id":1})")});
}

TEST_F(TwainWorkerClientTest, NoProgramMeansUnavailableAndNothingStarted)
{
    qputenv("ORVIK_TWAIN_WORKER", dir_.filePath(QStringLiteral("missing.exe")).toUtf8());
    EXPECT_FALSE(client_->isSupported());
    EXPECT_TRUE(test::run(client_->listSources()).isEmpty());
    const auto picked = test::run(client_->selectSource());
    EXPECT_FALSE(picked.picked || picked.shown);
    EXPECT_FALSE(test::run(client_->capture({}, QString())));
    EXPECT_EQ(client_->lastError(), QStringLiteral("worker_unavailable"));
    EXPECT_EQ(starts(), 0);
    EXPECT_TRUE(client_->engineDiagnostics().endsWith(QStringLiteral("missing.exe (present: NO)")));
    // an empty override falls back to the folder of the program
    qputenv("ORVIK_TWAIN_WORKER", "");
    EXPECT_TRUE(client_->workerExePath().endsWith(QStringLiteral("orvik_twain_worker.exe")));
}

TEST_F(TwainWorkerClientTest, AWorkerThatExitsMidCaptureIsRetriedOnceThreeSecondsLater)
{
    script(kReady + QStringLiteral("expect\nexit 3\n"));
    auto capture = start(client_->capture({}, QString()));
    ASSERT_TRUE(waitForCommands(1));
    ASSERT_TRUE(test::waitUntil([] { return logged(QStringLiteral("capture failed with worker_gone, retrying once")); }, 10000));
    EXPECT_EQ(starts(), 1);
    clock_.advance(3s);
    ASSERT_TRUE(finish(capture));
    EXPECT_FALSE(*capture->value);
    EXPECT_EQ(client_->lastError(), QStringLiteral("worker_gone"));
    EXPECT_EQ(starts(), 2);
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("\"id\":1,")));
    EXPECT_TRUE(sent[1].contains(QStringLiteral("\"id\":2,")));
    EXPECT_EQ(sent[0].mid(sent[0].indexOf(QStringLiteral("\"out\""))), sent[1].mid(sent[1].indexOf(QStringLiteral("\"out\""))));
    EXPECT_FALSE(QFileInfo::exists(outFolder(sent[0])));
}

TEST_F(TwainWorkerClientTest, ACrashMakesTheNextCaptureAskForNativeTransfer)
{
    script(kReady + QStringLiteral("expect\nreply {\"event\":\"error\",\"id\":{id},\"code\":\"crash\",\"message\":\"exception 0xC0000005 during transferring\"}\nexit 5\n"),
           1);
    script(kReady + QStringLiteral("expect\nwritefile P\nreply {\"event\":\"captured\",\"id\":{id},\"width\":1,\"height\":1,\"bitDepth\":8}\n"
                                   "expect\nwritefile P\nreply {\"event\":\"captured\",\"id\":{id},\"width\":1,\"height\":1,\"bitDepth\":8}\nhang\n"),
           2);
    EXPECT_FALSE(test::run(client_->capture({}, QString())));
    EXPECT_EQ(client_->lastError(), QStringLiteral("crash"));
    EXPECT_TRUE(client_->engineDiagnostics().endsWith(
        QStringLiteral(" (present: yes) \u2014 last crash: exception 0xC0000005 during transferring \u2014 next capture: native transfer")));
    EXPECT_TRUE(logged(QStringLiteral("broker crashed: exception 0xC0000005 during transferring")));
    ASSERT_TRUE(test::waitUntil([] { return logged(QStringLiteral("worker session ended")); }, 10000));

    EXPECT_TRUE(test::run(client_->capture({}, QString())));
    EXPECT_TRUE(logged(QStringLiteral("capture: using native transfer (after a crash)")));
    EXPECT_TRUE(test::run(client_->capture({}, QString())));
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_FALSE(sent[0].contains(QStringLiteral("xfer")));
    EXPECT_TRUE(sent[1].endsWith(QStringLiteral(",\"showUi\":1,\"xfer\":\"native\"}")));
    EXPECT_FALSE(sent[2].contains(QStringLiteral("xfer")));
    // the crash stays in the diagnostics, the native transfer does not
    EXPECT_TRUE(client_->engineDiagnostics().endsWith(QStringLiteral("last crash: exception 0xC0000005 during transferring")));
}

TEST_F(TwainWorkerClientTest, ASilentCaptureIsCancelledAt195sAndKilledAt225s)
{
    script(kReady + QStringLiteral("hang\n"));
    auto capture = start(client_->capture({}, QString()));
    ASSERT_TRUE(waitForCommands(1));
    clock_.advance(194s);
    test::drainEvents();
    EXPECT_EQ(commands().size(), 1);
    clock_.advance(1s);
    ASSERT_TRUE(waitForCommands(2));
    EXPECT_EQ(commands()[1], QStringLiteral(R"({"cmd":"cancel"})"));
    clock_.advance(29s);
    test::drainEvents();
    EXPECT_FALSE(capture->done);
    clock_.advance(1s);
    ASSERT_TRUE(finish(capture));
    EXPECT_FALSE(*capture->value);
    EXPECT_EQ(client_->lastError(), QStringLiteral("timeout"));
    EXPECT_TRUE(logged(QStringLiteral("worker session ended (gone)")));
}

TEST_F(TwainWorkerClientTest, WhileACaptureRunsASecondIsBusyAndListingAnswersTheLastList)
{
    script(kReady + QStringLiteral("expect\nreply {\"event\":\"sources\",\"id\":{id},\"sources\":[\"A\",\"B\"],\"details\":[{\"name\":\"A\",\"version\":\"1.0\",\"manufacturer\":\"M\"},{\"name\":\"\"}]}\n"
                                   "expect\nhang\n"));
    EXPECT_EQ(test::run(client_->listSources()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(client_->lastDetails(), (QList<TwainSourceDetail>{{QStringLiteral("A"), QStringLiteral("1.0"), QStringLiteral("M")}}));
    auto capture = start(client_->capture({}, QString()));
    ASSERT_TRUE(waitForCommands(2));
    EXPECT_FALSE(test::run(client_->capture({}, QString())));
    EXPECT_EQ(client_->lastError(), QStringLiteral("busy"));
    EXPECT_EQ(test::run(client_->listSources()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(commands().size(), 2);
    client_->cancelCapture();
    ASSERT_TRUE(waitForCommands(3));
    EXPECT_EQ(commands()[2], QStringLiteral(R"({"cmd":"cancel"})"));
}

TEST_F(TwainWorkerClientTest, AMalformedCapturedEventFailsTheCaptureAndCleansUp)
{
    script(kReady + QStringLiteral("expect\nreply {\"event\":\"captured\",\"id\":{id},\"path\":5}\nhang\n"));
    auto capture = start(client_->capture({}, QString()));
    ASSERT_TRUE(finish(capture));
    EXPECT_TRUE(capture->error);
    EXPECT_EQ(client_->lastError(), std::nullopt);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(outFolder(commands()[0])));
    // the client is free again
    auto next = start(client_->capture({}, QString()));
    ASSERT_TRUE(waitForCommands(2));
}

// The native worker build against its in-process fake manager.
class TwainNativeWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        qputenv("ORVIK_TWAIN_WORKER", ORVIK_TWAIN_NATIVE_WORKER);
    }
    void TearDown() override
    {
        qunsetenv("ORVIK_TWAIN_WORKER");
        qunsetenv("ORVIK_FAKE_DSM_SCENARIO");
    }
    void scenario(const QString &text)
    {
        const auto path = dir_.filePath(QStringLiteral("scenario.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        qputenv("ORVIK_FAKE_DSM_SCENARIO", path.toUtf8());
    }
    QTemporaryDir dir_;
};

TEST_F(TwainNativeWorkerTest, ListsAndSelectsThroughTheWorker)
{
    scenario(QStringLiteral("source Capteur \\xE9|3|2|x64|Acme\nsource Plain|1|0||\n"));
    TwainWorkerClient client;
    EXPECT_EQ(test::run(client.listSources()), (QStringList{QStringLiteral("Capteur é"), QStringLiteral("Plain")}));
    EXPECT_EQ(client.lastDetails(),
              (QList<TwainSourceDetail>{{QStringLiteral("Capteur é"), QStringLiteral("3.2 (x64)"), QStringLiteral("Acme")},
                                        {QStringLiteral("Plain"), QStringLiteral("1.0"), QString()}}));
    const auto picked = test::run(client.selectSource());
    EXPECT_TRUE(picked.picked);
    EXPECT_TRUE(picked.shown);
    // the manager is read anew for every command
    scenario(QStringLiteral("userselect cancel\n"));
    const auto cancelled = test::run(client.selectSource());
    EXPECT_FALSE(cancelled.picked);
    EXPECT_TRUE(cancelled.shown);
    scenario(QStringLiteral("opendsm fail\n"));
    const auto failed = test::run(client.selectSource());
    EXPECT_FALSE(failed.picked || failed.shown);
    EXPECT_EQ(client.engineDiagnostics(),
              QStringLiteral("engine: ") + QString::fromUtf8(ORVIK_TWAIN_NATIVE_WORKER) + QStringLiteral(" (present: yes)"));
}

} // namespace
