#pragma once

#include "core/async/clock.h"
#include "core/async/resumption.h"
#include "core/errors/timeout_exception.h"

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcorotask.h>

namespace orvik {

namespace detail {
template <class T>
struct DeadlineValue {
    std::optional<T> value;
};
template <>
struct DeadlineValue<void> {
};

template <class T>
struct DeadlineState : DeadlineValue<T> {
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::optional<Resumption> waiter;

    void settle()
    {
        settled = true;
        if (auto r = std::exchange(waiter, std::nullopt))
            r->later();
    }
};

// Runs the task against a timer on the clock; whichever settles first wins and the other's outcome is dropped.
template <class T>
QCoro::Task<std::shared_ptr<DeadlineState<T>>> race(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock &clock)
{
    using State = DeadlineState<T>;
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
            } else {
                auto v = co_await std::move(t);
                if (!s->settled)
                    s->value.emplace(std::move(v));
            }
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
        void await_suspend(std::coroutine_handle<> h) { s->waiter = Resumption(h); }
        void await_resume() const noexcept { }
    };
    Awaiter awaiter{state};
    co_await awaiter;
    co_return state;
}
} // namespace detail

// Waits for the task at most `limit` on the clock; past it the wait fails with RequestTimeoutException
// and the task's own result, when it comes, is dropped.
template <class T>
QCoro::Task<T> withDeadline(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock &clock)
{
    auto racing = detail::race(std::move(task), limit, clock);
    const auto state = co_await std::move(racing);
    if (state->timedOut)
        throw RequestTimeoutException(QStringLiteral("Future not completed after %1 ms").arg(limit.count()));
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

// The task's value, its own failure rethrown, or none when `limit` passed on the clock first (the task's later
// outcome is dropped). Unlike withDeadline, a time-out is told apart from a failure of the task itself.
template <class T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock &clock)
{
    auto racing = detail::race(std::move(task), limit, clock);
    const auto state = co_await std::move(racing);
    if (state->timedOut)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

} // namespace orvik
