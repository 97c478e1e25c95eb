#pragma once

#include "core/logging/app_logger.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

struct CrashBreadcrumb {
    std::optional<QString> message;
    QString category;
    QString level = QStringLiteral("info"); // "info" or "warning"
    QDateTime timestamp; // UTC
    std::optional<QVariantMap> data;
};

struct CrashExceptionEntry {
    QString type;
    QString value;
    std::optional<QString> stackTrace;
};

// One event as the client sends it.
struct CrashEvent {
    QString level = QStringLiteral("error");
    std::optional<QString> message; // the formatted text
    QList<CrashExceptionEntry> exceptions;
    QList<CrashBreadcrumb> breadcrumbs;
    std::optional<QString> transaction;
    QMap<QString, QString> tags;
    QMap<QString, QVariantMap> contexts;
    std::optional<QVariantMap> user;
    std::optional<QString> serverName;
    std::optional<QVariantMap> request;
};

// What a capture adds to the event beyond the global scope.
struct CrashScope {
    QMap<QString, QString> tags;
    QMap<QString, QVariantMap> contexts;
};

struct CrashClientOptions {
    QString dsn;
    std::optional<QString> release;
    std::optional<QString> dist;
    QString environment = QStringLiteral("production");
    bool debug = false;
    int maxBreadcrumbs = 60;
    bool autoSessionTracking = true;
    bool reportPackages = false;
    // Every event passes this before it is sent; absent drops it.
    std::function<std::optional<CrashEvent>(CrashEvent)> beforeSend;
    // Every breadcrumb passes this before it is kept; absent drops it.
    std::function<std::optional<CrashBreadcrumb>(std::optional<CrashBreadcrumb>)> beforeBreadcrumb;
};

// The crash-reporting service's client as the program uses it. Captures and tags are not awaited: the client
// sends on its own. The program's client lives in platform/crash/.
class CrashReportingClient {
public:
    virtual ~CrashReportingClient() = default;

    // Throws when the options cannot be used (a DSN that does not parse).
    virtual QCoro::Task<> init(CrashClientOptions options) = 0;
    virtual QCoro::Task<> close() = 0;
    virtual void addBreadcrumb(CrashBreadcrumb breadcrumb) = 0;
    // Tags on the global scope, merged into every later event.
    virtual void setTags(const QMap<QString, QString> &tags) = 0;
    virtual void captureMessage(const QString &message, const CrashScope &scope) = 0;
    virtual void captureException(const LoggedError &error, const std::optional<QString> &stackTrace,
                                  const CrashScope &scope) = 0;
};

} // namespace orvik
