#include "platform/crash/scoped_crash_client.h"

#include "core/errors/app_exception.h"

#include <QUrl>

namespace orvik {

bool ScopedCrashClient::isValidDsn(const QString &dsn)
{
    const QUrl url(dsn, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const QString project = url.path().section(QLatin1Char('/'), -1);
    return !url.host().isEmpty() && !url.userName().isEmpty() && !project.isEmpty();
}

QCoro::Task<> ScopedCrashClient::init(CrashClientOptions options)
{
    // the DSN itself is a credential of the service: never part of the error text
    if (!isValidDsn(options.dsn))
        throw StateError(QStringLiteral("the crash-reporting DSN is not valid"));
    options_ = std::move(options);
    breadcrumbs_.clear();
    open_ = true;
    co_return;
}

QCoro::Task<> ScopedCrashClient::close()
{
    open_ = false;
    breadcrumbs_.clear();
    co_return;
}

void ScopedCrashClient::addBreadcrumb(CrashBreadcrumb breadcrumb)
{
    if (!open_)
        return;
    std::optional<CrashBreadcrumb> kept = std::move(breadcrumb);
    if (options_.beforeBreadcrumb)
        kept = options_.beforeBreadcrumb(std::move(kept));
    if (!kept)
        return;
    breadcrumbs_.push_back(std::move(*kept));
    while (static_cast<int>(breadcrumbs_.size()) > std::max(0, options_.maxBreadcrumbs))
        breadcrumbs_.pop_front();
}

void ScopedCrashClient::setTags(const QMap<QString, QString> &tags)
{
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        tags_.insert(it.key(), it.value());
}

void ScopedCrashClient::captureMessage(const QString &message, const CrashScope &scope)
{
    CrashEvent event;
    event.level = QStringLiteral("info");
    event.message = message;
    send(std::move(event), scope);
}

void ScopedCrashClient::captureException(const LoggedError &error, const std::optional<QString> &stackTrace,
                                         const CrashScope &scope)
{
    CrashEvent event;
    event.level = QStringLiteral("error");
    event.exceptions.append(CrashExceptionEntry{error.typeName, error.details, stackTrace});
    send(std::move(event), scope);
}

void ScopedCrashClient::send(CrashEvent event, const CrashScope &scope)
{
    if (!open_)
        return;
    event.tags = tags_;
    for (auto it = scope.tags.cbegin(); it != scope.tags.cend(); ++it)
        event.tags.insert(it.key(), it.value());
    event.contexts = scope.contexts;
    event.breadcrumbs = QList<CrashBreadcrumb>(breadcrumbs_.begin(), breadcrumbs_.end());
    std::optional<CrashEvent> out = std::move(event);
    if (options_.beforeSend)
        out = options_.beforeSend(std::move(*out));
    if (out)
        deliver(std::move(*out));
}

} // namespace orvik
