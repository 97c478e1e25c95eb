// Run on demand:
//   data_tests --gtest_also_run_disabled_tests --gtest_filter='*DicomScpBenchmark*'
// storescu sends the same objects over one association to this receiver and to dcmtk's storescp.

#include "data/datasources/local/dicom/dicom_scp_server.h"

#include "core/async/clock.h"
#include "data/datasources/local/dicom/dicom_peer_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;
using namespace orvik::dicomtest;

namespace {

QString objectDump(int rows, int columns)
{
    return QStringLiteral("(0008,0016) UI =CTImageStorage\n(0008,0018) UI [1.2.826.0.1.3680043.2.1143.99.1]\n"
                          "(0008,0060) CS [CT]\n(0028,0002) US 1\n(0028,0004) CS [MONOCHROME2]\n"
                          "(0028,0010) US %1\n(0028,0011) US %2\n(0028,0100) US 16\n(0028,0101) US 16\n"
                          "(0028,0102) US 15\n(0028,0103) US 0\n(7fe0,0010) OW =pixels.raw\n")
        .arg(rows)
        .arg(columns);
}

// Objects per second for `count` sends of `file` over one association.
double sendRate(int port, const QString &file, int count, const std::function<int()> &filesStored)
{
    QElapsedTimer timer;
    timer.start();
    const auto result = runPeer(QStringLiteral("storescu"),
                                {QStringLiteral("+II"), QStringLiteral("--repeat"), QString::number(count),
                                 QStringLiteral("127.0.0.1"), QString::number(port), file},
                                600000);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    test::waitUntil([&] { return filesStored() >= count; }, 30000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    EXPECT_EQ(filesStored(), count);
    return count / seconds;
}

int dcmFiles(const QString &dir)
{
    return int(QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}

} // namespace

TEST(DicomScpBenchmark, DISABLED_AgainstStorescp)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    struct Case {
        const char *name;
        int rows;
        int columns;
        int count;
    } cases[] = {{"32 KB", 128, 128, 200}, {"1 MB", 512, 1024, 100}};
    for (const Case &c : cases) {
        QByteArray pixels(qsizetype(c.rows) * c.columns * 2, '\0');
        for (qsizetype i = 0; i < pixels.size(); ++i)
            pixels[i] = char(i * 31);
        const QString name = QStringLiteral("obj-%1.dcm").arg(c.rows);
        ASSERT_FALSE(maker.make(objectDump(c.rows, c.columns), pixels, {}, name).isEmpty());
        const QString file = maker.path(name);

        QTemporaryDir ours;
        DicomScpSettings settings;
        settings.incomingDirectory = ours.path();
        settings.port = 0;
        settings.listenAddress = QHostAddress(QHostAddress::LocalHost);
        DicomScpServer server(settings);
        ASSERT_TRUE(test::run(server.start()));
        const double oursRate = sendRate(*server.boundPort(), file, c.count, [&] { return dcmFiles(ours.path()); });
        test::run(server.dispose());

        QTemporaryDir theirs;
        const int port = freePort();
        QProcess storescp;
        storescp.start(QStringLiteral("storescp"), {QStringLiteral("-od"), theirs.path(), QString::number(port)});
        ASSERT_TRUE(storescp.waitForStarted());
        ASSERT_TRUE(test::waitUntil([&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            return probe.waitForConnected(200);
        }));
        const double theirRate = sendRate(port, file, c.count, [&] { return dcmFiles(theirs.path()); });
        storescp.kill();
        storescp.waitForFinished();

        std::printf("[DicomScpBenchmark] %s x %d: ours %.1f files/s, storescp %.1f files/s, ratio %.2f\n", c.name,
                    c.count, oursRate, theirRate, oursRate / theirRate);
    }
}
