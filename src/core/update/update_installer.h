#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "core/update/update_http.h"
#include "core/update/update_manifest.h"
#include "core/update/update_settings.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

enum class UpdateInstallPhase { downloading, installing };

struct UpdateInstallProgress {
    UpdateInstallPhase phase = UpdateInstallPhase::downloading;
    std::optional<double> fraction; // none while the total is unknown, and while installing

    bool operator==(const UpdateInstallProgress &) const = default;
};

enum class UpdateInstallProblem { network, corruptDownload, needsAndroidInstallPermission };
QString updateInstallProblemName(UpdateInstallProblem problem);

// What an installer raises; its text is "UpdateInstallFailure(problem: detail)".
class UpdateInstallFailure : public AppException {
public:
    UpdateInstallFailure(UpdateInstallProblem problem, std::optional<QString> detail = std::nullopt);
    UpdateInstallProblem problem() const { return problem_; }
    const std::optional<QString> &detail() const { return detail_; }
    QString toString() const override { return message(); }

private:
    UpdateInstallProblem problem_;
    std::optional<QString> detail_;
};

class UpdateInstaller {
public:
    using OnProgress = std::function<void(const UpdateInstallProgress &)>;
    virtual ~UpdateInstaller() = default;
    // True when the update was handed over; raises UpdateInstallFailure.
    virtual QCoro::Task<bool> install(QString language, UpdateManifest manifest, OnProgress onProgress) = 0;
};

// The platform's facilities an installer uses; the application's are in src/platform/update, tests record.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached (it outlives the application; no output connected) and returns once it
    // has started; throws when it could not be started.
    virtual QCoro::Task<> startDetached(QString program, QStringList arguments) = 0;
};

class ApplicationExit {
public:
    virtual ~ApplicationExit() = default;
    virtual void exitWith(int code) = 0;
};

class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    virtual QCoro::Task<bool> open(QUrl address) = 0;
};

// Downloads an artifact's installer into its own folder and checks its SHA-256 while it streams.
class UpdateDownloader {
public:
    static constexpr std::chrono::seconds kHeadLimit{30};
    static constexpr std::chrono::seconds kStallLimit{60};

    struct Sources {
        std::function<std::unique_ptr<UpdateHttpClient>()> httpClient; // default: system roots
        std::function<QString()> folder; // default: "orvik_updates" in the system's temporary folder
        Clock *clock = nullptr;
    };
    UpdateDownloader();
    explicit UpdateDownloader(Sources sources);

    using OnBytes = std::function<void(qint64 received, std::optional<qint64> total)>;
    // The downloaded file's path; raises UpdateInstallFailure.
    QCoro::Task<QString> download(UpdateArtifact artifact, QString fileName, OnBytes onBytes);

private:
    Sources sources_;
};

// The setup program's switches for the running executable's path.
QStringList windowsInstallerArgs(const QString &executablePath);

// Lower-case hex SHA-256 of a file; none when it cannot be read.
std::optional<QString> fileSha256(const QString &path);

// Downloads the "windows" setup program, checks it as it lies on disk, starts it silently and ends the
// application so that it can be replaced.
class WindowsExeInstaller final : public UpdateInstaller {
public:
    static inline const QString kFileName = QStringLiteral("orvik-update-setup.exe");

    WindowsExeInstaller(std::shared_ptr<UpdateDownloader> downloader, std::shared_ptr<ProcessLauncher> launcher,
                        std::shared_ptr<ApplicationExit> exit, QString executablePath);
    QCoro::Task<bool> install(QString language, UpdateManifest manifest, OnProgress onProgress) override;

private:
    std::shared_ptr<UpdateDownloader> downloader_;
    std::shared_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<ApplicationExit> exit_;
    QString executablePath_;
};

// Opens the store page or the website's download page in the browser.
class WebFallbackInstaller final : public UpdateInstaller {
public:
    WebFallbackInstaller(QString platform, std::shared_ptr<BrowserOpener> opener,
                         QString websiteUrl = UpdateSettings::current().websiteUrl);
    QString targetUri(const QString &language, const UpdateManifest &manifest) const;
    // False without opening anything when the address is not https.
    QCoro::Task<bool> install(QString language, UpdateManifest manifest, OnProgress onProgress) override;

private:
    QString platform_;
    std::shared_ptr<BrowserOpener> opener_;
    QString websiteUrl_;
};

} // namespace orvik
