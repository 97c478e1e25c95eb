#include "data/datasources/local/hot_folder/hot_folder_discovery.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const char *const kVariables[] = {"USERPROFILE", "PUBLIC", "ProgramData", "ProgramFiles", "ProgramFiles(x86)"};

// The discovery's environment pointed at folders of a temporary tree.
class HotFolderDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char *name : kVariables) {
            saved_.append(qgetenv(name));
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i) {
            if (saved_[i].isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], saved_[i]);
        }
    }
    QString dir(const QString &relative)
    {
        const QString path = QDir(root_.path()).filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void image(const QString &relative, const QDateTime &modified = {})
    {
        const QString path = QDir(root_.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("img");
        if (modified.isValid())
            f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    static void setEnv(const char *name, const QString &value) { qputenv(name, value.toUtf8()); }
    const FolderCandidate *find(const QList<FolderCandidate> &list, const QString &relative) const
    {
        const QString path = QDir(root_.path()).filePath(relative);
        for (const FolderCandidate &c : list)
            if (QDir::cleanPath(c.path) == QDir::cleanPath(path))
                return &c;
        return nullptr;
    }

    QTemporaryDir root_;
    QList<QByteArray> saved_;
    FakeClock clock_{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
};

FolderCandidate candidate(const char *path, int images, std::optional<QDateTime> newest, const char *vendor = nullptr)
{
    FolderCandidate c;
    c.path = QString::fromUtf8(path);
    c.imageCount = images;
    c.newest = newest;
    if (vendor)
        c.vendor = QString::fromUtf8(vendor);
    return c;
}

} // namespace

TEST_F(HotFolderDiscoveryTest, BaseFoldersInOrderExistingAndOnce)
{
    setEnv("USERPROFILE", dir(QStringLiteral("Users/dr")));
    dir(QStringLiteral("Users/dr/Pictures"));
    dir(QStringLiteral("Users/dr/Desktop")); // no Documents folder
    setEnv("ProgramFiles", dir(QStringLiteral("PF")));
    setEnv("ProgramFiles(x86)", dir(QStringLiteral("PF")));
    setEnv("ProgramData", QStringLiteral("   "));
    const QString sep = QDir::separator();
    const QString base = QDir(root_.path()).filePath(QStringLiteral("Users/dr"));
    EXPECT_EQ(defaultDiscoveryBaseDirs(),
              (QStringList{base + sep + QStringLiteral("Pictures"), base + sep + QStringLiteral("Desktop"),
                           QDir(root_.path()).filePath(QStringLiteral("PF"))}));
}

TEST_F(HotFolderDiscoveryTest, ScansTwoLevelsDeepSkippingSystemFolders)
{
    setEnv("ProgramFiles", dir(QStringLiteral("PF")));
    dir(QStringLiteral("PF/Planmeca/Romexis/export"));
    image(QStringLiteral("PF/Planmeca/Romexis/export/deep.jpg"));
    setEnv("ProgramData", dir(QStringLiteral("PD")));
    image(QStringLiteral("PD/Sensor/Exports/a.png"));
    image(QStringLiteral("PD/Sensor/Exports/b.TIF"));
    image(QStringLiteral("PD/Sensor/Exports/readme.txt"));
    image(QStringLiteral("PD/node_modules/x.jpg"));
    image(QStringLiteral("PD/.git/x.jpg"));
    image(QStringLiteral("PD/Temp/x.jpg"));
    image(QStringLiteral("PD/AppData/x.jpg"));

    const QList<FolderCandidate> found = HotFolderDiscovery(clock_).discover();
    const FolderCandidate *romexis = find(found, QStringLiteral("PF/Planmeca/Romexis"));
    ASSERT_NE(romexis, nullptr); // the folder at depth 2 stands for the export folder below it
    EXPECT_EQ(romexis->vendor, QStringLiteral("Planmeca"));
    EXPECT_EQ(romexis->imageCount, 0);
    EXPECT_EQ(scoreFolderCandidate(*romexis, clock_.now()), 1000);
    EXPECT_EQ(find(found, QStringLiteral("PF/Planmeca/Romexis/export")), nullptr); // depth 3 is never scanned
    const FolderCandidate *exports = find(found, QStringLiteral("PD/Sensor/Exports"));
    ASSERT_NE(exports, nullptr);
    EXPECT_EQ(exports->imageCount, 2);
    EXPECT_FALSE(exports->vendor);
    EXPECT_TRUE(exports->newest.has_value());
    for (const char *skipped : {"PD/node_modules", "PD/.git", "PD/Temp", "PD/AppData"})
        EXPECT_EQ(find(found, QString::fromUtf8(skipped)), nullptr) << skipped;
    EXPECT_EQ(found.size(), 3); // Planmeca, Romexis and Exports
}

TEST_F(HotFolderDiscoveryTest, AUserNamedLikeAVendorDoesNotMakeEveryFolderAVendorFolder)
{
    setEnv("USERPROFILE", dir(QStringLiteral("Users/Sunil")));
    image(QStringLiteral("Users/Sunil/Pictures/Holiday/beach.jpg"));
    image(QStringLiteral("Users/Sunil/Documents/Miray/scan.png")); // below the base: a vendor word counts
    const QList<FolderCandidate> found = HotFolderDiscovery(clock_).discover();
    const FolderCandidate *holiday = find(found, QStringLiteral("Users/Sunil/Pictures/Holiday"));
    ASSERT_NE(holiday, nullptr);
    EXPECT_FALSE(holiday->vendor);
    EXPECT_EQ(find(found, QStringLiteral("Users/Sunil/Pictures")), nullptr);
    const FolderCandidate *miray = find(found, QStringLiteral("Users/Sunil/Documents/Miray"));
    ASSERT_NE(miray, nullptr);
    EXPECT_EQ(miray->vendor, QStringLiteral("iRay")); // "miray" holds "iray"
}

TEST_F(HotFolderDiscoveryTest, KeepsToItsFolderAndEntryLimits)
{
    setEnv("ProgramData", dir(QStringLiteral("PD")));
    for (int i = 0; i < 805; ++i)
        image(QStringLiteral("PD/f%1/a.jpg").arg(i, 3, 10, QLatin1Char('0')));
    const QList<FolderCandidate> found = HotFolderDiscovery(clock_).discover();
    EXPECT_EQ(found.size(), 799); // the base folder and 799 of its children make 800

    QTemporaryDir other;
    qputenv("ProgramData", other.path().toUtf8());
    for (int i = 0; i < 4010; ++i) {
        QFile f(QDir(other.path()).filePath(QStringLiteral("%1.png").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QList<FolderCandidate> many = HotFolderDiscovery(clock_).discover();
    ASSERT_EQ(many.size(), 1);
    EXPECT_EQ(many[0].imageCount, 4000);
}

TEST(HotFolderScoring, PointsForVendorAgeAndImages)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    struct Case {
        const char *what;
        FolderCandidate c;
        int score;
    } cases[] = {
        {"vendor only", candidate("a", 0, std::nullopt, "Planmeca"), 1000},
        {"60 images of today", candidate("a", 60, now.addSecs(-3600)), 600},
        {"23 h old", candidate("a", 1, now.addSecs(-23 * 3600)), 502},
        {"a day old", candidate("a", 1, now.addDays(-1)), 302},
        {"six days old", candidate("a", 1, now.addDays(-6).addSecs(-3600)), 302},
        {"a week old", candidate("a", 1, now.addDays(-7)), 152},
        {"29 days old", candidate("a", 1, now.addDays(-29)), 152},
        {"30 days old", candidate("a", 1, now.addDays(-30)), 52},
        {"364 days old", candidate("a", 1, now.addDays(-364)), 52},
        {"a year old", candidate("a", 1, now.addDays(-365)), 12},
        {"from the future", candidate("a", 1, now.addDays(3)), 502},
        {"no time", candidate("a", 5, std::nullopt), 10},
        {"vendor, 50 images, today", candidate("a", 50, now, "Dexis"), 1600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scoreFolderCandidate(c.c, now), c.score);
    }
}

TEST(HotFolderScoring, RankedByScoreThenLaterNewestThenPath)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    const QList<FolderCandidate> ranked = rankFolderCandidates(
        {
            candidate("z-empty", 0, std::nullopt),
            candidate("b-undated", 5, std::nullopt),
            candidate("a-undated", 5, std::nullopt),
            candidate("c-older", 1, now.addSecs(-7200)),
            candidate("d-newer", 1, now.addSecs(-3600)),
            candidate("vendor", 0, std::nullopt, "Vatech"),
        },
        now);
    QStringList paths;
    for (const FolderCandidate &c : ranked)
        paths << c.path;
    EXPECT_EQ(paths,
              (QStringList{QStringLiteral("vendor"), QStringLiteral("d-newer"), QStringLiteral("c-older"),
                           QStringLiteral("a-undated"), QStringLiteral("b-undated")}));
}
