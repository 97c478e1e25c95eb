#include "core/async/clock.h"
#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/async/stream.h"
#include "core/errors/timeout_exception.h"
#include "core/logging/app_logger.h"
#include "support/test_env.h"

#include <QThread>
#include <QTimer>

#include <qcorotimer.h>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

TEST(Stream, BroadcasterReachesListenersUntilTheyCancel)
{
    Broadcaster<int> source;
    std::vector<int> a, b;
    auto subA = source.stream().listen([&](const int &v) { a.push_back(v); });
    {
        auto subB =
            source.stream().map([](const int &v) { return v * 10; }).listen([&](const int &v) { b.push_back(v); });
        source.add(1);
        EXPECT_EQ(source.listenerCount(), 2);
    }
    source.add(2);
    subA.cancel();
    source.add(3);
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{10}));
    EXPECT_EQ(source.listenerCount(), 0);
}

TEST(Stream, ValuesFromAWorkerThreadArriveOnTheUiThread)
{
    Broadcaster<int> source;
    QThread *seenOn = nullptr;
    int value = 0;
    auto sub = source.stream().listen([&](const int &v) {
        seenOn = QThread::currentThread();
        value = v;
    });
    std::unique_ptr<QThread> worker(QThread::create([&] { source.add(7); }));
    worker->start();
    worker->wait();
    ASSERT_TRUE(test::waitUntil([&] { return value == 7; }));
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

TEST(Stream, DistinctDropsRepeatsAndObservableEmitsCurrentThenChanges)
{
    Observable<int> revision(0);
    std::vector<int> seen;
    auto sub = revision.values().distinct().listen([&](const int &v) { seen.push_back(v); });
    revision.set(1);
    revision.set(1);
    revision.set(2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(Stream, FirstValueAwaitsTheNextValueOrError)
{
    Broadcaster<QString> source;
    QTimer::singleShot(10, [&] { source.add(QStringLiteral("ready")); });
    EXPECT_EQ(test::run(firstValue(source.stream())), QStringLiteral("ready"));

    QTimer::singleShot(10, [&] { source.addError(std::make_exception_ptr(std::runtime_error("feed closed"))); });
    EXPECT_THROW(test::run(firstValue(source.stream())), std::runtime_error);
    EXPECT_EQ(source.listenerCount(), 0);
}

TEST(FakeClock, SleepsEndWhenTimeIsAdvancedPastThem)
{
    FakeClock clock;
    std::vector<int> woke;
    auto sleeper = [&](int id, std::chrono::milliseconds d) -> QCoro::Task<> {
        co_await clock.sleep(d);
        woke.push_back(id);
    };
    auto t1 = sleeper(1, 3000ms);
    auto t2 = sleeper(2, 1000ms);
    EXPECT_EQ(clock.pendingSleeps(), 2);
    clock.advance(999ms);
    EXPECT_TRUE(woke.empty());
    clock.advance(1ms);
    EXPECT_EQ(woke, (std::vector<int>{2}));
    clock.advance(5s);
    EXPECT_EQ(woke, (std::vector<int>{2, 1}));
}

TEST(Deadline, AWaitEndsWithTheTaskOrAtTheLimitWhicheverComesFirst)
{
    FakeClock clock;
    auto answerAfter = [&clock](std::chrono::milliseconds d) -> QCoro::Task<int> {
        co_await clock.sleep(d);
        co_return 7;
    };
    auto failAfter = [&clock](std::chrono::milliseconds d) -> QCoro::Task<int> {
        co_await clock.sleep(d);
        throw StateError(QStringLiteral("refused"));
    };

    auto early = withDeadline(answerAfter(500ms), 1s, clock);
    clock.advance(500ms);
    EXPECT_EQ(test::run(std::move(early)), 7);

    auto late = withDeadline(answerAfter(2s), 1s, clock);
    clock.advance(1s);
    try {
        test::run(std::move(late));
        ADD_FAILURE() << "no time-out";
    } catch (const RequestTimeoutException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Future not completed after 1000 ms"));
    }
    clock.advance(1s); // the task's own answer, after the limit, goes nowhere

    // awaitWithin tells the time-out apart from the task's own failure
    auto within = awaitWithin(answerAfter(2s), 1s, clock);
    clock.advance(1s);
    EXPECT_EQ(test::run(std::move(within)), std::nullopt);
    clock.advance(1s);
    auto failing = awaitWithin(failAfter(100ms), 1s, clock);
    clock.advance(100ms);
    EXPECT_THROW(test::run(std::move(failing)), StateError);
}

TEST(FireAndForget, RunsTheTaskAndLogsItsFailure)
{
    bool ran = false;
    auto quietJob = [&]() -> QCoro::Task<> {
        co_await QCoro::sleepFor(5ms);
        ran = true;
    };
    fireAndForget(quietJob(), QStringLiteral("Test"), QStringLiteral("quiet job"));
    fireAndForget(
        []() -> QCoro::Task<> {
            co_await QCoro::sleepFor(5ms);
            throw std::runtime_error("disk full");
        }(),
        QStringLiteral("Sync"), QStringLiteral("purge"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return ran && AppLogger::recentLines().join(QString()).contains(QStringLiteral("disk full")); }));
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR [ORVIK/Sync]")));
    EXPECT_TRUE(log.contains(QStringLiteral("purge failed")));
}
