#pragma once

#include "core/ai/ai_action_scope.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <optional>

namespace orvik {

// A suspended coroutine as our awaiters keep it: its handle and the AI action it was running in. Resuming
// it enters that action again for the stretch it runs until it next suspends, so code after a real wait
// (a timer, a database job, a network reply) still sees its action, and nothing else run by the event
// loop in between does.
class Resumption {
public:
    Resumption() = default;
    explicit Resumption(std::coroutine_handle<> handle) : handle_(handle), ai_(AiActionScope::current()) { }

    void operator()() const
    {
        AiActionScope::Enter enter(ai_);
        handle_.resume();
    }

    // Resumes it from the event loop, never inside the caller.
    void later() const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [r = *this] { r(); }, Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> handle_;
    std::optional<AiContext> ai_;
};

} // namespace orvik
