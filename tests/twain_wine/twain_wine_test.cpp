// The cross-built worker under Wine, against our fake data source manager DLL, driven by the client.
#include "data/datasources/local/twain/twain_worker_client.h"

#include "core/logging/app_logger.h"
#include "support/test_env.h"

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
    }
    void TearDown() override
    {
        if (!wine().skipReason.isEmpty())
            return;
        QProcess::execute(wineserver(), {QStringLiteral("-k")});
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
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
               QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            ++display;
        xvfb_ = std::make_unique<QProcess>();
        xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1024x768x24")});
        ASSERT_TRUE(xvfb_->waitForStarted(10000)) << "Xvfb did not start";
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
            QThread::msleep(50);
        qputenv("DISPLAY", QStringLiteral(":%1").arg(display).toUtf8());
    }
    std::unique_ptr<QProcess> xvfb_;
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
    RawRun runRaw(const QByteArray &input, bool closeInput = true)
    {
        QProcess p;
        p.start(wine().loader, {exe_});
        EXPECT_TRUE(p.waitForStarted(30000));
        // the first line is read before any input, so a command is never read before ready
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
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
    EXPECT_TRUE(calls().startsWith(QStringLiteral("1/4/0x0301 0\n1/3/0x0004 0\n1/3/0x0005 0\n1/3/0x0005 7\n1/4/0x0302 0\n")))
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
    } cases[] = {{"userselect success\n", true, true}, {"userselect cancel\n", false, true}, {"opendsm fail\n", false, false}};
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
              (QStringList{kReadyTrue, QStringLiteral(R"({"event":"error","code":"crash","message":"exception 0xC0000005 during idle"})")}));
    EXPECT_EQ(run.exitCode & 0xFF, 5);
    EXPECT_TRUE(run.stderrBytes.isEmpty()) << run.stderrBytes.toStdString();

    TwainWorkerClient client(std::make_shared<WineStarter>(), Clock::system());
    EXPECT_TRUE(test::run(client.listSources()).isEmpty());
    EXPECT_TRUE(AppLogger::recentLines().join(QLatin1Char('\n')).contains(QStringLiteral("worker session ended (")));
}

} // namespace
