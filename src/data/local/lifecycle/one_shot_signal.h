#pragma once

#include "core/async/resumption.h"

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace orvik {

// A completion that coroutines on the UI thread wait for; completing it resumes every waiter from the
// event loop (never inside the completing call). Copies share one state.
class OneShotSignal {
    struct State {
        bool done = false;
        std::vector<Resumption> waiters;
    };

public:
    OneShotSignal() : state_(std::make_shared<State>()) { }

    bool isDone() const { return state_->done; }

    void complete()
    {
        if (state_->done)
            return;
        state_->done = true;
        auto waiters = std::exchange(state_->waiters, {});
        for (const Resumption &r : waiters)
            r.later();
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) { }
        bool await_ready() const noexcept { return state_->done; }
        void await_suspend(std::coroutine_handle<> h) { state_->waiters.push_back(Resumption(h)); }
        void await_resume() const noexcept { }

    private:
        std::shared_ptr<State> state_;
    };

    // Name the awaiter before awaiting it (g++ 12).
    Awaiter wait() const { return Awaiter(state_); }

private:
    std::shared_ptr<State> state_;
};

} // namespace orvik
