#include "data/local/lifecycle/local_data_generation.h"

#include <QtGlobal>

namespace orvik {

namespace {

struct GenerationState {
    qint64 generation = 0;
    qint64 floor = 0;
    std::optional<OneShotSignal> pending;
};

GenerationState &state()
{
    static GenerationState s;
    return s;
}

thread_local std::optional<GenerationTag> currentTag;

} // namespace

LocalDataChangedException::LocalDataChangedException()
    : AppException(QStringLiteral(
        "LocalDataChangedException: the local data changed hands while this job ran; its write was refused"))
{
}

const LocalDataChangedException &LocalDataChangedException::instance()
{
    static const LocalDataChangedException one;
    return one;
}

LocalDataGeneration::Enter::Enter(std::optional<GenerationTag> tag) : previous_(currentTag)
{
    currentTag = tag;
}

LocalDataGeneration::Enter::~Enter()
{
    currentTag = previous_;
}

qint64 LocalDataGeneration::generation()
{
    return state().generation;
}

qint64 LocalDataGeneration::floor()
{
    return state().floor;
}

std::optional<GenerationTag> LocalDataGeneration::current()
{
    return currentTag;
}

bool LocalDataGeneration::isStale(const std::optional<GenerationTag> &tag)
{
    return tag && tag->generation < state().floor;
}

void LocalDataGeneration::assertCurrent(const std::optional<GenerationTag> &tag)
{
    if (isStale(tag))
        throw LocalDataChangedException::instance();
}

QCoro::Task<bool> LocalDataGeneration::staleOnceSettled(std::optional<GenerationTag> tag)
{
    for (;;) {
        if (!isStale(tag))
            co_return false;
        if (!state().pending)
            co_return true;
        // an undone hand-over lowers the floor again, so look once more after it settles
        auto waiter = state().pending->wait();
        co_await waiter;
    }
}

HandOverToken LocalDataGeneration::bump()
{
    auto &s = state();
    const qint64 previousFloor = s.floor;
    s.generation += 1;
    s.floor = s.generation;
    if (!s.pending)
        s.pending.emplace();
    return HandOverToken{s.generation, previousFloor};
}

void LocalDataGeneration::undo(const HandOverToken &token)
{
    auto &s = state();
    if (s.floor == token.generation)
        s.floor = token.previousFloor;
    settle(token);
}

void LocalDataGeneration::settle(const HandOverToken &token)
{
    auto &s = state();
    // only the latest hand-over releases the waiters
    if (token.generation != s.generation || !s.pending)
        return;
    auto signal = std::move(*s.pending);
    s.pending.reset();
    signal.complete();
}

bool LocalDataGeneration::handOverPending()
{
    return state().pending.has_value();
}

} // namespace orvik
