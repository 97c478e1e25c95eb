#pragma once

#include <QString>

#include <exception>

namespace orvik {

// What kind of failure ordinary work (writes, sync, backend calls) met; screens show one message per kind.
enum class AppErrorKind {
    writeBlocked,
    settingsNotReady,
    deviceBlocked,
    offline,
    unknown,
};

QString appErrorKindName(AppErrorKind kind);

// Maps any thrown value (or none) to its kind: the typed refusals first, then words of its text.
AppErrorKind classifyError(std::exception_ptr error);
AppErrorKind classifyError(const std::exception &error);
// The text-only part of the classification, for errors that arrive as text.
AppErrorKind classifyErrorText(const QString &text);

} // namespace orvik
