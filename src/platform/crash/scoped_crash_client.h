#pragma once

#include "core/monitoring/crash_reporting_client.h"

#include <deque>

namespace orvik {

// What every crash-reporting client does before its transport: checks the DSN, keeps the global tags and the
// last breadcrumbs, builds events and runs the two hooks. Subclasses decide what happens to a finished event.
class ScopedCrashClient : public CrashReportingClient {
public:
    QCoro::Task<> init(CrashClientOptions options) override;
    QCoro::Task<> close() override;
    void addBreadcrumb(CrashBreadcrumb breadcrumb) override;
    void setTags(const QMap<QString, QString> &tags) override;
    void captureMessage(const QString &message, const CrashScope &scope) override;
    void captureException(const LoggedError &error, const std::optional<QString> &stackTrace,
                          const CrashScope &scope) override;

    bool isOpen() const { return open_; }
    const CrashClientOptions &options() const { return options_; }
    const QMap<QString, QString> &globalTags() const { return tags_; }

    // A DSN the service accepts: http(s)://<public key>@<host>/<project id>.
    static bool isValidDsn(const QString &dsn);

protected:
    // A finished event, after beforeSend.
    virtual void deliver(CrashEvent event) = 0;

private:
    void send(CrashEvent event, const CrashScope &scope);

    bool open_ = false;
    CrashClientOptions options_;
    QMap<QString, QString> tags_;
    std::deque<CrashBreadcrumb> breadcrumbs_;
};

} // namespace orvik
