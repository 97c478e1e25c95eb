#pragma once

#include "core/async/resumption.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcorotask.h>

namespace orvik {

// Cancels its listening when destroyed; move it into the owner that must keep listening.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) { }
    Subscription(Subscription &&other) noexcept : cancel_(std::exchange(other.cancel_, {})) { }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto c = std::exchange(cancel_, {}))
            c();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

namespace detail {
// Values reach listeners on the UI thread, whichever thread produced them.
inline void onUiThread(std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
} // namespace detail

// A stream of values: every listen() starts its own listening (a watch query re-runs per listener),
// values and errors arrive on the UI thread, and the returned Subscription ends it.
template <class T>
class Stream {
public:
    using value_type = T;
    using OnData = std::function<void(const T &)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using Source = std::function<Subscription(OnData, OnError)>;

    Stream() = default;
    explicit Stream(Source source) : source_(std::move(source)) { }

    Subscription listen(OnData onData, OnError onError = {}) const
    {
        if (!source_)
            return {};
        return source_(std::move(onData), onError ? std::move(onError) : OnError([](std::exception_ptr) {}));
    }

    template <class F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F, const T &>>>
    {
        using U = std::decay_t<std::invoke_result_t<F, const T &>>;
        auto src = source_;
        return Stream<U>([src, f](typename Stream<U>::OnData onData, typename Stream<U>::OnError onError) {
            if (!src)
                return Subscription();
            return src([onData, f](const T &v) { onData(f(v)); }, onError);
        });
    }

    // Drops a value equal to the one before it.
    Stream<T> distinct() const
    {
        auto src = source_;
        return Stream<T>([src](OnData onData, OnError onError) {
            if (!src)
                return Subscription();
            auto last = std::make_shared<std::optional<T>>();
            return src(
                [onData, last](const T &v) {
                    if (*last && **last == v)
                        return;
                    *last = v;
                    onData(v);
                },
                onError);
        });
    }

    static Stream<T> just(T value)
    {
        return Stream<T>([value](OnData onData, OnError) {
            onData(value);
            return Subscription([] {});
        });
    }

    bool isNull() const { return !source_; }

private:
    Source source_;
};

// A hot source: add() reaches every current listener. Safe to add from any thread.
template <class T>
class Broadcaster {
public:
    Broadcaster() : state_(std::make_shared<State>()) { }

    void add(const T &value)
    {
        auto state = state_;
        detail::onUiThread([state, value] {
            auto copy = state->listeners; // a listener may cancel itself or others
            for (auto &[id, l] : copy)
                if (state->listeners.count(id))
                    l.first(value);
        });
    }

    void addError(std::exception_ptr error)
    {
        auto state = state_;
        detail::onUiThread([state, error] {
            auto copy = state->listeners;
            for (auto &[id, l] : copy)
                if (state->listeners.count(id))
                    l.second(error);
        });
    }

    Stream<T> stream() const
    {
        std::weak_ptr<State> weak = state_;
        return Stream<T>([weak](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto state = weak.lock();
            if (!state)
                return Subscription();
            const int id = state->nextId++;
            state->listeners.emplace(id, std::make_pair(std::move(onData), std::move(onError)));
            return Subscription([weak, id] {
                if (auto s = weak.lock())
                    s->listeners.erase(id);
            });
        });
    }

    int listenerCount() const { return static_cast<int>(state_->listeners.size()); }

private:
    struct State {
        int nextId = 0;
        std::map<int, std::pair<typename Stream<T>::OnData, typename Stream<T>::OnError>> listeners;
    };
    std::shared_ptr<State> state_;
};

// A value that announces its changes (a status, a revision counter).
template <class T>
class Observable {
public:
    explicit Observable(T initial = T{}) : value_(std::make_shared<T>(std::move(initial))) { }

    const T &value() const { return *value_; }
    void set(T value)
    {
        if constexpr (requires(const T &a, const T &b) { a == b; }) {
            if (value == *value_)
                return;
        }
        *value_ = std::move(value);
        changes_.add(*value_);
    }
    // Emits on every later change, not the current value.
    Stream<T> changes() const { return changes_.stream(); }
    // Emits the current value first, then every change.
    Stream<T> values() const
    {
        auto changes = changes_.stream();
        std::weak_ptr<T> current = value_;
        return Stream<T>([changes, current](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            if (auto v = current.lock())
                onData(*v);
            return changes.listen(onData, onError);
        });
    }

private:
    std::shared_ptr<T> value_;
    Broadcaster<T> changes_;
};

// Awaits the first value of a stream (or its first error).
template <class T>
QCoro::Task<T> firstValue(Stream<T> stream)
{
    struct Awaiter {
        Stream<T> stream;
        std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
        std::shared_ptr<std::exception_ptr> error = std::make_shared<std::exception_ptr>();
        std::shared_ptr<Subscription> sub = std::make_shared<Subscription>();

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            auto done = std::make_shared<bool>(false);
            auto resume = [r = Resumption(h), done] {
                if (*done)
                    return;
                *done = true;
                r.later();
            };
            // the listeners hold the slots, not the awaiter, which lives in the suspended frame
            *sub = stream.listen(
                [slot = value, resume, done](const T &v) {
                    if (*done)
                        return;
                    *slot = v;
                    resume();
                },
                [slot = error, resume, done](std::exception_ptr e) {
                    if (*done)
                        return;
                    *slot = e;
                    resume();
                });
        }
        T await_resume()
        {
            sub->cancel();
            if (*error)
                std::rethrow_exception(*error);
            return std::move(**value);
        }
    };
    // named, not a temporary: g++ 12 destroys a braced temporary in co_await twice
    Awaiter awaiter{std::move(stream)};
    co_return co_await awaiter;
}

} // namespace orvik
