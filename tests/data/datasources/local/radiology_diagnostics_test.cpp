#include "data/datasources/local/radiology_diagnostics.h"

#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString golden(const char *name)
{
    QFile f(test::sourcePath(QStringLiteral("data/datasources/local/fixtures/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

// Local wall-clock times, so the report reads the same in every time zone.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30, 15, 42));

const QString kCycle = QString::fromUcs4(U"\U0001F504");

QStringList logLines()
{
    return {
        QStringLiteral("2026-03-10T08:00:00.000 [ORVIK] ") + kCycle + QStringLiteral("  App starting"),
        QStringLiteral("2026-03-10T08:00:01.000 [ORVIK/Init] i  earlier run"),
        QStringLiteral("2026-03-10T09:00:00.000123 [ORVIK] ") + kCycle + QStringLiteral("  App starting"),
        QStringLiteral("2026-03-10T09:00:00.500 [ORVIK/Sync] i  not a start-up step"),
        QStringLiteral("2026-03-10T09:00:01.500 [ORVIK/Init] i  Environment loaded"),
        QStringLiteral("garbage [ORVIK/Init] i  no time"),
        QStringLiteral("2026-03-10T09:00:03.250 [ORVIK] ") + kCycle + QStringLiteral("  Database verified"),
    };
}

} // namespace

TEST(RadiologyDiagnostics, FullSnapshot)
{
    RadiologyDiagnostics s;
    s.platform = QStringLiteral("windows");
    s.appVersion = QStringLiteral("1.4.2");
    s.engineLine = QStringLiteral(R"(engine: C:\Orvik\orvik_twain_worker.exe (present: yes))");
    s.captureLog = {QStringLiteral("10:00:01 capture started"), QStringLiteral("10:00:09 captured 1500x1000")};
    s.logLines = logLines();
    s.installedSources = {QStringLiteral("Vatech Sensor"), QStringLiteral("Planmeca ProSensor")};
    s.activeSource = QStringLiteral("Planmeca ProSensor");
    s.rememberedFolder = QStringLiteral(R"(C:\Export)");
    s.autoResumeEnabled = true;
    s.watchingNow = QStringLiteral(R"(C:\Export)");
    FolderCandidate romexis;
    romexis.path = QStringLiteral(R"(C:\Program Files\Planmeca\Romexis)");
    romexis.vendor = QStringLiteral("Planmeca");
    FolderCandidate scans;
    scans.path = QStringLiteral(R"(C:\Users\dr\Pictures\Scans)");
    scans.imageCount = 12;
    scans.newest = QDateTime(QDate(2026, 3, 9), QTime(18, 30, 5, 250));
    s.folderCandidates = {romexis, scans};
    s.usbDevices = {UsbDevice{QStringLiteral("0547"), QStringLiteral("2009"), QStringLiteral("VH IntraOral")},
                    UsbDevice{QStringLiteral("1111"), QStringLiteral("2222"), std::nullopt}};
    s.dicomListening = true;
    s.dicomPort = QStringLiteral("11112");
    s.aeTitle = QStringLiteral("ORVIK_SCP");
    s.dicomFolder = QStringLiteral(R"(C:\data\dicom_incoming)");
    s.lanAddresses = {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")};
    EXPECT_EQ(formatRadiologyDiagnostics(s, kNow), golden("radiology_diagnostics_full.txt"));
}

TEST(RadiologyDiagnostics, EmptySnapshot)
{
    RadiologyDiagnostics s;
    s.platform = QStringLiteral("windows");
    s.engineLine = QStringLiteral(R"(engine: C:\Orvik\orvik_twain_worker.exe (present: NO))");
    s.aeTitle = QStringLiteral("ORVIK_SCP");
    s.logLines = {QStringLiteral("2026-03-10T09:00:01.500 [ORVIK/Init] i  a step without a start")};
    EXPECT_EQ(formatRadiologyDiagnostics(s, kNow), golden("radiology_diagnostics_empty.txt"));
}

TEST(RadiologyDiagnostics, SeveralSourcesWithoutAnActiveOneAndAReceiverWithoutDetails)
{
    RadiologyDiagnostics s;
    s.installedSources = {QStringLiteral("A"), QStringLiteral("B")};
    s.dicomListening = true;
    const QString report = formatRadiologyDiagnostics(s, kNow);
    for (const char *line :
         {"  installed sources (2):\n    - A\n    - B\n",
          "  active source: (none resolved)\n  -> several installed; the app is asking which to use\n",
          "  port:      (unknown)\n  saves to:  (unknown)\n  this PC:   (no LAN address found)\n"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line;
}

TEST(RadiologyDiagnostics, StartupTimelineFromTheLastStart)
{
    EXPECT_EQ(startupTimeline(logLines()),
              (QStringList{QStringLiteral("+0.00s ") + kCycle + QStringLiteral("  App starting"),
                           QStringLiteral("+1.50s i  Environment loaded"),
                           QStringLiteral("+3.25s ") + kCycle + QStringLiteral("  Database verified")}));
    EXPECT_TRUE(startupTimeline({QStringLiteral("2026-03-10T09:00:01.500 [ORVIK/Init] i  no start")}).isEmpty());
}
