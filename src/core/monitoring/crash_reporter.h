#pragma once

#include "core/async/clock.h"
#include "core/logging/app_logger.h"
#include "core/monitoring/crash_report_prefs.h"
#include "core/monitoring/crash_reporting_client.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Sends logged errors, and the breadcrumbs that lead to them, to the crash-reporting service. Process-wide.
// It runs only with a DSN, the clinic-wide switch and the device user's switch all on; everything that
// leaves passes through ErrorScrubber.
class CrashReporter {
public:
    static constexpr int kMaxReportsPerRun = 100;
    static constexpr int kRepeatWindowSecs = 600;
    static constexpr int kBreadcrumbMaxChars = 300;

    // The platform's client; start-up sets it before startFromCache.
    static void setClient(std::shared_ptr<CrashReportingClient> client);
    // The signed-in clinic's id (empty when none), tagged on reports; the clinic session plugs in here.
    static void setClinicIdProvider(std::function<QString()> provider);
    static void setClock(Clock *clock);

    static QCoro::Task<> startFromCache(std::shared_ptr<CrashReportPrefs> prefs, QString dist, QString release,
                                        QMap<QString, QString> tags);
    static QCoro::Task<> applyRemoteConfig(QMap<QString, QString> config);
    static bool userEnabled();
    static QCoro::Task<> setUserEnabled(bool on);
    static bool isRunning();

    // True when a report was handed to the client.
    static bool report(const QString &tag, const QString &message, const std::optional<LoggedError> &error = {},
                       const std::optional<QString> &stackTrace = {});
    static void breadcrumb(const QString &tag, const QString &message, bool warning = false);

    // From now on every logged error is reported and every info, warning and lifecycle line is a breadcrumb.
    static void attachToLogger();

    // The client hooks.
    static std::optional<CrashEvent> beforeSend(CrashEvent event);
    static std::optional<CrashBreadcrumb> beforeBreadcrumb(std::optional<CrashBreadcrumb> breadcrumb);

    // The options the client starts with for a DSN.
    static CrashClientOptions configureOptions(const QString &dsn);

    // Tests only: back to the state of a new process.
    static void resetForTests();

private:
    static QCoro::Task<> applyDsn(QString dsn);
    static QCoro::Task<> stop();
};

// The texts the remote switches are read by: off only for "false" (trimmed, any case).
bool remoteSwitchOn(const QString &value);

} // namespace orvik
