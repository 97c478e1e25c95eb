#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace orvik {

// The values one AI action carries to the requests made while it runs.
struct AiContext {
    std::optional<QString> actionId; // orvikAiActionId
    std::optional<QString> job; // orvikAiJob
    std::optional<QString> effort; // orvikAiEffort
    std::optional<int> pass; // orvikAiPass
};

// Gives each AI action an identity that every request made inside it can read.
//
// C++ coroutines have no context that follows them across suspensions, so the context is in force during
// the synchronous stretches that run(), pass(), withAiRetry() and raceAiCancel() start (each attempt and
// each pass starts inside it), and our awaiters (clocks, database jobs, network replies, signals, locks;
// see Resumption) take it along when a coroutine suspends and enter it again when they resume it. A
// request reads current() when it starts. A wait on an awaiter of another library loses the context: code
// that does one inside an action captures current() before it and starts later work inside Enter.
class AiActionScope {
public:
    // Makes a context current for the lifetime of the guard (restores the previous one after).
    class Enter {
    public:
        explicit Enter(std::optional<AiContext> context);
        ~Enter();
        Enter(const Enter &) = delete;
        Enter &operator=(const Enter &) = delete;

    private:
        std::optional<AiContext> previous_;
    };

    static std::optional<AiContext> current();
    static std::optional<QString> currentAction();

    // "act_", now in microseconds in base 36, "_", a random number below 2^32 in base 36.
    static QString newId();

    // Runs the action as a new AI action; inside another action it joins that one (its id and job stay).
    template <class T>
    static QCoro::Task<T> run(QString job, std::function<QCoro::Task<T>()> action)
    {
        if (currentAction()) {
            auto task = action();
            co_return co_await std::move(task);
        }
        AiContext context;
        context.actionId = newId();
        context.job = std::move(job);
        context.effort = QStringLiteral("standard");
        auto task = startIn(context, action);
        co_return co_await std::move(task);
    }

    // Runs one pass of a multi-pass action under its pass number, inheriting the surrounding values.
    template <class T>
    static QCoro::Task<T> pass(int index, std::function<QCoro::Task<T>()> action)
    {
        AiContext context = current().value_or(AiContext{});
        context.pass = index;
        auto task = startIn(context, action);
        co_return co_await std::move(task);
    }

    // Calls a task-returning function with a context current until it first suspends.
    template <class F>
    static auto startIn(const std::optional<AiContext> &context, F &&start)
    {
        Enter enter(context);
        return std::forward<F>(start)();
    }
};

// The placeholder a configuration carries for the generative-language key when no real key is set.
inline const QString &placeholderAiKey()
{
    static const QString key = QStringLiteral("ORVIK_NO_AI_KEY_CONFIGURED");
    return key;
}

// False for the empty text and for the placeholder; true for anything else.
bool isRealAiKey(const QString &key);

} // namespace orvik
