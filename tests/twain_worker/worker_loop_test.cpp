#include "core/worker.h"
#include "native/native_host.h"
#include "running_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace twain_worker;
using twain_worker::test::RunningWorker;

namespace {

TEST(WorkerLoop, AnnouncesItselfAndAnswersCommandsInOrder)
{
    RunningWorker w;
    EXPECT_EQ(w.next(), R"({"event":"ready","protocol":1,"arch":"x86","dsm":true})");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"cmd":"ping","id":3})", R"({"event":"pong","id":3,"protocol":1,"arch":"x86","dsm":true})"},
        {R"({ "cmd" : "ping", "id" : 4 })", R"({"event":"pong","id":4,"protocol":1,"arch":"x86","dsm":true})"},
        {R"({"cmd":"ping"})", R"({"event":"pong","protocol":1,"arch":"x86","dsm":true})"},
        {R"({"cmd":"ping","id":0})", R"({"event":"pong","id":0,"protocol":1,"arch":"x86","dsm":true})"},
        {R"({"cmd":"ping","id":-1})", R"({"event":"pong","protocol":1,"arch":"x86","dsm":true})"},
        {"{\"cmd\":\"ping\",\"id\":\t5}", R"({"event":"pong","protocol":1,"arch":"x86","dsm":true})"},
        {R"({"cmd":"ping","id":99999999999999999999})",
         R"({"event":"pong","id":9223372036854775807,"protocol":1,"arch":"x86","dsm":true})"},
        {R"({"cmd":"hello","id":7})", R"({"event":"error","id":7,"code":"bad_command","message":"unknown cmd: hello"})"},
        {R"({"cmd":"Ping","id":8})", R"({"event":"error","id":8,"code":"bad_command","message":"unknown cmd: Ping"})"},
        {R"({"id":9})", R"({"event":"error","id":9,"code":"bad_command","message":"unknown cmd: "})"},
        {"not json", R"({"event":"error","code":"bad_command","message":"unknown cmd: "})"},
        {R"({"cmd":"list","id":10})",
         R"({"event":"sources","id":10,"sources":["Source 1","Source 2"],"details":[{"name":"Source 1","version":"1.0","manufacturer":"Fake"},{"name":"Source 2","version":"1.0","manufacturer":"Fake"}]})"},
        {R"({"cmd":"select","id":11})", R"({"event":"selected","id":11,"ok":true,"shown":true})"},
    };
    for (const auto &[command, event] : cases) {
        w.send(command + "\n");
        EXPECT_EQ(w.next(), event) << command;
    }
}

TEST(WorkerLoop, CarriageReturnsEmptyLinesAndCancelProduceNothing)
{
    RunningWorker w;
    w.next();
    // CRLF, empty lines, a carriage return inside a line, and a cancel with an id: only the ping answers
    w.send("\r\n\n\r\r\n{\"cmd\":\"cancel\",\"id\":4}\r\n{\"cmd\":\"pi\rng\",\"id\":5}\r\n");
    EXPECT_EQ(w.next(), R"({"event":"pong","id":5,"protocol":1,"arch":"x86","dsm":true})");
    EXPECT_EQ(w.next(300), "");
}

// A capture that runs until it is cancelled keeps the main thread busy while lines queue up behind it.
void captureUntilCancelled(Worker &worker, const std::string &, std::int64_t id)
{
    worker.clearCancel();
    worker.writeStateEvent(twain_common::opening);
    bool timedOut = false;
    while (!worker.shouldCancel(0, timedOut))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.writeErrorEvent(id, "cancelled", "capture failed");
}

TEST(WorkerLoop, QuitEndsWithByeAndDropsQueuedLines)
{
    RunningWorker w("generate 2\n", captureUntilCancelled);
    w.next();
    w.send("{\"cmd\":\"capture\",\"id\":1,\"out\":\"x.png\"}\n");
    EXPECT_EQ(w.next(), R"({"event":"state","state":"opening"})");
    w.send("{\"cmd\":\"ping\",\"id\":2}\n");
    // the reader acts on quit at once: the running capture sees the cancel, the queued ping is never answered
    w.send("{\"cmd\":\"quit\",\"id\":3}\n");
    EXPECT_EQ(w.next(), R"({"event":"error","id":1,"code":"cancelled","message":"capture failed"})");
    EXPECT_EQ(w.next(), R"({"event":"bye"})");
    EXPECT_EQ(w.exitCode(), 0);
    EXPECT_EQ(w.next(300), "");
}

TEST(WorkerLoop, LinesThatArriveDuringACaptureAreAnsweredAfterItInOrder)
{
    RunningWorker w("generate 2\n", captureUntilCancelled);
    w.next();
    w.send("{\"cmd\":\"capture\",\"id\":1,\"out\":\"x.png\"}\n{\"cmd\":\"ping\",\"id\":2}\n");
    EXPECT_EQ(w.next(), R"({"event":"state","state":"opening"})");
    w.send("{\"cmd\":\"hello\",\"id\":3}\n{\"cmd\":\"cancel\"}\n");
    EXPECT_EQ(w.next(), R"({"event":"error","id":1,"code":"cancelled","message":"capture failed"})");
    EXPECT_EQ(w.next(), R"({"event":"pong","id":2,"protocol":1,"arch":"x86","dsm":true})");
    EXPECT_EQ(w.next(), R"({"event":"error","id":3,"code":"bad_command","message":"unknown cmd: hello"})");
}

TEST(WorkerLoop, EndOfInputEndsWithByeAndDropsThePartialLine)
{
    RunningWorker w;
    w.next();
    w.send("{\"cmd\":\"ping\",\"id\":1}\n{\"cmd\":\"ping\",\"id\":2}");
    EXPECT_EQ(w.next(), R"({"event":"pong","id":1,"protocol":1,"arch":"x86","dsm":true})");
    w.closeInput();
    EXPECT_EQ(w.next(), R"({"event":"bye"})");
    EXPECT_EQ(w.exitCode(), 0);
}

TEST(WorkerLoop, WithoutAManagerReadyAndListSayNothingIsThere)
{
    RunningWorker w("absent\n");
    EXPECT_EQ(w.next(), R"({"event":"ready","protocol":1,"arch":"x86","dsm":false})");
    w.send("{\"cmd\":\"list\",\"id\":1}\n{\"cmd\":\"select\",\"id\":2}\n");
    EXPECT_EQ(w.next(), R"({"event":"sources","id":1,"sources":[],"details":[]})");
    EXPECT_EQ(w.next(), R"({"event":"selected","id":2,"ok":false,"shown":false})");
}

TEST(WorkerLoop, ListsTheFirst64AndWholeNames)
{
    const std::string full(34, 'N');
    RunningWorker w("source " + full + "|3|2||\nsource X64|3|2|x64|\ngenerate 68\n");
    w.next();
    w.send("{\"cmd\":\"list\",\"id\":1}\n");
    const auto line = w.next();
    EXPECT_NE(line.find("\"sources\":[\"" + full + "\",\"X64\",\"Source 1\","), std::string::npos) << line;
    EXPECT_NE(line.find("\"Source 62\"]"), std::string::npos) << line;
    EXPECT_EQ(line.find("Source 63"), std::string::npos);
    EXPECT_NE(line.find(R"j({"name":"X64","version":"3.2 (x64)","manufacturer":""})j"), std::string::npos);
    EXPECT_NE(line.find(R"("version":"3.2","manufacturer")"), std::string::npos);
}

TEST(WorkerLoop, CrashReportNamesTheRunningCommandAndPhase)
{
    RunningWorker w;
    w.next();
    w.worker().reportCrash(0xC0000005u);
    EXPECT_EQ(w.next(), R"({"event":"error","code":"crash","message":"exception 0xC0000005 during idle"})");
    w.worker().setCurrentCommandId(12);
    w.worker().writeStateEvent(twain_common::transferring);
    EXPECT_EQ(w.next(), R"({"event":"state","state":"transferring"})");
    w.worker().reportCrash(0xC0000005u);
    EXPECT_EQ(w.next(),
              R"({"event":"error","id":12,"code":"crash","message":"exception 0xC0000005 during transferring"})");
}

TEST(WorkerLoop, CancelChecksTheFlagThenTheDeadline)
{
    RunningWorker w;
    w.next();
    bool timedOut = false;
    EXPECT_FALSE(w.worker().shouldCancel(0, timedOut));
    EXPECT_FALSE(w.worker().shouldCancel(UINT64_MAX, timedOut));
    EXPECT_TRUE(w.worker().shouldCancel(1, timedOut));
    EXPECT_TRUE(timedOut);
    w.send("{\"cmd\":\"cancel\"}\n");
    // the cancel flag is set on the reader thread
    bool cancelled = false;
    for (int i = 0; i < 100 && !cancelled; ++i) {
        bool t = false;
        cancelled = w.worker().shouldCancel(0, t);
        if (!cancelled)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(cancelled);
    w.worker().clearCancel();
    bool t2 = false;
    EXPECT_FALSE(w.worker().shouldCancel(0, t2));
    EXPECT_FALSE(t2);
}

} // namespace
