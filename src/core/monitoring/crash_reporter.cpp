#include "core/monitoring/crash_reporter.h"

#include "core/errors/app_exception.h"
#include "core/monitoring/error_scrubber.h"

#include <cstdio>

namespace orvik {

namespace {

struct ReporterState {
    std::shared_ptr<CrashReportPrefs> prefs;
    std::shared_ptr<CrashReportingClient> client;
    std::function<QString()> clinicId;
    Clock *clock = nullptr;
    bool running = false;
    bool remoteOn = true;
    int sentCount = 0;
    QString release;
    QString dist;
    QMap<QString, QString> tags;
    QMap<QString, QDateTime> lastSent;
};

ReporterState &state()
{
    static ReporterState s;
    return s;
}

Clock &clock()
{
    return state().clock ? *state().clock : Clock::system();
}

// Only to the console: the log file would feed the reporter that just failed.
void consoleLine(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QString clip(const QString &text)
{
    if (text.size() > CrashReporter::kBreadcrumbMaxChars)
        return text.left(CrashReporter::kBreadcrumbMaxChars) + QChar(0x2026);
    return text;
}

} // namespace

bool remoteSwitchOn(const QString &value)
{
    return value.trimmed().toLower() != QLatin1String("false");
}

void CrashReporter::setClient(std::shared_ptr<CrashReportingClient> client)
{
    state().client = std::move(client);
}

void CrashReporter::setClinicIdProvider(std::function<QString()> provider)
{
    state().clinicId = std::move(provider);
}

void CrashReporter::setClock(Clock *clock)
{
    state().clock = clock;
}

bool CrashReporter::isRunning()
{
    return state().running;
}

QCoro::Task<> CrashReporter::startFromCache(std::shared_ptr<CrashReportPrefs> prefs, QString dist, QString release,
                                            QMap<QString, QString> tags)
{
    auto &s = state();
    s.prefs = std::move(prefs);
    s.release = std::move(release);
    s.dist = std::move(dist);
    s.tags = std::move(tags);
    s.remoteOn = s.prefs ? s.prefs->cachedGlobalEnabled() : true;
    // g++ 12: a co_await on a call whose by-value arguments are temporaries destroys them twice; name the task
    auto apply = applyDsn(s.prefs ? s.prefs->cachedDsn() : QString());
    co_await std::move(apply);
}

CrashClientOptions CrashReporter::configureOptions(const QString &dsn)
{
    const auto &s = state();
    CrashClientOptions o;
    o.dsn = dsn;
    if (!s.release.isEmpty())
        o.release = s.release;
    if (!s.dist.isEmpty())
        o.dist = s.dist;
    o.environment = QStringLiteral("production");
    o.debug = false;
    o.maxBreadcrumbs = 60;
    o.autoSessionTracking = s.prefs ? s.prefs->cachedSessions() : true;
    o.reportPackages = false;
    o.beforeSend = [](CrashEvent e) { return beforeSend(std::move(e)); };
    o.beforeBreadcrumb = [](std::optional<CrashBreadcrumb> b) { return beforeBreadcrumb(std::move(b)); };
    return o;
}

QCoro::Task<> CrashReporter::applyDsn(QString dsn)
{
    auto &s = state();
    if (s.running || dsn.isEmpty() || !s.remoteOn || !userEnabled())
        co_return;
    auto client = s.client;
    QString failure;
    try {
        if (!client)
            throw StateError(QStringLiteral("no crash-reporting client"));
        auto starting = client->init(configureOptions(dsn));
        co_await std::move(starting);
    } catch (const std::exception &e) {
        failure = errorText(e);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
        consoleLine(QStringLiteral("[CrashReporter] init failed: ") + failure);
        co_return;
    }
    s.running = true;
    try {
        client->setTags(s.tags);
    } catch (const std::exception &e) {
        consoleLine(QStringLiteral("[CrashReporter] init failed: ") + errorText(e));
    }
}

QCoro::Task<> CrashReporter::stop()
{
    auto &s = state();
    if (!s.running)
        co_return;
    auto client = s.client;
    try {
        if (client)
            co_await client->close();
    } catch (...) {
        // a failed close still ends reporting
    }
    s.running = false;
}

bool CrashReporter::userEnabled()
{
    const auto &s = state();
    return s.prefs ? s.prefs->enabled() : true;
}

QCoro::Task<> CrashReporter::setUserEnabled(bool on)
{
    auto prefs = state().prefs;
    if (!prefs)
        co_return;
    co_await prefs->setEnabled(on);
    if (!on) {
        co_await stop();
    } else if (!state().running) {
        auto apply = applyDsn(prefs->cachedDsn());
        co_await std::move(apply);
    }
}

QCoro::Task<> CrashReporter::applyRemoteConfig(QMap<QString, QString> config)
{
    auto prefs = state().prefs;
    if (!prefs)
        co_return;
    auto &s = state();
    if (config.contains(QStringLiteral("crash_reports_enabled"))) {
        s.remoteOn = remoteSwitchOn(config.value(QStringLiteral("crash_reports_enabled")));
        co_await prefs->setCachedGlobalEnabled(s.remoteOn);
    }
    if (config.contains(QStringLiteral("sentry_dsn"))) {
        const QString dsn = config.value(QStringLiteral("sentry_dsn")).trimmed();
        if (dsn != prefs->cachedDsn()) {
            auto caching = prefs->setCachedDsn(dsn);
            co_await std::move(caching);
        }
    }
    if (config.contains(QStringLiteral("crash_sessions_enabled")))
        co_await prefs->setCachedSessions(remoteSwitchOn(config.value(QStringLiteral("crash_sessions_enabled"))));
    if (!s.remoteOn) {
        co_await stop();
    } else if (!s.running) {
        auto apply = applyDsn(prefs->cachedDsn());
        co_await std::move(apply);
    }
}

bool CrashReporter::report(const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                           const std::optional<QString> &stackTrace)
{
    auto &s = state();
    if (!s.running || !s.client || s.sentCount >= kMaxReportsPerRun)
        return false;
    // the raw message keys the limit: two texts that scrub alike are still two reports
    const QString key = tag + QLatin1Char('|') + (error ? error->typeName : QString()) + QLatin1Char('|') + message;
    const QDateTime now = clock().now();
    const auto last = s.lastSent.constFind(key);
    if (last != s.lastSent.cend() && last->secsTo(now) < kRepeatWindowSecs)
        return false;
    s.lastSent.insert(key, now);
    ++s.sentCount;

    if (s.clinicId) {
        const QString clinic = s.clinicId();
        if (!clinic.isEmpty())
            s.client->setTags({{QStringLiteral("clinic_id"), clinic}});
    }
    const QString scrubbed = ErrorScrubber::scrub(message);
    CrashScope scope;
    scope.tags.insert(QStringLiteral("log_tag"), tag);
    if (!error) {
        s.client->captureMessage(QLatin1Char('[') + tag + QStringLiteral("] ") + scrubbed, scope);
    } else {
        scope.contexts.insert(QStringLiteral("log"), QVariantMap{{QStringLiteral("message"), scrubbed}});
        s.client->captureException(*error, stackTrace, scope);
    }
    return true;
}

void CrashReporter::breadcrumb(const QString &tag, const QString &message, bool warning)
{
    auto &s = state();
    if (!s.running || !s.client)
        return;
    CrashBreadcrumb b;
    b.message = clip(ErrorScrubber::scrub(message));
    b.category = tag;
    b.level = warning ? QStringLiteral("warning") : QStringLiteral("info");
    b.timestamp = QDateTime::currentDateTimeUtc();
    s.client->addBreadcrumb(std::move(b));
}

void CrashReporter::attachToLogger()
{
    AppLogger::setReportHandoff([](const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                                   const std::optional<QString> &stackTrace) { report(tag, message, error, stackTrace); });
    AppLogger::setBreadcrumbHandoff(
        [](const QString &tag, const QString &message, bool warning) { breadcrumb(tag, message, warning); });
}

std::optional<CrashBreadcrumb> CrashReporter::beforeBreadcrumb(std::optional<CrashBreadcrumb> breadcrumb)
{
    if (!breadcrumb)
        return std::nullopt;
    auto &b = *breadcrumb;
    b.message = clip(ErrorScrubber::scrub(b.message));
    if (b.data) {
        b.data = ErrorScrubber::scrubMap(b.data);
        if (b.category == QLatin1String("navigation")) {
            for (auto it = b.data->begin(); it != b.data->end(); ++it) {
                if (it.value().typeId() == QMetaType::QString && !it.value().toString().isEmpty())
                    it.value() = ErrorScrubber::scrubRoute(it.value().toString());
            }
        }
    }
    return breadcrumb;
}

std::optional<CrashEvent> CrashReporter::beforeSend(CrashEvent event)
{
    event.user.reset();
    event.serverName.reset();
    if (event.message)
        event.message = ErrorScrubber::scrub(event.message);
    for (auto &entry : event.exceptions) {
        entry.value = ErrorScrubber::scrub(entry.value);
        // frames name the build and install folders, which carry the user's name
        if (entry.stackTrace)
            entry.stackTrace = ErrorScrubber::scrub(entry.stackTrace);
    }
    QList<CrashBreadcrumb> kept;
    for (auto &b : event.breadcrumbs) {
        if (auto out = beforeBreadcrumb(std::move(b)))
            kept.append(std::move(*out));
    }
    event.breadcrumbs = std::move(kept);
    if (event.transaction)
        event.transaction = ErrorScrubber::scrubRoute(event.transaction);
    for (auto it = event.tags.begin(); it != event.tags.end(); ++it)
        it.value() = ErrorScrubber::scrub(it.value());
    for (auto it = event.contexts.begin(); it != event.contexts.end(); ++it)
        it.value() = ErrorScrubber::scrubMap(it.value());
    event.request.reset();
    return event;
}

void CrashReporter::resetForTests()
{
    state() = ReporterState{};
}

} // namespace orvik
