#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

// Base of every exception the project throws; the classifiers map its subclasses to error kinds.
class AppException : public std::exception {
public:
    explicit AppException(QString message);
    const char *what() const noexcept override { return utf8_.c_str(); }
    const QString &message() const { return message_; }
    // Where it was thrown: one frame a line, innermost first; empty where the platform cannot tell.
    QString stackTrace() const;
    // The text an error shows where Dart would print it ("Bad state: ...").
    virtual QString toString() const { return message_; }

private:
    QString message_;
    std::string utf8_;
    std::vector<void *> frames_;
};

// An operation was called in a state where it cannot run.
class StateError : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("Bad state: ") + message(); }
};

// The text of any caught error as it is shown or logged.
QString errorText(const std::exception &e);
QString errorText(std::exception_ptr e);
// The stack trace an error carries, when it is one of ours.
std::optional<QString> errorStackTrace(std::exception_ptr e);
// The run-time type name of a caught error ("orvik::StateError").
QString errorTypeName(const std::exception &e);

} // namespace orvik
