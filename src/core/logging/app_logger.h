#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace orvik {

// An error as the logger records it: its run-time type and its text.
struct LoggedError {
    QString typeName;
    QString details;

    static LoggedError from(const std::exception &e);
    static std::optional<LoggedError> from(std::exception_ptr e);
};

// The one process-wide logger. Every entry is stamped with local time, redacted, kept in a ring of the
// last 3000 entries and appended to orvik_logs/app.log. Callable from any thread; a mutex keeps the
// ring and the file in call order.
class AppLogger {
public:
    using ReportHandoff =
        std::function<void(const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                           const std::optional<QString> &stackTrace)>;
    using BreadcrumbHandoff = std::function<void(const QString &tag, const QString &message, bool warning)>;

    static constexpr int kRingCapacity = 3000;
    static constexpr qint64 kMaxLogFileBytes = 5 * 1024 * 1024;

    static void init();

    static void info(const QString &tag, const QString &message);
    static void warning(const QString &tag, const QString &message);
    static void lifecycle(const QString &message);
    static void error(const QString &tag, const QString &message, const std::optional<LoggedError> &error = std::nullopt,
                      const std::optional<QString> &stackTrace = std::nullopt);
    static void error(const QString &tag, const QString &message, const std::exception &e,
                      const std::optional<QString> &stackTrace = std::nullopt);
    static void error(const QString &tag, const QString &message, std::exception_ptr e,
                      const std::optional<QString> &stackTrace = std::nullopt);

    static std::optional<QString> logFilePath();
    static QStringList recentLines();

    static void setReportHandoff(ReportHandoff handoff);
    static void setBreadcrumbHandoff(BreadcrumbHandoff handoff);

    // Masks e-mail local parts and secrets (bearer tokens, JWTs, key material) in one text.
    static QString redact(const QString &text);
    // The error block as stored, before redaction.
    static QString errorBlock(const QString &tag, const QString &message, const std::optional<LoggedError> &error,
                              const std::optional<QString> &stackTrace);

    // Tests only: forget the file, the ring and the initialised flag.
    static void resetForTests();
};

} // namespace orvik
