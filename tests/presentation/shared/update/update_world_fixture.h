#pragma once

#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_installer.h"
#include "core/update/update_service.h"
#include "platform/update/recording_update_platform.h"
#include "support/https_loopback.h"
#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTimeZone>

namespace orvik::test {

inline QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The maker's server on loopback: the manifest at "/manifest.json" (404 while empty) and the setup program at
// "/setup.exe"; the update service (running 2.4.0), the registered installer that downloads from it and the
// manual download page, each over recording platform parts.
struct UpdateWorld {
    inline static const QByteArray kSetup = "MZ-the-setup-program-bytes";

    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    QByteArray manifest; // the manifest's text; empty: 404
    HttpsLoopback::Answer setupAnswer = HttpsLoopback::answer(200, kSetup);
    HttpsLoopback server{[this](const HttpsLoopback::Request &request) {
        if (request.path.startsWith("/setup.exe"))
            return setupAnswer;
        if (failManifest)
            return HttpsLoopback::answer(500, {});
        return manifest.isEmpty() ? HttpsLoopback::answer(404, {}) : HttpsLoopback::answer(200, manifest);
    }};
    bool failManifest = false;
    QString running = QStringLiteral("2.4.0");
    std::shared_ptr<RecordingProcessLauncher> launcher = std::make_shared<RecordingProcessLauncher>();
    std::shared_ptr<RecordingApplicationExit> exit = std::make_shared<RecordingApplicationExit>();
    std::shared_ptr<RecordingBrowserOpener> browser = std::make_shared<RecordingBrowserOpener>();
    std::shared_ptr<UpdateService> service;
    std::shared_ptr<WindowsExeInstaller> installer;
    std::shared_ptr<WebFallbackInstaller> manual =
        std::make_shared<WebFallbackInstaller>(kUpdatePlatform, browser, QStringLiteral("https://orvik.example"));

    UpdateWorld()
    {
        restart();
        UpdateDownloader::Sources download;
        download.httpClient = [this] { return std::make_unique<UpdateHttpClient>(clock, HttpsLoopback::trust()); };
        download.folder = [] { return QDir(QDir::homePath()).filePath(QStringLiteral("tmp/orvik_updates")); };
        download.clock = &clock;
        installer = std::make_shared<WindowsExeInstaller>(std::make_shared<UpdateDownloader>(download), launcher, exit,
                                                          QStringLiteral("C:/Users/a/AppData/Local/Orvik/orvik.exe"));
        sl().setAllowReassignment(true);
        sl().registerSingleton<UpdateInstaller>(installer);
        sl().registerSingleton<WebFallbackInstaller>(manual);
    }

    // A new run of the application: a fresh service over the same preferences (and registered).
    void restart()
    {
        UpdateService::Sources sources;
        sources.httpClient = [this] { return std::make_unique<UpdateHttpClient>(clock, HttpsLoopback::trust()); };
        sources.appVersion = [this] { return running; };
        sources.clock = &clock;
        service = std::make_shared<UpdateService>(prefs, server.url(QStringLiteral("/manifest.json")), sources);
        sl().setAllowReassignment(true);
        sl().registerSingleton<UpdateService>(service);
    }

    // Publishes a manifest whose windows artifact is the loopback setup program with the digest.
    void publish(const QString &version, const QString &minimum = QStringLiteral("0.0.0"),
                 const QString &digest = sha256Hex(kSetup), const QString &notes = QString())
    {
        const QString url = server.url(QStringLiteral("/setup.exe"));
        QString text = QStringLiteral(R"({"version":"%1","minSupportedVersion":"%2",)").arg(version, minimum);
        if (!notes.isEmpty())
            text += QStringLiteral(R"("notes":{"en":"%1"},)").arg(notes);
        text += QStringLiteral(R"("platforms":{"windows":{"url":"%1","sha256":"%2"}}})").arg(url, digest);
        manifest = text.toUtf8();
    }
    UpdateCheckOutcome check() { return run(service->check()); }
    // A snooze of the version stored the given time before now.
    void snoozedAgo(const QString &version, std::chrono::seconds ago)
    {
        prefs->setString(UpdateService::kSnoozeVersionKey, version);
        prefs->setInt(UpdateService::kSnoozeAtKey, clock.now().addSecs(-ago.count()).toMSecsSinceEpoch());
    }
};

} // namespace orvik::test
