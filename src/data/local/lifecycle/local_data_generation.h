#pragma once

#include "core/errors/app_exception.h"
#include "core/async/one_shot.h"

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

namespace orvik {

// A stale job's write was refused: the local data changed hands while the job ran.
class LocalDataChangedException : public AppException {
public:
    LocalDataChangedException();
    // The one instance that is thrown.
    static const LocalDataChangedException &instance();
};

// The generation a job started under. C++ coroutines carry no context across suspensions, so a job
// captures its tag when it starts and carries it as a value; see LocalDataGeneration.
struct GenerationTag {
    qint64 generation = 0;
    bool operator==(const GenerationTag &) const = default;
};

// What bump() hands the wipe routine: the new generation and the floor before it.
struct HandOverToken {
    qint64 generation = 0;
    qint64 previousFloor = 0;
};

// Numbers the hand-overs of local data from one clinic to another. A job tagged below the floor
// started before the latest hand-over and may no longer write. Process-wide, UI thread only.
//
// Carrying the tag: run(body) captures the generation now and gives it to the body, which keeps it
// across its awaits. The tag is also *current* during the synchronous stretches that run() and
// Enter start, so a check made before the first suspension of a call (the sync engine's write check
// runs first thing in every store write) sees it without being handed it:
//
//     co_await LocalDataGeneration::run<void>([&](GenerationTag tag) -> QCoro::Task<> {
//         auto bytes = co_await decode(file);         // the wait: the tag is no longer current here
//         LocalDataGeneration::Enter in(tag);        // re-enter it before the write starts
//         auto write = store.save(bytes);            // assertCanWrite() reads current() synchronously
//         co_await std::move(write);
//     });
//
// Work that was never tagged is never stale.
class LocalDataGeneration {
public:
    // Makes a tag current for the guard's lifetime (restores the previous one after).
    class Enter {
    public:
        explicit Enter(std::optional<GenerationTag> tag);
        ~Enter();
        Enter(const Enter &) = delete;
        Enter &operator=(const Enter &) = delete;

    private:
        std::optional<GenerationTag> previous_;
    };

    static qint64 generation();
    static qint64 floor();
    // The generation in force now, as a tag to carry.
    static GenerationTag capture() { return GenerationTag{generation()}; }
    // The tag of the synchronous stretch now running; none outside run()/Enter.
    static std::optional<GenerationTag> current();

    // Runs the body with the generation of this moment; the body carries the tag it is given.
    template <class T>
    static QCoro::Task<T> run(std::function<QCoro::Task<T>(GenerationTag)> body)
    {
        const GenerationTag tag = capture();
        auto task = startIn(tag, [&] { return body(tag); });
        co_return co_await std::move(task);
    }

    // Calls a task-returning function with the tag current until it first suspends.
    template <class F>
    static auto startIn(GenerationTag tag, F &&start)
    {
        Enter enter(tag);
        return std::forward<F>(start)();
    }

    static bool isStale(const std::optional<GenerationTag> &tag);
    // The current job started before the latest hand-over.
    static bool jobIsStale() { return isStale(current()); }
    // Throws LocalDataChangedException when the current (or given) job is stale.
    static void assertCurrent(const std::optional<GenerationTag> &tag);
    static void assertCurrent() { assertCurrent(current()); }

    // Like isStale, but first waits for a hand-over in progress to settle or be undone.
    static QCoro::Task<bool> staleOnceSettled(std::optional<GenerationTag> tag);
    static QCoro::Task<bool> staleOnceSettled() { return staleOnceSettled(current()); }

    // Used only by the wipe routine.
    static HandOverToken bump();
    static void undo(const HandOverToken &token);
    static void settle(const HandOverToken &token);
    static bool handOverPending();
};

} // namespace orvik
