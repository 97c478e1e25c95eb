#include "core/update/update_installer.h"

#include "core/errors/timeout_exception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvik {

namespace {

UpdateInstallFailure corrupt(const QString &detail)
{
    return UpdateInstallFailure(UpdateInstallProblem::corruptDownload, detail);
}

} // namespace

QString updateInstallProblemName(UpdateInstallProblem problem)
{
    switch (problem) {
    case UpdateInstallProblem::network:
        return QStringLiteral("network");
    case UpdateInstallProblem::corruptDownload:
        return QStringLiteral("corruptDownload");
    case UpdateInstallProblem::needsAndroidInstallPermission:
        return QStringLiteral("needsAndroidInstallPermission");
    }
    return {};
}

UpdateInstallFailure::UpdateInstallFailure(UpdateInstallProblem problem, std::optional<QString> detail)
    : AppException(QStringLiteral("UpdateInstallFailure(") + updateInstallProblemName(problem)
                   + (detail ? QStringLiteral(": ") + *detail : QString()) + QLatin1Char(')')),
      problem_(problem), detail_(std::move(detail))
{
}

std::optional<QString> fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

UpdateDownloader::UpdateDownloader() : UpdateDownloader(Sources{})
{
}

UpdateDownloader::UpdateDownloader(Sources sources) : sources_(std::move(sources))
{
    if (!sources_.httpClient) {
        Clock *c = sources_.clock;
        sources_.httpClient = [c] { return std::make_unique<UpdateHttpClient>(c ? *c : Clock::system()); };
    }
    if (!sources_.folder)
        sources_.folder = [] { return QDir(QDir::tempPath()).filePath(QStringLiteral("orvik_updates")); };
}

QCoro::Task<QString> UpdateDownloader::download(UpdateArtifact artifact, QString fileName, OnBytes onBytes)
{
    if (!artifact.url)
        throw corrupt(QStringLiteral("artifact has no url"));
    if (!artifact.sha256)
        throw corrupt(QStringLiteral("manifest has no sha256"));
    // only what the maker publishes over https is fetched
    if (!isHttpsAddress(*artifact.url))
        throw corrupt(QStringLiteral("artifact url is not https"));
    const QString expected = artifact.sha256->toLower();

    const QString folder = sources_.folder();
    QDir dir(folder);
    if (dir.exists() && !dir.removeRecursively())
        throw UpdateInstallFailure(UpdateInstallProblem::network, QStringLiteral("cannot clear ") + folder);
    if (!QDir().mkpath(folder))
        throw UpdateInstallFailure(UpdateInstallProblem::network, QStringLiteral("cannot create ") + folder);
    const QString target = dir.filePath(fileName);

    std::unique_ptr<UpdateHttpClient> client;
    QFile file(target);
    std::exception_ptr failure;
    try {
        client = sources_.httpClient();
        auto getting = client->get(QUrl(*artifact.url), std::chrono::milliseconds(kHeadLimit));
        std::unique_ptr<UpdateHttpClient::Response> response = co_await std::move(getting);
        if (response->status() != 200)
            throw UpdateInstallFailure(UpdateInstallProblem::network,
                                       QStringLiteral("HTTP ") + QString::number(response->status()));
        const std::optional<qint64> total = response->contentLength() ? response->contentLength() : artifact.sizeBytes;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw UpdateInstallFailure(UpdateInstallProblem::network, file.errorString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 received = 0;
        for (;;) {
            auto reading = response->nextChunk(std::chrono::milliseconds(kStallLimit));
            const std::optional<QByteArray> chunk = co_await std::move(reading);
            if (!chunk)
                break;
            if (file.write(*chunk) != chunk->size())
                throw UpdateInstallFailure(UpdateInstallProblem::network, file.errorString());
            hash.addData(*chunk);
            received += chunk->size();
            if (onBytes)
                onBytes(received, total);
        }
        file.close();
        const QString got = QString::fromLatin1(hash.result().toHex());
        if (got != expected) {
            QFile::remove(target);
            throw corrupt(QStringLiteral("sha256 mismatch: got ") + got);
        }
    } catch (const UpdateInstallFailure &) {
        failure = std::current_exception();
    } catch (const std::exception &e) {
        failure = std::make_exception_ptr(UpdateInstallFailure(UpdateInstallProblem::network, errorText(e)));
    }
    if (file.isOpen())
        file.close();
    if (client)
        client->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return target;
}

QStringList windowsInstallerArgs(const QString &executablePath)
{
    QStringList args{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                     QStringLiteral("/FORCECLOSEAPPLICATIONS"), QStringLiteral("/AUTORUN=1")};
    if (executablePath.toLower().contains(QStringLiteral("program files")))
        args << QStringLiteral("/ALLUSERS");
    return args;
}

WindowsExeInstaller::WindowsExeInstaller(std::shared_ptr<UpdateDownloader> downloader,
                                         std::shared_ptr<ProcessLauncher> launcher,
                                         std::shared_ptr<ApplicationExit> exit, QString executablePath)
    : downloader_(std::move(downloader)), launcher_(std::move(launcher)), exit_(std::move(exit)),
      executablePath_(std::move(executablePath))
{
}

QCoro::Task<bool> WindowsExeInstaller::install(QString, UpdateManifest manifest, OnProgress onProgress)
{
    const std::optional<UpdateArtifact> artifact = manifest.artifactFor(kUpdatePlatform);
    if (!artifact)
        throw corrupt(QStringLiteral("no windows artifact"));
    auto downloading = downloader_->download(*artifact, kFileName, [onProgress](qint64 got, std::optional<qint64> total) {
        std::optional<double> fraction;
        if (total && *total > 0)
            fraction = static_cast<double>(got) / static_cast<double>(*total);
        onProgress(UpdateInstallProgress{UpdateInstallPhase::downloading, fraction});
    });
    const QString path = co_await std::move(downloading);

    // The file is checked again as it lies in the folder, right before it runs: digest and published size.
    const std::optional<QString> digest = fileSha256(path);
    if (!digest || *digest != artifact->sha256->toLower()) {
        QFile::remove(path);
        throw corrupt(QStringLiteral("sha256 mismatch: got ") + digest.value_or(QString()));
    }
    const qint64 size = QFileInfo(path).size();
    if (artifact->sizeBytes && size != *artifact->sizeBytes) {
        QFile::remove(path);
        throw corrupt(QStringLiteral("size mismatch: got ") + QString::number(size) + QStringLiteral(", expected ")
                      + QString::number(*artifact->sizeBytes));
    }

    onProgress(UpdateInstallProgress{UpdateInstallPhase::installing, std::nullopt});
    auto starting = launcher_->startDetached(path, windowsInstallerArgs(executablePath_));
    co_await std::move(starting);
    exit_->exitWith(0);
    co_return true;
}

WebFallbackInstaller::WebFallbackInstaller(QString platform, std::shared_ptr<BrowserOpener> opener, QString websiteUrl)
    : platform_(std::move(platform)), opener_(std::move(opener)), websiteUrl_(std::move(websiteUrl))
{
}

QString WebFallbackInstaller::targetUri(const QString &language, const UpdateManifest &manifest) const
{
    const std::optional<UpdateArtifact> artifact = manifest.artifactFor(platform_);
    if (artifact && artifact->storeUrl)
        return *artifact->storeUrl;
    return websiteUrl_ + QLatin1Char('/') + (language == QLatin1String("fa") ? QStringLiteral("fa") : QStringLiteral("en"))
        + QStringLiteral("/download");
}

QCoro::Task<bool> WebFallbackInstaller::install(QString language, UpdateManifest manifest, OnProgress)
{
    const QString target = targetUri(language, manifest);
    if (!isHttpsAddress(target))
        co_return false;
    auto opening = opener_->open(QUrl(target));
    co_return co_await std::move(opening);
}

} // namespace orvik
