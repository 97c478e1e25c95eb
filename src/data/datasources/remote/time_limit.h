#pragma once

#include "core/async/clock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

namespace detail {
template <class T>
struct TimeLimitState {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        settled = true;
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};
} // namespace detail

// The task's value, its own failure rethrown, or none when `limit` passed on the clock first (the task's later
// outcome is dropped). Unlike withDeadline, a time-out is told apart from a failure of the task itself.
template <class T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock &clock)
{
    using State = detail::TimeLimitState<T>;
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            auto v = co_await std::move(t);
            if (!s->settled)
                s->value.emplace(std::move(v));
        } catch (...) {
            if (!s->settled)
                s->error = std::current_exception();
        }
        if (!s->settled)
            s->settle();
    }(std::move(task), state);
    auto timer = [](Clock &c, std::chrono::milliseconds d, std::shared_ptr<State> s) -> QCoro::Task<> {
        co_await c.sleep(d);
        if (!s->settled) {
            s->timedOut = true;
            s->settle();
        }
    }(clock, limit, state);
    Q_UNUSED(runner);
    Q_UNUSED(timer);

    struct Awaiter {
        std::shared_ptr<State> s;
        bool await_ready() const noexcept { return s->settled; }
        void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{state};
    co_await awaiter;
    if (state->timedOut)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

} // namespace orvik
