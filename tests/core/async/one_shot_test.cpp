#include "core/async/one_shot.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
QCoro::Task<int> valueOf(OneShot<int> shot)
{
    auto waiting = shot.wait();
    co_return co_await waiting;
}

QCoro::Task<> countWhenSeven(OneShot<int> shot, int &resumed)
{
    auto reading = valueOf(shot);
    if (co_await std::move(reading) == 7)
        ++resumed;
}
} // namespace

TEST(OneShot, AValueIsSettledOnceAndReachesEveryWaiter)
{
    OneShot<int> shot;
    EXPECT_FALSE(shot.isDone());
    int resumed = 0;
    auto first = countWhenSeven(shot, resumed);
    auto second = countWhenSeven(shot, resumed);
    OneShot<int> copy = shot;
    EXPECT_TRUE(copy.fulfil(7));
    EXPECT_EQ(resumed, 0) << "waiters resume from the event loop, never inside fulfil";
    EXPECT_FALSE(shot.fulfil(8));
    test::drainEvents();
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(*shot.value(), 7);
    EXPECT_EQ(test::run(valueOf(shot)), 7) << "a settled one-shot answers at once";
}

TEST(OneShot, TheValuelessFormCompletesOnce)
{
    OneShotSignal signal;
    EXPECT_TRUE(signal.complete());
    EXPECT_FALSE(signal.complete());
    EXPECT_TRUE(signal.isDone());
}
