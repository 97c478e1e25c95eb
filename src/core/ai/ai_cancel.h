#pragma once

#include "core/ai/ai_action_scope.h"
#include "core/async/resumption.h"
#include "core/errors/app_exception.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <qcorotask.h>

namespace orvik {

// The caller stopped waiting for an AI action; treated as a silent stop.
class AiCancelledException : public AppException {
public:
    AiCancelledException() : AppException(QStringLiteral("AiCancelledException")) { }
};

// Lets a screen abandon one run of an AI action. Copies share one state; once cancelled it stays cancelled.
class AiCancelToken {
public:
    AiCancelToken() : state_(std::make_shared<State>()) { }

    void cancel();
    bool isCancelled() const { return state_->cancelled; }
    void throwIfCancelled() const;

    // Called once when cancelled (at once when already cancelled). The returned id removes it.
    int onCancel(std::function<void()> listener) const;
    void removeListener(int id) const;

private:
    struct State {
        bool cancelled = false;
        int nextId = 0;
        std::vector<std::pair<int, std::function<void()>>> listeners;
    };
    std::shared_ptr<State> state_;
};

namespace detail {

template <class T>
struct AiRaceState {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool settled = false;
    std::optional<Resumption> waiter;

    void settle()
    {
        // resumed from the event loop: cancel() may be called from a page's teardown
        if (auto r = std::exchange(waiter, std::nullopt))
            r->later();
    }
};

} // namespace detail

// Runs the action and returns whichever comes first: its value, its failure, or AiCancelledException when the
// token is cancelled. A cancelled action is not stopped; what it does afterwards (saving a result) still happens.
template <class T>
QCoro::Task<T> raceAiCancel(AiCancelToken token, std::function<QCoro::Task<T>()> action)
{
    token.throwIfCancelled();
    using State = detail::AiRaceState<T>;
    auto state = std::make_shared<State>();

    auto runner = [](std::shared_ptr<State> s, std::function<QCoro::Task<T>()> act) -> QCoro::Task<> {
        try {
            auto task = act();
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                if (!s->settled)
                    s->value = true;
            } else {
                auto v = co_await std::move(task);
                if (!s->settled)
                    s->value = std::move(v);
            }
        } catch (...) {
            if (!s->settled)
                s->error = std::current_exception();
        }
        if (!s->settled) {
            s->settled = true;
            s->settle();
        }
    };
    // the action starts inside the caller's AI context; the runner's frame outlives the discarded handle
    auto running = AiActionScope::startIn(AiActionScope::current(), [&] { return runner(state, std::move(action)); });
    Q_UNUSED(running);

    const int listener = token.onCancel([state] {
        if (state->settled)
            return;
        state->settled = true;
        state->error = std::make_exception_ptr(AiCancelledException());
        state->settle();
    });

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->settled; }
        void await_suspend(std::coroutine_handle<> h) { state->waiter = Resumption(h); }
        void await_resume() const noexcept { }
    };
    Awaiter awaiter{state};
    co_await awaiter;
    token.removeListener(listener);
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

} // namespace orvik
