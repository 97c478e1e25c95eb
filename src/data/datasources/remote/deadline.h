#pragma once

#include "core/async/clock.h"
#include "data/datasources/remote/backend_errors.h"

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
struct DeadlineState {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle()
    {
        settled = true;
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};
template <>
struct DeadlineState<void> {
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;
    void settle()
    {
        settled = true;
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};
} // namespace detail

// Waits for the task at most `limit` on the clock; past it the wait fails with RequestTimeoutException
// and the task's own result, when it comes, is dropped.
template <class T>
QCoro::Task<T> withDeadline(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock &clock)
{
    auto state = std::make_shared<detail::DeadlineState<T>>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<detail::DeadlineState<T>> s) -> QCoro::Task<> {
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
    auto timer = [](Clock &c, std::chrono::milliseconds d, std::shared_ptr<detail::DeadlineState<T>> s) -> QCoro::Task<> {
        co_await c.sleep(d);
        if (!s->settled) {
            s->error = std::make_exception_ptr(RequestTimeoutException(
                QStringLiteral("Future not completed after %1 ms").arg(d.count())));
            s->settle();
        }
    }(clock, limit, state);
    Q_UNUSED(runner);
    Q_UNUSED(timer);

    struct Awaiter {
        std::shared_ptr<detail::DeadlineState<T>> s;
        bool await_ready() const noexcept { return s->settled; }
        void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
        void await_resume() const noexcept {}
    };
    Awaiter awaiter{state};
    co_await awaiter;
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

} // namespace orvik
