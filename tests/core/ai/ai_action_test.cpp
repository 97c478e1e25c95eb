#include "core/ai/ai_action_scope.h"
#include "core/ai/ai_cancel.h"
#include "core/ai/ai_retry.h"
#include "core/async/clock.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;
using namespace std::chrono_literals;

TEST(AiActionScope, NestedRunJoinsTheOuterActionAndPassAddsItsNumber)
{
    std::optional<AiContext> inner, inPass;
    std::optional<QString> outerId;
    auto task = AiActionScope::run<int>(QStringLiteral("pathology"), [&]() -> QCoro::Task<int> {
        outerId = AiActionScope::currentAction();
        auto nested = AiActionScope::run<int>(QStringLiteral("scribe"), [&]() -> QCoro::Task<int> {
            inner = AiActionScope::current();
            co_return 1;
        });
        co_await std::move(nested);
        auto second = AiActionScope::pass<int>(1, [&]() -> QCoro::Task<int> {
            inPass = AiActionScope::current();
            co_return 2;
        });
        co_return co_await std::move(second);
    });
    EXPECT_EQ(test::run(std::move(task)), 2);
    ASSERT_TRUE(outerId && inner && inPass);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^act_[0-9a-z]+_[0-9a-z]+$")).match(*outerId).hasMatch());
    EXPECT_EQ(inner->actionId, outerId);
    EXPECT_EQ(inner->job, QStringLiteral("pathology"));
    EXPECT_EQ(inPass->actionId, outerId);
    EXPECT_EQ(inPass->job, QStringLiteral("pathology"));
    EXPECT_EQ(inPass->effort, QStringLiteral("standard"));
    EXPECT_EQ(inPass->pass, 1);
    // outside the action nothing is current, and two actions get two ids
    EXPECT_FALSE(AiActionScope::current());
    EXPECT_NE(AiActionScope::newId(), AiActionScope::newId());
}

TEST(AiActionScope, TheActionFollowsItsCodeAcrossRealWaitsAndStaysOutOfOtherWork)
{
    std::optional<AiContext> nested, inPass, afterDriven;
    std::optional<QString> outerId;
    std::vector<std::optional<QString>> seenByOtherWork;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { seenByOtherWork.push_back(AiActionScope::currentAction()); });
    other.start(5);
    FakeClock driven;
    QTimer::singleShot(60, [&] { driven.advance(1s); });
    auto task = AiActionScope::run<int>(QStringLiteral("pathology"), [&]() -> QCoro::Task<int> {
        outerId = AiActionScope::currentAction();
        auto sleeping = Clock::system().sleep(30ms);
        co_await std::move(sleeping);
        auto joined = AiActionScope::run<int>(QStringLiteral("scribe"), [&]() -> QCoro::Task<int> {
            nested = AiActionScope::current();
            co_return 1;
        });
        co_await std::move(joined);
        auto waiting = driven.sleep(1s);
        co_await std::move(waiting);
        afterDriven = AiActionScope::current();
        auto second = AiActionScope::pass<int>(2, [&]() -> QCoro::Task<int> {
            auto napping = Clock::system().sleep(10ms);
            co_await std::move(napping);
            inPass = AiActionScope::current();
            co_return 2;
        });
        co_return co_await std::move(second);
    });
    EXPECT_EQ(test::run(std::move(task)), 2);
    other.stop();
    ASSERT_TRUE(outerId && nested && inPass && afterDriven);
    EXPECT_EQ(nested->actionId, outerId);
    EXPECT_EQ(nested->job, QStringLiteral("pathology"));
    EXPECT_EQ(afterDriven->actionId, outerId);
    EXPECT_EQ(inPass->actionId, outerId);
    EXPECT_EQ(inPass->pass, 2);
    EXPECT_FALSE(seenByOtherWork.empty());
    for (const auto &seen : seenByOtherWork)
        EXPECT_FALSE(seen.has_value());
    EXPECT_FALSE(AiActionScope::current().has_value());
}

TEST(AiActionScope, FailuresPassThroughUnchanged)
{
    auto task = AiActionScope::run<int>(QStringLiteral("radiograph"), []() -> QCoro::Task<int> {
        throw AiAnalysisException(QStringLiteral("busy"), AiErrorKind::overloaded);
        co_return 0;
    });
    try {
        test::run(std::move(task));
        FAIL() << "expected a failure";
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.kind(), AiErrorKind::overloaded);
    }
    EXPECT_FALSE(AiActionScope::current());
}

TEST(WithAiRetry, RetriesRateLimitsAfterOneAndTwoSecondsInsideTheAction)
{
    FakeClock clock;
    const QDateTime start = clock.now();
    std::vector<qint64> attemptsAt;
    std::vector<std::optional<QString>> ids;
    auto action = [&]() -> QCoro::Task<QString> {
        attemptsAt.push_back(start.msecsTo(clock.now()));
        ids.push_back(AiActionScope::currentAction());
        if (attemptsAt.size() < 3)
            throw std::runtime_error("429 Too Many Requests: rate limit");
        co_return QStringLiteral("answer");
    };
    std::optional<QString> result;
    auto driver = AiActionScope::run<QString>(
        QStringLiteral("scribe"), [&]() -> QCoro::Task<QString> { return withAiRetry<QString>(action, clock); });
    // a named closure: a coroutine lambda called on a temporary loses its captures at the first suspension
    auto wait = [&]() -> QCoro::Task<> { result = co_await std::move(driver); };
    auto waiter = wait();
    EXPECT_EQ(attemptsAt.size(), 1u);
    clock.advance(999ms);
    EXPECT_EQ(attemptsAt.size(), 1u);
    clock.advance(1ms);
    EXPECT_EQ(attemptsAt.size(), 2u);
    clock.advance(2000ms);
    EXPECT_EQ(attemptsAt.size(), 3u) << clock.pendingSleeps();
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QStringLiteral("answer"));
    EXPECT_EQ(attemptsAt, (std::vector<qint64>{0, 1000, 3000}));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids[0]);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
}

TEST(WithAiRetry, PassesOtherKindsAtOnceAndTheThirdFailureUnchanged)
{
    FakeClock clock;
    int calls = 0;
    auto quota = [&]() -> QCoro::Task<int> {
        ++calls;
        throw std::runtime_error("quota");
        co_return 0;
    };
    EXPECT_THROW(test::run(withAiRetry<int>(quota, clock)), std::runtime_error);
    EXPECT_EQ(calls, 1);

    calls = 0;
    auto busy = [&]() -> QCoro::Task<int> {
        ++calls;
        throw AiAnalysisException(QStringLiteral("attempt %1").arg(calls), AiErrorKind::overloaded);
        co_return 0;
    };
    std::exception_ptr error;
    auto wait = [&]() -> QCoro::Task<> {
        try {
            auto retried = withAiRetry<int>(busy, clock);
            co_await std::move(retried);
        } catch (...) {
            error = std::current_exception();
        }
    };
    auto waiter = wait();
    clock.advance(1000ms);
    clock.advance(2000ms);
    ASSERT_TRUE(test::waitUntil([&] { return error != nullptr; }));
    EXPECT_EQ(calls, 3);
    try {
        std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("attempt 3"));
    }
}

TEST(RaceAiCancel, SettlesOnceByWhicheverComesFirst)
{
    // cancelled before the call: the action never runs
    {
        AiCancelToken token;
        token.cancel();
        bool called = false;
        auto task = raceAiCancel<int>(token, [&]() -> QCoro::Task<int> {
            called = true;
            co_return 1;
        });
        EXPECT_THROW(test::run(std::move(task)), AiCancelledException);
        EXPECT_FALSE(called);
    }
    // cancelled while running: the caller stops at once, the action still finishes its work
    {
        FakeClock clock;
        AiCancelToken token;
        bool saved = false;
        auto task = raceAiCancel<int>(token, [&]() -> QCoro::Task<int> {
            co_await clock.sleep(1000ms);
            saved = true;
            throw std::runtime_error("late failure");
        });
        token.cancel();
        token.cancel();
        EXPECT_THROW(test::run(std::move(task)), AiCancelledException);
        clock.advance(1000ms);
        EXPECT_TRUE(saved);
    }
    // cancelled after the action completed: the value stands
    {
        AiCancelToken token;
        auto task = raceAiCancel<int>(token, []() -> QCoro::Task<int> { co_return 7; });
        token.cancel();
        EXPECT_EQ(test::run(std::move(task)), 7);
    }
    // a failure before any cancel reaches the caller as it was
    {
        AiCancelToken token;
        FakeClock clock;
        auto task = raceAiCancel<int>(token, [&]() -> QCoro::Task<int> {
            co_await clock.sleep(10ms);
            throw std::runtime_error("quota");
        });
        clock.advance(10ms);
        EXPECT_THROW(test::run(std::move(task)), std::runtime_error);
        EXPECT_FALSE(token.isCancelled());
        EXPECT_NO_THROW(token.throwIfCancelled());
    }
}

TEST(IsRealAiKey, EmptyAndPlaceholderAreNotReal)
{
    EXPECT_FALSE(isRealAiKey(QString()));
    EXPECT_FALSE(isRealAiKey(placeholderAiKey()));
    EXPECT_TRUE(isRealAiKey(QStringLiteral("AIzaSyExample")));
}
