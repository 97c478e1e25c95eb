#include "data/local/lifecycle/local_data_generation.h"
#include "support/test_env.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Resumes on the next turn of the event loop, so a job really suspends.
QCoro::Task<> nextTurn()
{
    OneShotSignal signal;
    QTimer::singleShot(0, [signal]() mutable { signal.complete(); });
    auto waiter = signal.wait();
    co_await waiter;
}

} // namespace

TEST(LocalDataGeneration, JobStartedBeforeAHandOverIsRefusedAndIsCurrentAgainAfterItsUndo)
{
    bool staleBefore = true;
    std::optional<GenerationTag> carried;
    std::function<QCoro::Task<bool>(GenerationTag)> job = [&](GenerationTag tag) -> QCoro::Task<bool> {
        staleBefore = LocalDataGeneration::jobIsStale();
        carried = LocalDataGeneration::current();
        auto wait = nextTurn();
        co_await std::move(wait);
        // after the wait the tag is no longer current: the job re-enters what it carries
        EXPECT_EQ(LocalDataGeneration::current(), std::nullopt);
        LocalDataGeneration::Enter in(tag);
        co_return LocalDataGeneration::jobIsStale();
    };

    auto started = LocalDataGeneration::run<bool>(job);
    const auto token = LocalDataGeneration::bump();
    EXPECT_TRUE(test::run(std::move(started))) << "a write after the bump is refused";
    EXPECT_FALSE(staleBefore);
    ASSERT_TRUE(carried);
    EXPECT_TRUE(LocalDataGeneration::isStale(carried));
    try {
        LocalDataGeneration::assertCurrent(carried);
        FAIL() << "a stale job's write must be refused";
    } catch (const LocalDataChangedException &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("LocalDataChangedException: the local data changed hands while this job "
                                 "ran; its write was refused"));
    }
    EXPECT_FALSE(LocalDataGeneration::isStale(std::nullopt)) << "work never tagged is never stale";
    EXPECT_FALSE(LocalDataGeneration::isStale(LocalDataGeneration::capture()));

    LocalDataGeneration::undo(token);
    EXPECT_FALSE(LocalDataGeneration::isStale(carried));
    EXPECT_NO_THROW(LocalDataGeneration::assertCurrent(carried));
    EXPECT_FALSE(LocalDataGeneration::handOverPending());
}

TEST(LocalDataGeneration, StaleOnceSettledWaitsForTheHandOverAndOnlyTheLatestReleasesWaiters)
{
    const auto tag = LocalDataGeneration::capture();
    const auto older = LocalDataGeneration::bump();
    const auto newer = LocalDataGeneration::bump();

    std::optional<bool> answer;
    auto waiting = [&]() -> QCoro::Task<> {
        auto asking = LocalDataGeneration::staleOnceSettled(tag);
        answer = co_await std::move(asking);
    };
    auto task = waiting();
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer) << "waits while a hand-over is in progress";

    LocalDataGeneration::settle(older);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer) << "an older hand-over's settle releases nobody";
    EXPECT_TRUE(LocalDataGeneration::handOverPending());

    LocalDataGeneration::settle(newer);
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    test::run(std::move(task));

    // an undone hand-over lowers the floor again: the waiting job turns out not stale
    const auto fresh = LocalDataGeneration::capture();
    const auto token = LocalDataGeneration::bump();
    std::optional<bool> second;
    auto waitingAgain = [&]() -> QCoro::Task<> {
        auto asking = LocalDataGeneration::staleOnceSettled(fresh);
        second = co_await std::move(asking);
    };
    auto again = waitingAgain();
    QCoreApplication::processEvents();
    EXPECT_FALSE(second);
    LocalDataGeneration::undo(token);
    ASSERT_TRUE(test::waitUntil([&] { return second.has_value(); }));
    EXPECT_FALSE(*second);
    test::run(std::move(again));
}
