#include "core/logging/app_logger.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_support_dir.h"
#include "core/logging/email_pattern.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <deque>
#include <mutex>

namespace orvik {

namespace {

const QString kPrefix = QStringLiteral("ORVIK");
const QString kInfoIcon = QString(QChar(0x2139)) + QChar(0xFE0F) + QLatin1Char(' ');
const QString kWarningIcon = QString(QChar(0x26A0)) + QChar(0xFE0F) + QLatin1Char(' ');

struct LoggerState {
    std::recursive_mutex mutex;
    std::deque<QString> ring;
    std::optional<QString> filePath;
    bool initialised = false;
    AppLogger::ReportHandoff report;
    AppLogger::BreadcrumbHandoff breadcrumb;
};

LoggerState &state()
{
    static LoggerState s;
    return s;
}

const QRegularExpression &emailRe()
{
    return emailPattern();
}

// Secrets never reach the ring or the file: bearer tokens, JWT-like strings, and key material
// (SQLCipher raw keys, long hex or base64 runs, key=/token= parameters).
const QRegularExpression &bearerRe()
{
    static const QRegularExpression re(QStringLiteral("(?i)(bearer\\s+)[A-Za-z0-9\\-._~+/]+=*"));
    return re;
}
const QRegularExpression &jwtRe()
{
    static const QRegularExpression re(QStringLiteral("eyJ[A-Za-z0-9_\\-]+\\.[A-Za-z0-9_\\-]+\\.[A-Za-z0-9_\\-]*"));
    return re;
}
const QRegularExpression &secretParamRe()
{
    static const QRegularExpression re(QStringLiteral(
        "(?i)\\b((?:api_?key|access_token|refresh_token|token|secret|password|passwd|key|signature|sig)=)"
        "([^\\s\"'&,;]{6,})"));
    return re;
}
const QRegularExpression &longHexRe()
{
    static const QRegularExpression re(QStringLiteral("(?i)(?<![0-9a-z])(x')?[0-9a-f]{32,}'?"));
    return re;
}
const QRegularExpression &jsonSecretRe()
{
    static const QRegularExpression re(QStringLiteral("(?i)(\"(?:access_token|refresh_token|provider_token|password|"
                                                      "apikey|api_key|secret|key)\"\\s*:\\s*\")[^\"]+(\")"));
    return re;
}
const QRegularExpression &tokenRunRe()
{
    static const QRegularExpression re(QStringLiteral("[A-Za-z0-9+_\\-]{40,}={0,2}"));
    return re;
}

// A long run of mixed-case letters and digits is a token or key, not a word or a path.
QString maskTokenRuns(const QString &text)
{
    QString out;
    qsizetype last = 0;
    auto it = tokenRunRe().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString run = m.captured();
        bool digit = false, upper = false, lower = false;
        for (QChar c : run) {
            digit |= c.isDigit();
            upper |= c.isUpper();
            lower |= c.isLower();
        }
        out += text.mid(last, m.capturedStart() - last);
        out += (digit && upper && lower) ? QStringLiteral("<secret>") : run;
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString timestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const qint64 micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int subMillis = static_cast<int>(micros % 1000);
    if (subMillis != 0)
        text += QStringLiteral("%1").arg(subMillis, 3, 10, QLatin1Char('0'));
    return text;
}

void appendToFile(LoggerState &s, const QString &text)
{
    if (!s.filePath)
        return;
    QFile file(*s.filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(text.toUtf8());
    file.write("\n");
    file.flush();
}

void store(const QString &body)
{
    auto &s = state();
    const QString entry = timestamp() + QLatin1Char(' ') + AppLogger::redact(body);
    std::lock_guard lock(s.mutex);
    s.ring.push_back(entry);
    while (static_cast<int>(s.ring.size()) > AppLogger::kRingCapacity)
        s.ring.pop_front();
    appendToFile(s, entry);
}

AppLogger::BreadcrumbHandoff breadcrumbHandoff()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return s.breadcrumb;
}

} // namespace

LoggedError LoggedError::from(const std::exception &e)
{
    return {errorTypeName(e), errorText(e)};
}

std::optional<LoggedError> LoggedError::from(std::exception_ptr e)
{
    if (!e)
        return std::nullopt;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return from(ex);
    } catch (...) {
        return LoggedError{QStringLiteral("unknown"), QStringLiteral("unknown error")};
    }
}

void AppLogger::init()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialised)
        return;
    s.initialised = true;
    try {
        const QString folder = platformAppSupportDir() + QStringLiteral("/orvik_logs");
        if (!QDir().mkpath(folder))
            return;
        const QString path = folder + QStringLiteral("/app.log");
        QFileInfo info(path);
        if (info.exists() && info.size() > kMaxLogFileBytes)
            QFile::remove(path);
        s.filePath = path;
#ifdef NDEBUG
        const QString debug = QStringLiteral("false");
#else
        const QString debug = QStringLiteral("true");
#endif
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString banner = QStringLiteral("\n========== SESSION START ")
            + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" (debug=") + debug
            + QStringLiteral(", platform=") + platformName() + QStringLiteral(") ==========\n");
        file.write(banner.toUtf8());
        file.flush();
    } catch (...) {
        // without a log file entries still reach the ring
    }
}

void AppLogger::info(const QString &tag, const QString &message)
{
    store(QLatin1Char('[') + kPrefix + QLatin1Char('/') + tag + QStringLiteral("] ") + kInfoIcon + QLatin1Char(' ')
          + message);
    if (auto b = breadcrumbHandoff())
        b(tag, message, false);
}

void AppLogger::warning(const QString &tag, const QString &message)
{
    store(QLatin1Char('[') + kPrefix + QLatin1Char('/') + tag + QStringLiteral("] ") + kWarningIcon + QLatin1Char(' ')
          + message);
    if (auto b = breadcrumbHandoff())
        b(tag, message, true);
}

void AppLogger::lifecycle(const QString &message)
{
    store(QLatin1Char('[') + kPrefix + QStringLiteral("] \U0001F504 ") + message);
    if (auto b = breadcrumbHandoff())
        b(QStringLiteral("lifecycle"), message, false);
}

QString AppLogger::errorBlock(const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                              const std::optional<QString> &stackTrace)
{
    const QString border = QString(46, QChar(0x2550));
    const QString bar = QString(QChar(0x2551));
    QStringList rows;
    rows << QString(QChar(0x2554)) + border;
    rows << bar + QStringLiteral(" \u274C ERROR [") + kPrefix + QLatin1Char('/') + tag + QLatin1Char(']');
    rows << bar + QLatin1Char(' ') + message;
    if (error) {
        rows << bar + QStringLiteral(" Type: ") + error->typeName;
        rows << bar + QStringLiteral(" Details: ") + error->details;
    }
    if (stackTrace) {
        rows << bar + QStringLiteral(" Stack trace:");
        for (const QString &line : stackTrace->split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                rows << bar + QStringLiteral("   ") + line;
        }
    }
    rows << QString(QChar(0x255A)) + border;
    return rows.join(QLatin1Char('\n'));
}

void AppLogger::error(const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                      const std::optional<QString> &stackTrace)
{
    store(errorBlock(tag, message, error, stackTrace));
    ReportHandoff report;
    {
        auto &s = state();
        std::lock_guard lock(s.mutex);
        report = s.report;
    }
    if (report) {
        try {
            report(tag, message, error, stackTrace);
        } catch (...) {
        }
    }
}

void AppLogger::error(const QString &tag, const QString &message, const std::exception &e,
                      const std::optional<QString> &stackTrace)
{
    error(tag, message, LoggedError::from(e), stackTrace);
}

void AppLogger::error(const QString &tag, const QString &message, std::exception_ptr e,
                      const std::optional<QString> &stackTrace)
{
    error(tag, message, LoggedError::from(e), stackTrace);
}

std::optional<QString> AppLogger::logFilePath()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return s.filePath;
}

QStringList AppLogger::recentLines()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    return QStringList(s.ring.begin(), s.ring.end());
}

void AppLogger::setReportHandoff(ReportHandoff handoff)
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    s.report = std::move(handoff);
}

void AppLogger::setBreadcrumbHandoff(BreadcrumbHandoff handoff)
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    s.breadcrumb = std::move(handoff);
}

QString AppLogger::redact(const QString &text)
{
    QString out = text;
    out.replace(jwtRe(), QStringLiteral("<jwt>"));
    out.replace(bearerRe(), QStringLiteral("\\1***"));
    out.replace(secretParamRe(), QStringLiteral("\\1***"));
    out.replace(longHexRe(), QStringLiteral("<key>"));
    out.replace(jsonSecretRe(), QStringLiteral("\\1***\\2"));
    out = maskTokenRuns(out);
    out.replace(emailRe(), QStringLiteral("\\1***\\2"));
    return out;
}

void AppLogger::resetForTests()
{
    auto &s = state();
    std::lock_guard lock(s.mutex);
    s.ring.clear();
    s.filePath.reset();
    s.initialised = false;
    s.report = {};
    s.breadcrumb = {};
}

} // namespace orvik
