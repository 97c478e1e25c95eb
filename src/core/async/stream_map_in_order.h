#pragma once

#include "core/async/stream.h"

#include <deque>
#include <functional>
#include <memory>

#include <qcorotask.h>

namespace orvik {

namespace detail {

template <class T, class U>
struct InOrderState {
    std::function<QCoro::Task<U>(T)> map;
    typename Stream<U>::OnData onData;
    typename Stream<U>::OnError onError;
    std::deque<T> waiting;
    bool running = false;
    bool cancelled = false;
};

template <class T, class U>
QCoro::Task<> drainInOrder(std::shared_ptr<InOrderState<T, U>> state)
{
    state->running = true;
    while (!state->waiting.empty() && !state->cancelled) {
        T value = std::move(state->waiting.front());
        state->waiting.pop_front();
        std::optional<U> mapped;
        std::exception_ptr failure;
        try {
            auto mapping = state->map(std::move(value));
            mapped = co_await std::move(mapping);
        } catch (...) {
            failure = std::current_exception();
        }
        if (state->cancelled)
            break;
        if (failure)
            state->onError(failure);
        else
            state->onData(*mapped);
    }
    state->running = false;
}

} // namespace detail

// Maps every value of `source` through an asynchronous step, one value after the other: a value that
// arrives while the one before is mapped waits its turn, so results leave in the order the values came.
// Cancelling the subscription drops what waits and what is being mapped.
template <class U, class T>
Stream<U> mapInOrder(Stream<T> source, std::function<QCoro::Task<U>(T)> map)
{
    return Stream<U>([source, map](typename Stream<U>::OnData onData, typename Stream<U>::OnError onError) {
        auto state = std::make_shared<detail::InOrderState<T, U>>();
        state->map = map;
        state->onData = std::move(onData);
        state->onError = std::move(onError);
        auto inner = std::make_shared<Subscription>(source.listen(
            [state](const T &value) {
                state->waiting.push_back(value);
                if (!state->running) {
                    auto draining = detail::drainInOrder(state);
                    Q_UNUSED(draining); // the frame outlives the handle
                }
            },
            [state](std::exception_ptr error) {
                if (!state->cancelled)
                    state->onError(error);
            }));
        return Subscription([state, inner] {
            state->cancelled = true;
            state->waiting.clear();
            inner->cancel();
        });
    });
}

} // namespace orvik
