// The cross-built worker under Wine, against our fake data source manager DLL, driven by the client.
#include "data/datasources/local/twain/twain_worker_client.h"

#include "data/datasources/local/twain/sensor_capture_service.h"
#include "data/datasources/local/twain/twain_bridge.h"
#include "platform/twain/twain_plugin_channel.h"

#include "core/logging/app_logger.h"
#include "fake_dsm/fake_dsm_layout.h"
#include "support/test_env.h"
#include "twain_worker/fake_images.h"

#include <QElapsedTimer>
#include <QImage>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct WineSetup {
    QString loader;
    QString arch;
    QString build;
    QString prefix;
    QString skipReason;
};

WineSetup &wine()
{
    static WineSetup setup;
    return setup;
}

// Paths as Wine names them: the Z: drive maps the Unix root.
QString toWine(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}
QString fromWine(const QString &path)
{
    QString p = path;
    if (p.startsWith(QStringLiteral("Z:"), Qt::CaseInsensitive))
        p = p.mid(2);
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

class WineStarter final : public QProcessWorkerStarter {
public:
    WineStarter() : QProcessWorkerStarter(wine().loader, {}) { }
    QString toWorkerPath(const QString &path) const override { return toWine(path); }
    QString fromWorkerPath(const QString &path) const override { return fromWine(path); }
};

// One prefix for the suite, made once; its wineserver stays up until the end, under an Xvfb of our own.
class WineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString root = QString::fromUtf8(ORVIK_TWAIN_WINE_ROOT);
        if (QFile::exists(root + QStringLiteral("/skip.txt"))) {
            QFile f(root + QStringLiteral("/skip.txt"));
            f.open(QIODevice::ReadOnly);
            wine().skipReason = QString::fromUtf8(f.readAll()).trimmed();
            return;
        }
        QFile env(root + QStringLiteral("/wine.env"));
        ASSERT_TRUE(env.open(QIODevice::ReadOnly)) << "the cross build did not run: no " << env.fileName().toStdString();
        for (const auto &line : QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const auto eq = line.indexOf(QLatin1Char('='));
            const auto key = line.left(eq), value = line.mid(eq + 1);
            if (key == QLatin1String("LOADER"))
                wine().loader = value;
            else if (key == QLatin1String("ARCH"))
                wine().arch = value;
            else if (key == QLatin1String("BUILD"))
                wine().build = value;
        }
        wine().prefix = root + QStringLiteral("/prefix-") + wine().arch;
        startXvfb();
        qputenv("WINEPREFIX", wine().prefix.toUtf8());
        qputenv("WINEARCH", wine().arch.toUtf8());
        qputenv("WINEDEBUG", "-all");
        // no Mono or Gecko prompts, and Wine's own twain_32 off so that our fake wins
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=;twain_32=d");
        QProcess boot;
        boot.setProcessChannelMode(QProcess::MergedChannels);
        boot.start(wine().loader, {QStringLiteral("wineboot"), QStringLiteral("-i")});
        ASSERT_TRUE(boot.waitForFinished(180000)) << "wineboot did not finish";
        // keep the wineserver up for the whole suite
        QProcess::startDetached(wineserver(), {QStringLiteral("-p")});
        // and the default desktop: without a holder every worker run brings Wine's desktop process up and down,
        // and a worker started meanwhile can miss its handshake time
        holder_ = std::make_unique<QProcess>();
        holder_->start(wine().loader, {wine().build + QStringLiteral("/desktop_holder.exe")});
        ASSERT_TRUE(holder_->waitForStarted(30000)) << "the desktop holder did not start";
        while (!holder_->canReadLine() && holder_->waitForReadyRead(60000)) {
        }
        ASSERT_TRUE(holder_->readLine().startsWith("held")) << "the desktop holder has no window";
    }
    void TearDown() override
    {
        if (!wine().skipReason.isEmpty())
            return;
        QProcess::execute(wineserver(), {QStringLiteral("-k")});
        if (holder_)
            holder_->waitForFinished(5000);
        if (xvfb_) {
            xvfb_->kill();
            xvfb_->waitForFinished(5000);
        }
    }

private:
    static QString wineserver()
    {
        return wine().arch == QLatin1String("win64") ? QStringLiteral("/usr/lib/wine/wineserver64")
                                                     : QStringLiteral("/usr/lib/wine/wineserver32");
    }
    void startXvfb()
    {
        int display = 90;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
               || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            ++display;
        xvfb_ = std::make_unique<QProcess>();
        xvfb_->start(QStringLiteral("Xvfb"),
                     {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
        ASSERT_TRUE(xvfb_->waitForStarted(10000)) << "Xvfb did not start";
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
            QThread::msleep(50);
        qputenv("DISPLAY", QStringLiteral(":%1").arg(display).toUtf8());
    }
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> holder_;
};

const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

enum class Manager { fake, none, noEntry };

// A folder holding a copy of the worker, with the chosen manager beside it, and a scenario for the fake.
class TwainWineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wine().skipReason.isEmpty())
            GTEST_SKIP() << wine().skipReason.toStdString();
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.filePath(QStringLiteral("app")));
        exe_ = dir_.filePath(QStringLiteral("app/orvik_twain_worker.exe"));
        ASSERT_TRUE(QFile::copy(wine().build + QStringLiteral("/orvik_twain_worker.exe"), exe_));
        qputenv("ORVIK_TWAIN_WORKER", exe_.toUtf8());
        scenario(QString());
    }
    void TearDown() override
    {
        qunsetenv("ORVIK_TWAIN_WORKER");
        qunsetenv("ORVIK_FAKE_DSM_SCENARIO");
        QDir::setCurrent(QDir::tempPath());
    }
    void install(Manager manager, const QString &folder = QStringLiteral("app"))
    {
        const QString target = dir_.filePath(folder + QStringLiteral("/TWAINDSM.dll"));
        QDir().mkpath(dir_.filePath(folder));
        QFile::remove(target);
        if (manager == Manager::fake) {
            ASSERT_TRUE(QFile::copy(wine().build + QStringLiteral("/fake_dsm/TWAINDSM.dll"), target));
        } else if (manager == Manager::noEntry) {
            ASSERT_TRUE(QFile::copy(wine().build + QStringLiteral("/no_entry_dsm/TWAINDSM.dll"), target));
        }
    }
    // Scenario lines of the fake manager (its file is written in bytes, so \xHH stands for a raw byte).
    void scenario(const QString &lines)
    {
        const QString path = dir_.filePath(QStringLiteral("scenario.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("log ") + toWine(dir_.filePath(QStringLiteral("calls.log"))) + QLatin1Char('\n') + lines)
                    .toUtf8());
        qputenv("ORVIK_FAKE_DSM_SCENARIO", toWine(path).toUtf8());
    }
    QString calls() const
    {
        QFile f(dir_.filePath(QStringLiteral("calls.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The worker started directly: its first line, what it wrote to standard error, and how it ended.
    struct RawRun {
        QStringList lines;
        QByteArray stderrBytes;
        int exitCode = -1;
    };
    // Starts the worker and reads its first line before any input, so a command is never read before ready.
    QByteArray startRaw(QProcess &p)
    {
        p.start(wine().loader, {exe_});
        EXPECT_TRUE(p.waitForStarted(30000));
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
        return out;
    }
    RawRun runRaw(const QByteArray &input, bool closeInput = true)
    {
        QProcess p;
        QByteArray out = startRaw(p);
        p.write(input);
        p.waitForBytesWritten(5000);
        if (closeInput)
            p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        out += p.readAllStandardOutput();
        RawRun run;
        run.lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.stderrBytes = p.readAllStandardError();
        run.exitCode = p.exitCode();
        return run;
    }

    // The worker started directly and sent `input`; its lines until one starts with `last`, then its input closed.
    QStringList runUntil(const QByteArray &input, const QString &last)
    {
        QProcess p;
        QByteArray out = startRaw(p);
        p.write(input);
        QStringList lines;
        for (bool done = false; !done && p.waitForReadyRead(60000);) {
            out += p.readAllStandardOutput();
            lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const auto &line : lines)
                done = done || line.startsWith(last);
        }
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return lines;
    }

    QTemporaryDir dir_;
    QString exe_;
};

const QString kReadyTrue = QStringLiteral(R"({"event":"ready","protocol":1,"arch":"x86","dsm":true})");
const QString kReadyFalse = QStringLiteral(R"({"event":"ready","protocol":1,"arch":"x86","dsm":false})");
const QString kBye = QStringLiteral(R"({"event":"bye"})");

TEST_F(TwainWineTest, ReadyPingAndTheEndOfInput)
{
    install(Manager::fake);
    const auto run = runRaw("{\"cmd\":\"ping\",\"id\":3}\n{\"cmd\":\"hello\",\"id\":7}\n");
    // the ping may be dropped when the end of input is seen first; what is answered is in order, then bye
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_EQ(run.lines.first(), kReadyTrue);
    EXPECT_EQ(run.lines.last(), kBye);
    EXPECT_TRUE(run.stderrBytes.isEmpty()) << run.stderrBytes.toStdString();
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(TwainWineTest, ListsTheFakesSourcesWithTheirDetails)
{
    install(Manager::fake);
    scenario(QStringLiteral("source Capteur \\xE9|3|2|x64|Acm\\xE9\nsource Plain|1|0||\n"));
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    const QStringList expected{QStringLiteral("Capteur é"), QStringLiteral("Plain")};
    EXPECT_EQ(test::run(client.listSources()), expected);
    EXPECT_EQ(client.lastDetails(),
              (QList<TwainSourceDetail>{{QStringLiteral("Capteur é"), QStringLiteral("3.2 (x64)"), QStringLiteral("Acmé")},
                                        {QStringLiteral("Plain"), QStringLiteral("1.0"), QString()}}));
    // the same worker lists the same names again
    EXPECT_EQ(test::run(client.listSources()), expected);
    EXPECT_TRUE(
        calls().startsWith(QStringLiteral("1/4/0x0301 0\n1/3/0x0004 0\n1/3/0x0005 0\n1/3/0x0005 7\n1/4/0x0302 0\n")))
        << calls().toStdString();
    EXPECT_FALSE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("stderr: ")));
}

TEST_F(TwainWineTest, SelectionReportsChosenCancelledAndNotShown)
{
    install(Manager::fake);
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    struct Case {
        const char *scenario;
        bool picked, shown;
    } cases[] = {
        {"userselect success\n", true, true}, {"userselect cancel\n", false, true}, {"opendsm fail\n", false, false}};
    for (const auto &c : cases) {
        scenario(QString::fromUtf8(c.scenario));
        const auto result = test::run(client.selectSource());
        EXPECT_EQ(result.picked, c.picked) << c.scenario;
        EXPECT_EQ(result.shown, c.shown) << c.scenario;
    }
}

TEST_F(TwainWineTest, WithoutAManagerNothingIsThere)
{
    install(Manager::none);
    EXPECT_EQ(runRaw({}).lines.first(), kReadyFalse);
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    EXPECT_TRUE(test::run(client.listSources()).isEmpty());
    const auto picked = test::run(client.selectSource());
    EXPECT_FALSE(picked.picked || picked.shown);
}

TEST_F(TwainWineTest, ALibraryWithoutTheEntryPointIsNoManager)
{
    install(Manager::noEntry);
    EXPECT_EQ(runRaw({}).lines.first(), kReadyFalse);
}

TEST_F(TwainWineTest, AManagerOnlyInTheCurrentFolderIsNeverLoaded)
{
    install(Manager::none);
    install(Manager::fake, QStringLiteral("elsewhere"));
    QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere")));
    const auto run = runRaw({});
    EXPECT_EQ(run.lines.first(), kReadyFalse);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(TwainWineTest, ClosingStandardInputEndsWithBye)
{
    install(Manager::fake);
    const auto run = runRaw({});
    EXPECT_EQ(run.lines, (QStringList{kReadyTrue, kBye}));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(TwainWineTest, AnAccessViolationInTheManagerIsReportedAsACrash)
{
    install(Manager::fake);
    scenario(QStringLiteral("crash getfirst\ngenerate 2\n"));
    const auto run = runRaw("{\"cmd\":\"list\",\"id\":4}\n", false);
    EXPECT_EQ(run.lines,
              (QStringList{
                  kReadyTrue,
                  QStringLiteral(R"({"event":"error","code":"crash","message":"exception 0xC0000005 during idle"})")}));
    EXPECT_EQ(run.exitCode & 0xFF, 5);
    EXPECT_TRUE(run.stderrBytes.isEmpty()) << run.stderrBytes.toStdString();

    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    EXPECT_TRUE(test::run(client.listSources()).isEmpty());
    EXPECT_TRUE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("worker session ended (")));
}

// A visible source window, and the image after a moment so that the dialog watcher finds the window first.
const QString kWindowThenImage = QStringLiteral("generate 1\nwindow 120 80 640 480 ignoreclose\nevent xferready 900\n");

QString logText()
{
    return AppLogger::recentLines().join(QLatin1Char('\n'));
}

TEST_F(TwainWineTest, AFullCaptureBringsTheSixteenBitSamplesBack)
{
    install(Manager::fake);
    scenario(kWindowThenImage + QStringLiteral("imageinfo 64 32 16 1 0 0\n"));
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    QStringList stages;
    const auto result = test::run(client.capture([&](const QString &s) { stages << s; }, std::nullopt));
    ASSERT_TRUE(result.has_value()) << client.lastError().value_or(QString()).toStdString();
    EXPECT_EQ(result->width, 64);
    EXPECT_EQ(result->height, 32);
    EXPECT_EQ(result->bitDepth, 16);
    const QImage image = QImage::fromData(result->bytes, "PNG");
    ASSERT_EQ(image.format(), QImage::Format_Grayscale16);
    bool same = true;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            same =
                same && reinterpret_cast<const quint16 *>(image.constScanLine(y))[x] == fake_dsm::stripSample(x, y, 16);
    EXPECT_TRUE(same);
    EXPECT_EQ(stages.filter(QStringLiteral("dialog")).size(), 1) << stages.join(QLatin1Char(' ')).toStdString();
    stages.removeAll(QStringLiteral("dialog"));
    EXPECT_EQ(stages,
              (QStringList{QStringLiteral("opening"), QStringLiteral("waiting"), QStringLiteral("transferring")}));
    EXPECT_TRUE(logText().contains(QStringLiteral("info: negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=1")));
    EXPECT_TRUE(logText().contains(QStringLiteral("info: memxfer: rc=6 rows=32/32")));
    EXPECT_TRUE(calls().contains(QStringLiteral("1/5/0x0701 0\n1/9/0x0501 0\n1/3/0x0402 0\n1/4/0x0302 0\n")))
        << calls().toStdString();
}

// The application's road: no native plug-in ships, so the capture service lists the worker's sources as its own and
// a capture by name goes through the worker to the PNG.
TEST_F(TwainWineTest, TheCaptureServiceTakesANamedSourcesImageThroughTheWorker)
{
    install(Manager::fake);
    scenario(kWindowThenImage + QStringLiteral("imageinfo 64 32 16 1 0 0\n"));
    auto worker = std::make_shared<TwainWorkerClient>(std::make_shared<WineStarter>(), Clock::system());
    SensorCaptureService service(std::make_shared<TwainBridge>(std::make_shared<AbsentTwainPluginChannel>()), worker);
    EXPECT_TRUE(test::run(service.isAvailable()));
    EXPECT_EQ(test::run(service.listSources()), QStringList{QStringLiteral("Source 1")});
    ASSERT_EQ(service.sourceHosts().size(), 1);
    EXPECT_EQ(service.sourceHosts().front().second, CaptureHost::worker);

    QList<SensorCaptureStage> stages;
    const auto png =
        test::run(service.captureWithProgress([&](SensorCaptureStage s) { stages << s; }, QStringLiteral("Source 1")));
    ASSERT_TRUE(png.has_value()) << service.lastError().value_or(QString()).toStdString();
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.size(), QSize(64, 32));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale16);
    EXPECT_TRUE(stages.contains(SensorCaptureStage::opening));
    EXPECT_TRUE(stages.contains(SensorCaptureStage::vendorWindow));
    EXPECT_EQ(stages.back(), SensorCaptureStage::transferring);
    EXPECT_EQ(service.activeHost(), std::nullopt); // only while a capture runs
}

TEST_F(TwainWineTest, TheDialogIsReportedWhereTheSourcePutItAndANonAsciiPathIsWritten)
{
    install(Manager::fake);
    scenario(QStringLiteral("generate 1\nwindow -1200 40 800 600 ignoreclose\nevent xferready 900\n"));
    const QString out = dir_.filePath(QStringLiteral("Bild \u00FC \u0633\u0644\u0627\u0645.png"));
    const QByteArray command = "{\"cmd\":\"capture\",\"id\":5,\"out\":\""
        + toWine(out).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).toUtf8() + "\"}\n";
    const QStringList lines = runUntil(command, QStringLiteral(R"({"event":"captured")"));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"({"event":"state","state":"dialog","detail":"-1200,40 800x600"})")))
        << lines.join(QLatin1Char('\n')).toStdString();
    const QString captured = lines.filter(QStringLiteral("\"captured\"")).value(0);
    EXPECT_TRUE(captured.startsWith(QStringLiteral(R"({"event":"captured","id":5,"path":")")
                                    + toWine(out).replace(QLatin1Char('\\'), QStringLiteral("\\\\"))))
        << captured.toStdString();
    ASSERT_TRUE(QFile::exists(out));
    EXPECT_FALSE(QImage(out).isNull());
}

TEST_F(TwainWineTest, AColourBitmapComesThroughGdiPlus)
{
    install(Manager::fake);
    // grey refused: the transfer is native
    scenario(kWindowThenImage + QStringLiteral("set 0x0101 fail\ndib bits=24 width=6 height=4\n"));
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    const auto result = test::run(client.capture([](const QString &) {}, std::nullopt));
    ASSERT_TRUE(result.has_value()) << client.lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(test::showsFakeColours(QImage::fromData(result->bytes, "PNG"), 6, 4));
    EXPECT_TRUE(logText().contains(QStringLiteral("info: nativexfer: rc=6 handle=yes")));
}

TEST_F(TwainWineTest, ACancelEndsTheCaptureOrTheSourceAsksToBeClosed)
{
    install(Manager::fake);
    const std::pair<const char *, const char *> cases[] = {{"ignoreclose", "cancelled"}, {"closerequest", "no_image"}};
    for (const auto &[window, code] : cases) {
        scenario(QStringLiteral("generate 1\nevent none\nwindow 100 100 300 200 ") + QLatin1String(window)
                 + QLatin1Char('\n'));
        TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
        const auto result = test::run(client.capture(
            [&](const QString &stage) {
                if (stage == QLatin1String("dialog"))
                    client.cancelCapture();
            },
            std::nullopt));
        EXPECT_FALSE(result.has_value()) << window;
        EXPECT_EQ(client.lastError().value_or(QString()).toStdString(), code) << window;
    }
}

TEST_F(TwainWineTest, AnAccessViolationWhileTransferringIsACrashAndTheNextCaptureGoesNative)
{
    install(Manager::fake);
    scenario(kWindowThenImage + QStringLiteral("crash memxfer\ndib bits=16 width=5 height=3\n"));
    const auto raw = runRaw(
        "{\"cmd\":\"capture\",\"id\":9,\"out\":\""
            + toWine(dir_.filePath(QStringLiteral("x.png"))).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).toUtf8()
            + "\"}\n",
        false);
    EXPECT_EQ(raw.lines.last(),
              QStringLiteral(
                  R"({"event":"error","id":9,"code":"crash","message":"exception 0xC0000005 during transferring"})"));
    EXPECT_FALSE(raw.lines.contains(kBye));

    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    EXPECT_FALSE(test::run(client.capture([](const QString &) {}, std::nullopt)).has_value());
    EXPECT_EQ(client.lastError(), QStringLiteral("crash"));
    // the crashed worker is gone for the client once its exit has settled
    test::run(Clock::system().sleep(TwainWorkerClient::kExitSettleDelay + std::chrono::seconds(1)));
    const auto second = test::run(client.capture([](const QString &) {}, std::nullopt));
    ASSERT_TRUE(second.has_value()) << client.lastError().value_or(QString()).toStdString() << "\n"
                                    << logText().toStdString() << "\n"
                                    << calls().toStdString();
    EXPECT_EQ(QImage::fromData(second->bytes, "PNG").format(), QImage::Format_Grayscale16);
    EXPECT_TRUE(logText().contains(QStringLiteral("capture: using native transfer (after a crash)")));
    EXPECT_TRUE(logText().contains(QStringLiteral("info: negotiated: xfer=native")));
}

TEST_F(TwainWineTest, WithoutTheSourcesDialogTheAnswerWaitsForTheWatcher)
{
    install(Manager::fake);
    scenario(QStringLiteral("generate 1\n"));
    qputenv("ORVIK_TWAIN_SHOW_UI", "0");
    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    QElapsedTimer timer;
    timer.start();
    const auto result = test::run(client.capture([](const QString &) {}, std::nullopt));
    const qint64 elapsed = timer.elapsed();
    qunsetenv("ORVIK_TWAIN_SHOW_UI");
    ASSERT_TRUE(result.has_value()) << client.lastError().value_or(QString()).toStdString();
    EXPECT_GE(elapsed, 14000);
    EXPECT_TRUE(logText().contains(QStringLiteral("show_ui=0")));
}

} // namespace
