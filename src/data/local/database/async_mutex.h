#pragma once

#include "core/async/resumption.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <deque>
#include <memory>
#include <utility>

namespace orvik::db {

// A first-come first-served lock for coroutines on the UI thread: the holder keeps it across its
// awaits (a transaction), the next waiter resumes from the event loop once it is released.
class AsyncMutex {
    struct State {
        bool locked = false;
        std::deque<Resumption> waiters;
    };

public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(std::shared_ptr<State> state) : state_(std::move(state)) { }
        Guard(Guard &&o) noexcept : state_(std::exchange(o.state_, {})) { }
        Guard &operator=(Guard &&o) noexcept
        {
            if (this != &o) {
                release();
                state_ = std::exchange(o.state_, {});
            }
            return *this;
        }
        ~Guard() { release(); }
        void release()
        {
            if (auto s = std::exchange(state_, {}))
                AsyncMutex::unlock(s);
        }

    private:
        std::shared_ptr<State> state_;
    };

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) { }
        bool await_ready() const noexcept
        {
            if (state_->locked)
                return false;
            state_->locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) { state_->waiters.push_back(Resumption(h)); }
        Guard await_resume() { return Guard(state_); }

    private:
        std::shared_ptr<State> state_;
    };

    AsyncMutex() : state_(std::make_shared<State>()) { }
    ~AsyncMutex()
    {
        // waiters of a destroyed lock are never resumed
        state_->waiters.clear();
    }

    Awaiter lock() { return Awaiter(state_); }
    bool isLocked() const { return state_->locked; }

private:
    static void unlock(const std::shared_ptr<State> &state)
    {
        if (state->waiters.empty()) {
            state->locked = false;
            return;
        }
        // hand the lock straight to the next waiter; resume it from the loop, not inside our caller
        auto next = state->waiters.front();
        state->waiters.pop_front();
        std::weak_ptr<State> weak = state;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, next] {
                if (weak.lock())
                    next();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> state_;
};

} // namespace orvik::db
