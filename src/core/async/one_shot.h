#pragma once

#include "core/async/resumption.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvik {

// A completion that coroutines on the UI thread wait for, settled at most once: `OneShot<>` carries
// nothing (`complete()`), `OneShot<T>` a value (`fulfil(value)`). Settling it resumes every waiter from the
// event loop (never inside the settling call); a later settle is ignored. Copies share one state.
template <class T = void>
class OneShot {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        std::optional<Stored> value;
        std::vector<Resumption> waiters;
    };

public:
    OneShot() : state_(std::make_shared<State>()) { }

    bool isDone() const { return state_->value.has_value(); }

    // True when this call settled it.
    bool complete()
        requires std::is_void_v<T>
    {
        return settle(std::monostate{});
    }
    bool fulfil(Stored value)
        requires(!std::is_void_v<T>)
    {
        return settle(std::move(value));
    }

    // The value once fulfilled, else none.
    const std::optional<Stored> &value() const
        requires(!std::is_void_v<T>)
    {
        return state_->value;
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) { }
        bool await_ready() const noexcept { return state_->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state_->waiters.push_back(Resumption(h)); }
        T await_resume() const
        {
            if constexpr (!std::is_void_v<T>)
                return *state_->value;
        }

    private:
        std::shared_ptr<State> state_;
    };

    // Name the awaiter before awaiting it (g++ 12).
    Awaiter wait() const { return Awaiter(state_); }

private:
    bool settle(Stored value)
    {
        if (state_->value)
            return false;
        state_->value = std::move(value);
        auto waiters = std::exchange(state_->waiters, {});
        for (const Resumption &r : waiters)
            r.later();
        return true;
    }

    std::shared_ptr<State> state_;
};

using OneShotSignal = OneShot<>;

} // namespace orvik
