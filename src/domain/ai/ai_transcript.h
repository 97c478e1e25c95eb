#pragma once

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// A diagnostics hook for AI exchanges. Switched off in this build: it completes at once and records nothing.
class AiTranscript {
public:
    static constexpr bool enabled = false;

    struct Entry {
        std::optional<QString> response;
        std::optional<QString> error;
    };
    static QCoro::Task<> log(qint64 elapsedMilliseconds, Entry entry);
};

} // namespace orvik
