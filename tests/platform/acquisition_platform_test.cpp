#include "platform/files/folder_events.h"
#include "platform/process/process_runner.h"

#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

TEST(ProcessRunner, RunsToTheEndOrKillsAtTheTimeOut)
{
    QProcessRunner runner;
    const ProcessRun echoed =
        test::run(runner.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; exit 3")}, 10s));
    EXPECT_TRUE(echoed.started);
    EXPECT_FALSE(echoed.timedOut);
    EXPECT_EQ(echoed.exitCode, 3);
    EXPECT_EQ(echoed.standardOutput, QByteArray("out\n"));

    QElapsedTimer timer;
    timer.start();
    const ProcessRun stuck = test::run(runner.run(QStringLiteral("sleep"), {QStringLiteral("30")}, 300ms));
    EXPECT_TRUE(stuck.started);
    EXPECT_TRUE(stuck.timedOut);
    EXPECT_LT(timer.elapsed(), 10000);

    const ProcessRun missing = test::run(runner.run(QStringLiteral("no-such-program-here"), {}, 10s));
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(FolderEvents, CreatedRewrittenAndMovedInFilesAreReported)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    {
        QFile f(dir.filePath(QStringLiteral("known.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a");
    }
    QtFolderEventSource source;
    auto stream = source.watch(dir.path());
    ASSERT_NE(stream, nullptr);
    QStringList seen;
    stream->onEvent = [&](const FolderEvent &e) {
        seen << QFileInfo(e.kind == FolderEvent::Kind::move ? e.destination : e.path).fileName();
    };
    auto sees = [&](const QString &name) { return test::waitUntil([&] { return seen.contains(name); }, 5000); };

    {
        QFile f(dir.filePath(QStringLiteral("new.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("b");
    }
    EXPECT_TRUE(sees(QStringLiteral("new.png")));
    {
        QFile f(dir.filePath(QStringLiteral("known.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("rewritten in place");
    }
    EXPECT_TRUE(sees(QStringLiteral("known.jpg")));
    {
        QFile f(outside.filePath(QStringLiteral("partial.tmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("c");
    }
    ASSERT_TRUE(QFile::rename(outside.filePath(QStringLiteral("partial.tmp")), dir.filePath(QStringLiteral("moved.tif"))));
    EXPECT_TRUE(sees(QStringLiteral("moved.tif")));

    EXPECT_EQ(source.watch(dir.filePath(QStringLiteral("absent"))), nullptr);
}
