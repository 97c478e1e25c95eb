#include "core/update/update_installer.h"
#include "platform/update/recording_update_platform.h"
#include "platform/update/system_update_platform.h"
#include "support/https_loopback.h"
#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QByteArray kSetup = "MZ-the-setup-program-bytes";

QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The maker's download server on loopback and a downloader into a test folder.
struct DownloadWorld {
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    test::HttpsLoopback::Answer served = test::HttpsLoopback::answer(200, kSetup);
    test::HttpsLoopback server{[this](const test::HttpsLoopback::Request &) { return served; }};
    QString folder = QDir(QDir::homePath()).filePath(QStringLiteral("tmp/orvik_updates")); // a fresh home per test
    std::shared_ptr<UpdateDownloader> downloader = std::make_shared<UpdateDownloader>(UpdateDownloader::Sources{
        [this] { return std::make_unique<UpdateHttpClient>(clock, test::HttpsLoopback::trust()); },
        [this] { return folder; }, &clock});
    QList<std::pair<qint64, std::optional<qint64>>> reports;

    UpdateArtifact artifact(const QString &digest = sha(kSetup)) const
    {
        UpdateArtifact a;
        a.url = server.url(QStringLiteral("/setup.exe"));
        a.sha256 = digest;
        return a;
    }
    QCoro::Task<QString> download(UpdateArtifact a)
    {
        return downloader->download(std::move(a), QStringLiteral("orvik-update-setup.exe"),
                                    [this](qint64 got, std::optional<qint64> total) { reports.push_back({got, total}); });
    }
};

UpdateInstallFailure failureOf(QCoro::Task<QString> task)
{
    try {
        test::run(std::move(task));
    } catch (const UpdateInstallFailure &f) {
        return f;
    }
    ADD_FAILURE() << "the download did not fail";
    return UpdateInstallFailure(UpdateInstallProblem::needsAndroidInstallPermission);
}

UpdateManifest manifestWith(const UpdateArtifact &artifact)
{
    UpdateManifest m;
    m.version = QStringLiteral("1.3.0");
    m.platforms.emplace_back(QStringLiteral("windows"), artifact);
    return m;
}

} // namespace

TEST(UpdateDownloader, StreamsIntoAFreshFolderAndChecksTheDigestInAnyCase)
{
    DownloadWorld w;
    QDir().mkpath(w.folder);
    QFile stale(QDir(w.folder).filePath(QStringLiteral("left-over.bin")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const QString path = test::run(w.download(w.artifact(sha(kSetup).toUpper())));
    EXPECT_EQ(path, QDir(w.folder).filePath(QStringLiteral("orvik-update-setup.exe")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kSetup);
    EXPECT_FALSE(QFile::exists(stale.fileName())); // one downloaded installer at a time
    ASSERT_FALSE(w.reports.isEmpty());
    EXPECT_EQ(w.reports.back(), (std::pair<qint64, std::optional<qint64>>{kSetup.size(), kSetup.size()}));
}

TEST(UpdateDownloader, TheTotalComesFromTheServerElseFromTheManifest)
{
    for (const std::optional<qint64> sizeBytes : {std::optional<qint64>(), std::optional<qint64>(100)}) {
        DownloadWorld w;
        w.served = {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kSetup, false}; // no content length
        UpdateArtifact a = w.artifact();
        a.sizeBytes = sizeBytes;
        test::run(w.download(a));
        ASSERT_FALSE(w.reports.isEmpty());
        EXPECT_EQ(w.reports.back().first, kSetup.size());
        EXPECT_EQ(w.reports.back().second, sizeBytes);
    }
}

TEST(UpdateDownloader, FailuresNameTheirProblem)
{
    const struct {
        const char *what;
        std::function<void(DownloadWorld &, UpdateArtifact &)> setup;
        UpdateInstallProblem problem;
        QString detail;
    } cases[] = {
        {"no url", [](DownloadWorld &, UpdateArtifact &a) { a.url.reset(); a.storeUrl = QStringLiteral("https://s/p"); },
         UpdateInstallProblem::corruptDownload, QStringLiteral("artifact has no url")},
        {"no digest", [](DownloadWorld &, UpdateArtifact &a) { a.sha256.reset(); },
         UpdateInstallProblem::corruptDownload, QStringLiteral("manifest has no sha256")},
        {"plain http", [](DownloadWorld &w, UpdateArtifact &a) {
             a.url = QStringLiteral("http://localhost:%1/setup.exe").arg(w.server.port()); },
         UpdateInstallProblem::corruptDownload, QStringLiteral("artifact url is not https")},
        {"not found", [](DownloadWorld &w, UpdateArtifact &) { w.served = test::HttpsLoopback::answer(404, "no"); },
         UpdateInstallProblem::network, QStringLiteral("HTTP 404")},
        {"another digest", [](DownloadWorld &, UpdateArtifact &a) { a.sha256 = sha("something else"); },
         UpdateInstallProblem::corruptDownload, QStringLiteral("sha256 mismatch: got ") + sha(kSetup)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DownloadWorld w;
        UpdateArtifact a = w.artifact();
        c.setup(w, a);
        const UpdateInstallFailure f = failureOf(w.download(a));
        EXPECT_EQ(f.problem(), c.problem);
        EXPECT_EQ(f.detail(), c.detail);
        EXPECT_FALSE(QFile::exists(QDir(w.folder).filePath(QStringLiteral("orvik-update-setup.exe"))));
    }
    const bool fetchedNothing = [] {
        DownloadWorld w;
        UpdateArtifact a = w.artifact();
        a.url = QStringLiteral("ftp://localhost/setup.exe");
        failureOf(w.download(a));
        return w.server.received.isEmpty();
    }();
    EXPECT_TRUE(fetchedNothing);
}

TEST(UpdateDownloader, AStallOrALateHeadFailsAsNetwork)
{
    {
        SCOPED_TRACE("60 s without a chunk");
        DownloadWorld w;
        w.served = {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nMZ", true};
        auto downloading = w.download(w.artifact());
        ASSERT_TRUE(test::waitUntil([&] { return !w.reports.isEmpty(); }));
        w.clock.advance(59s);
        test::drainEvents();
        EXPECT_FALSE(downloading.isReady());
        w.clock.advance(1s);
        const UpdateInstallFailure f = failureOf(std::move(downloading));
        EXPECT_EQ(f.problem(), UpdateInstallProblem::network);
    }
    {
        SCOPED_TRACE("no head within 30 s");
        DownloadWorld w;
        w.served = {{}, true};
        auto downloading = w.download(w.artifact());
        ASSERT_TRUE(test::waitUntil([&] { return !w.server.received.isEmpty(); }));
        w.clock.advance(29s);
        test::drainEvents();
        EXPECT_FALSE(downloading.isReady());
        w.clock.advance(1s);
        const UpdateInstallFailure f = failureOf(std::move(downloading));
        EXPECT_EQ(f.problem(), UpdateInstallProblem::network);
    }
}

TEST(WindowsExeInstaller, StartsTheCheckedSetupSilentlyThenExits)
{
    const struct {
        const char *exe;
        bool allUsers;
    } paths[] = {
        {"C:\\PROGRAM FILES\\Orvik\\orvik.exe", true},
        {"C:\\Program Files (x86)\\Orvik\\orvik.exe", true},
        {"C:\\Users\\dr\\AppData\\Local\\Programs\\Orvik\\orvik.exe", false},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.exe);
        DownloadWorld w;
        QStringList journal;
        auto launcher = std::make_shared<RecordingProcessLauncher>();
        auto exit = std::make_shared<RecordingApplicationExit>();
        launcher->journal = exit->journal = &journal;
        WindowsExeInstaller installer(w.downloader, launcher, exit, QString::fromUtf8(p.exe));
        QList<UpdateInstallProgress> progress;
        UpdateArtifact a = w.artifact();
        a.sizeBytes = kSetup.size();
        EXPECT_TRUE(test::run(installer.install(QStringLiteral("en"), manifestWith(a),
                                                [&](const UpdateInstallProgress &u) { progress.push_back(u); })));
        ASSERT_EQ(launcher->starts.size(), 1);
        EXPECT_EQ(launcher->starts[0].program, QDir(w.folder).filePath(QStringLiteral("orvik-update-setup.exe")));
        QStringList expected{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                             QStringLiteral("/NORESTART"), QStringLiteral("/FORCECLOSEAPPLICATIONS"),
                             QStringLiteral("/AUTORUN=1")};
        if (p.allUsers)
            expected << QStringLiteral("/ALLUSERS");
        EXPECT_EQ(launcher->starts[0].arguments, expected);
        EXPECT_EQ(journal, (QStringList{QStringLiteral("start"), QStringLiteral("exit 0")}));
        ASSERT_GE(progress.size(), 2);
        EXPECT_EQ(progress[progress.size() - 2], (UpdateInstallProgress{UpdateInstallPhase::downloading, 1.0}));
        EXPECT_EQ(progress.back(), (UpdateInstallProgress{UpdateInstallPhase::installing, std::nullopt}));
    }
}

TEST(WindowsExeInstaller, NothingRunsUnlessTheFileIsWhatTheMakerPublished)
{
    const auto installWith = [](DownloadWorld &w, const UpdateManifest &m, RecordingProcessLauncher &launcher,
                                RecordingApplicationExit &exit) -> std::optional<UpdateInstallFailure> {
        WindowsExeInstaller installer(w.downloader, std::shared_ptr<ProcessLauncher>(&launcher, [](auto *) {}),
                                      std::shared_ptr<ApplicationExit>(&exit, [](auto *) {}), QStringLiteral("C:\\a.exe"));
        try {
            test::run(installer.install(QStringLiteral("en"), m, [](const UpdateInstallProgress &) {}));
        } catch (const UpdateInstallFailure &f) {
            return f;
        }
        return std::nullopt;
    };
    {
        SCOPED_TRACE("size differs from sizeBytes");
        DownloadWorld w;
        RecordingProcessLauncher launcher;
        RecordingApplicationExit exit;
        UpdateArtifact a = w.artifact();
        a.sizeBytes = kSetup.size() + 1;
        const auto f = installWith(w, manifestWith(a), launcher, exit);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->problem(), UpdateInstallProblem::corruptDownload);
        EXPECT_TRUE(launcher.starts.isEmpty());
        EXPECT_TRUE(exit.codes.isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(w.folder).filePath(QStringLiteral("orvik-update-setup.exe"))));
    }
    {
        SCOPED_TRACE("only a store address");
        DownloadWorld w;
        RecordingProcessLauncher launcher;
        RecordingApplicationExit exit;
        UpdateArtifact a;
        a.storeUrl = QStringLiteral("https://store.example/orvik");
        const auto f = installWith(w, manifestWith(a), launcher, exit);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->detail(), QStringLiteral("artifact has no url"));
        EXPECT_EQ(f->toString(), QStringLiteral("UpdateInstallFailure(corruptDownload: artifact has no url)"));
        EXPECT_TRUE(exit.codes.isEmpty());
    }
    {
        SCOPED_TRACE("no windows artifact");
        DownloadWorld w;
        RecordingProcessLauncher launcher;
        RecordingApplicationExit exit;
        UpdateManifest m;
        m.version = QStringLiteral("1.3.0");
        const auto f = installWith(w, m, launcher, exit);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->detail(), QStringLiteral("no windows artifact"));
    }
    {
        SCOPED_TRACE("the setup program cannot start: no exit");
        DownloadWorld w;
        RecordingProcessLauncher launcher;
        launcher.fails = true;
        RecordingApplicationExit exit;
        WindowsExeInstaller installer(w.downloader, std::shared_ptr<ProcessLauncher>(&launcher, [](auto *) {}),
                                      std::shared_ptr<ApplicationExit>(&exit, [](auto *) {}), QStringLiteral("C:\\a.exe"));
        EXPECT_THROW(test::run(installer.install(QStringLiteral("en"), manifestWith(w.artifact()),
                                                 [](const UpdateInstallProgress &) {})),
                     AppException);
        EXPECT_TRUE(exit.codes.isEmpty());
    }
}

TEST(WindowsExeInstaller, ThisPlatformCannotStartASetupProgram)
{
    SystemProcessLauncher launcher;
    EXPECT_THROW(test::run(launcher.startDetached(QStringLiteral("/tmp/orvik-update-setup.exe"), {})), AppException);
}

TEST(WebFallbackInstaller, OpensTheStorePageElseTheWebsitesDownloadPageOnlyOverHttps)
{
    auto opener = std::make_shared<RecordingBrowserOpener>();
    WebFallbackInstaller web(QStringLiteral("windows"), opener, QStringLiteral("https://orvik.example"));
    UpdateArtifact store;
    store.storeUrl = QStringLiteral("https://store.example/orvik");
    UpdateManifest none;
    none.version = QStringLiteral("1.3.0");

    const auto noProgress = [](const UpdateInstallProgress &) {};
    EXPECT_TRUE(test::run(web.install(QStringLiteral("en"), manifestWith(store), noProgress)));
    EXPECT_TRUE(test::run(web.install(QStringLiteral("fa"), none, noProgress)));
    EXPECT_TRUE(test::run(web.install(QStringLiteral("de"), none, noProgress)));
    EXPECT_EQ(opener->opened, (QList<QUrl>{QUrl(QStringLiteral("https://store.example/orvik")),
                                           QUrl(QStringLiteral("https://orvik.example/fa/download")),
                                           QUrl(QStringLiteral("https://orvik.example/en/download"))}));

    UpdateArtifact unsafe;
    unsafe.storeUrl = QStringLiteral("javascript:alert(1)");
    EXPECT_FALSE(test::run(web.install(QStringLiteral("en"), manifestWith(unsafe), noProgress)));
    WebFallbackInstaller plainSite(QStringLiteral("windows"), opener, QStringLiteral("http://orvik.example"));
    EXPECT_FALSE(test::run(plainSite.install(QStringLiteral("en"), none, noProgress)));
    EXPECT_EQ(opener->opened.size(), 3);
}
