#pragma once

#include "data/local/database/async_mutex.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik::store {

// The first answer of an asynchronous lookup, kept for the owner's life: callers that arrive while
// it is pending wait for that same lookup. With `keepFailure` false a failure is forgotten, so the
// next call asks again.
template <class T>
class KeptAnswer {
    struct State {
        db::AsyncMutex turn;
        std::optional<T> value;
        std::exception_ptr failure;
    };

public:
    using Lookup = std::function<QCoro::Task<T>()>;

    KeptAnswer(Lookup lookup, bool keepFailure) : lookup_(std::move(lookup)), keepFailure_(keepFailure) { }

    QCoro::Task<T> get()
    {
        auto state = state_;
        auto lookup = lookup_;
        const bool keepFailure = keepFailure_;
        auto locking = state->turn.lock();
        auto guard = co_await std::move(locking);
        if (state->value)
            co_return T(*state->value);
        if (state->failure)
            std::rethrow_exception(state->failure);
        try {
            auto asking = lookup();
            T answer = co_await std::move(asking);
            state->value = answer;
            co_return answer;
        } catch (...) {
            if (keepFailure)
                state->failure = std::current_exception();
            throw;
        }
    }

private:
    Lookup lookup_;
    bool keepFailure_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace orvik::store
