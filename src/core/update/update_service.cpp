#include "core/update/update_service.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/format_exception.h"
#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>

namespace orvik {

namespace {

const QString kUpdateTag = QStringLiteral("Update");

} // namespace

UpdateService::UpdateService(std::shared_ptr<PreferencesStore> preferences, QString manifestUrl)
    : UpdateService(std::move(preferences), std::move(manifestUrl), Sources{})
{
}

UpdateService::UpdateService(std::shared_ptr<PreferencesStore> preferences, QString manifestUrl, Sources sources)
    : preferences_(std::move(preferences)), manifestUrl_(std::move(manifestUrl)), sources_(std::move(sources))
{
    if (!sources_.httpClient) {
        Clock *c = sources_.clock;
        sources_.httpClient = [c] { return std::make_unique<UpdateHttpClient>(c ? *c : Clock::system()); };
    }
    if (!sources_.appVersion)
        sources_.appVersion = [] {
            const QString v = QCoreApplication::applicationVersion();
            if (v.isEmpty())
                throw StateError(QStringLiteral("the application has no version"));
            return v;
        };
    timer_.setInterval(std::chrono::milliseconds(kCheckPeriod));
    connect(&timer_, &QTimer::timeout, this,
            [this] { fireAndForget(checkUnawaited(), kUpdateTag, QStringLiteral("update check")); });
}

void UpdateService::ensureReady()
{
    if (ready_)
        return;
    ready_ = true;
    try {
        currentVersion_ = sources_.appVersion();
    } catch (...) {
        AppLogger::error(kUpdateTag, QStringLiteral("Could not resolve app version"), std::current_exception());
    }
    const std::optional<QString> raw = preferences_->getString(kManifestKey);
    if (!raw)
        return;
    try {
        manifest_ = UpdateManifest::parse(*raw);
        raiseRevision();
    } catch (const FormatException &) {
        preferences_->remove(kManifestKey);
    }
}

void UpdateService::start()
{
    if (started_)
        return;
    started_ = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &UpdateService::applicationStateChanged);
    timer_.start();
    fireAndForget(checkUnawaited(), kUpdateTag, QStringLiteral("update check"));
}

void UpdateService::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    if (lastSuccess_ && lastSuccess_->secsTo(clock().now()) < kCheckPeriod.count())
        return;
    fireAndForget(checkUnawaited(), kUpdateTag, QStringLiteral("update check"));
}

UpdateStatus UpdateService::status() const
{
    if (!currentVersion_)
        return UpdateStatus::none;
    return evaluateUpdate(*currentVersion_, manifest_);
}

UpdateCheckOutcome UpdateService::outcomeNow() const
{
    switch (status()) {
    case UpdateStatus::required: return UpdateCheckOutcome::required;
    case UpdateStatus::available: return UpdateCheckOutcome::available;
    case UpdateStatus::none: break;
    }
    return UpdateCheckOutcome::upToDate;
}

QCoro::Task<UpdateCheckOutcome> UpdateService::check()
{
    ensureReady();
    if (!currentVersion_)
        co_return UpdateCheckOutcome::failed;
    std::unique_ptr<UpdateHttpClient> client;
    std::exception_ptr failure;
    bool formatError = false;
    UpdateCheckOutcome outcome = UpdateCheckOutcome::failed;
    try {
        client = sources_.httpClient();
        auto getting = client->get(QUrl(manifestUrl_), std::chrono::milliseconds(kFetchLimit));
        // the head and the body share the 10 s
        const QDateTime started = clock().now();
        std::unique_ptr<UpdateHttpClient::Response> response = co_await std::move(getting);
        if (response->status() == 404) {
            outcome = outcomeNow();
        } else if (response->status() != 200) {
            AppLogger::warning(kUpdateTag, QStringLiteral("Manifest fetch HTTP ") + QString::number(response->status()));
        } else {
            const auto left =
                std::chrono::milliseconds(kFetchLimit) - std::chrono::milliseconds(started.msecsTo(clock().now()));
            auto reading = response->readAll(std::max(left, std::chrono::milliseconds(0)));
            const QByteArray bytes = co_await std::move(reading);
            auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString body = decode(bytes);
            if (decode.hasError())
                throw FormatException(QStringLiteral("manifest is not UTF-8"));
            UpdateManifest parsed = UpdateManifest::parse(body);
            const bool isNew = !manifest_ || preferences_->getString(kManifestKey) != body;
            manifest_ = std::move(parsed);
            lastSuccess_ = clock().now();
            preferences_->setString(kManifestKey, body);
            if (isNew)
                raiseRevision();
            outcome = outcomeNow();
        }
    } catch (const FormatException &) {
        failure = std::current_exception();
        formatError = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (client)
        client->close();
    if (failure) {
        if (formatError)
            AppLogger::error(kUpdateTag, QStringLiteral("Bad update manifest ignored"), failure);
        else
            AppLogger::info(kUpdateTag, QStringLiteral("Update check failed (offline?): ") + errorText(failure));
        co_return UpdateCheckOutcome::failed;
    }
    co_return outcome;
}

QCoro::Task<> UpdateService::checkUnawaited()
{
    // a check nobody awaits keeps its service alive until it ends (the registry may let go of it meanwhile)
    const std::shared_ptr<UpdateService> keep = weak_from_this().lock();
    auto checking = check();
    co_await std::move(checking);
}

QCoro::Task<std::optional<QString>> UpdateService::appVersion()
{
    ensureReady();
    co_return std::optional<QString>(currentVersion_);
}

QCoro::Task<> UpdateService::snooze()
{
    ensureReady();
    if (!manifest_)
        co_return;
    preferences_->setString(kSnoozeVersionKey, manifest_->version);
    preferences_->setInt(kSnoozeAtKey, clock().now().toMSecsSinceEpoch());
}

std::optional<UpdateManifest> UpdateService::takeAutoPrompt()
{
    ensureReady();
    if (autoPromptTaken_ || !manifest_ || status() != UpdateStatus::available)
        return std::nullopt;
    std::optional<QDateTime> snoozedAt;
    if (const auto ms = preferences_->getInt(kSnoozeAtKey))
        snoozedAt = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    if (isUpdateSnoozed(clock().now(), snoozedAt, preferences_->getString(kSnoozeVersionKey), manifest_->version))
        return std::nullopt;
    autoPromptTaken_ = true;
    return manifest_;
}

} // namespace orvik
