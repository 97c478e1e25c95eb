#pragma once

#include "core/ai/ai_action_scope.h"
#include "core/async/clock.h"
#include "core/errors/ai_error.h"

#include <chrono>
#include <exception>
#include <functional>

#include <qcorotask.h>

namespace orvik {

// The kind withAiRetry decides by: an AiAnalysisException's own kind, else the classified one.
AiErrorKind aiRetryKindOf(std::exception_ptr error);

// Awaits the action up to three times, retrying only on overload and rate limiting after 1 s and then 2 s
// (the delay doubles, capped at 8 s). Every other failure, and the third, reaches the caller unchanged.
// Each attempt starts inside the AI context current when withAiRetry was called.
template <class T>
QCoro::Task<T> withAiRetry(std::function<QCoro::Task<T>()> action, Clock &clock = Clock::system())
{
    constexpr int kMaxAttempts = 3;
    constexpr qint64 kMaxDelayMicros = 8'000'000;
    const auto context = AiActionScope::current();
    qint64 delayMicros = 1'000'000;
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            auto task = AiActionScope::startIn(context, action);
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                co_return;
            } else {
                co_return co_await std::move(task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        const AiErrorKind kind = aiRetryKindOf(failure);
        if (attempt >= kMaxAttempts || (kind != AiErrorKind::overloaded && kind != AiErrorKind::rateLimited))
            std::rethrow_exception(failure);
        co_await clock.sleep(std::chrono::milliseconds(delayMicros / 1000));
        delayMicros = std::min(delayMicros * 2, kMaxDelayMicros);
    }
}

} // namespace orvik
