#include "fake_session.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace twain_worker;
using twain_common::AcquireRequest;
using twain_common::AcquireResult;
using twain_worker::test::FakeDsmScenario;
using twain_worker::test::RecordingEncoder;

namespace {

struct Acquired {
    AcquireResult result;
    std::vector<int> states;
    std::vector<std::string> infos;
    std::string calls;
};

// One acquisition against the in-process fake manager.
Acquired acquireWith(const std::string &lines, AcquireRequest request = {}, std::function<void()> beforeStart = {})
{
    native_system::reset();
    FakeDsmScenario scenario(lines);
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    NativeHost host(-1, -1);
    NativeGlobalMemory memory;
    RecordingEncoder encoder;
    AcquireContext context{loader, codec, host, memory, encoder};
    Acquired run;
    request.onState = [&](twain_common::AcquireState s) { run.states.push_back(s); };
    if (!request.onInfo)
        request.onInfo = [&](const std::string &t) { run.infos.push_back(t); };
    if (beforeStart)
        beforeStart();
    run.result = acquire(request, context);
    run.calls = scenario.calls();
    EXPECT_EQ(native_system::liveHandles(), 0) << lines;
    native_system::reset();
    return run;
}

// The calls of the tear-down, in order: end of transfer, reset, disable, close source, close manager.
std::string teardown(const std::string &calls)
{
    std::istringstream in(calls);
    std::string line, out;
    while (std::getline(in, line)) {
        for (const char *message : {"1/5/0x0701", "1/5/0x0007", "1/9/0x0501", "1/3/0x0402", "1/4/0x0302"}) {
            if (line.rfind(message, 0) == 0)
                out += line.substr(0, line.find(' ')) + "\n";
        }
    }
    return out;
}

std::vector<std::string> setsOf(const std::string &calls)
{
    std::istringstream in(calls);
    std::string line;
    std::vector<std::string> out;
    while (std::getline(in, line)) {
        if (line.rfind("1/1/0x0006", 0) == 0)
            out.push_back(line.substr(line.find("cap=")));
    }
    return out;
}

TEST(Acquisition, EveryWayOutTearsDownInOrder)
{
    const std::string afterTransfer = "1/5/0x0701\n1/9/0x0501\n1/3/0x0402\n1/4/0x0302\n";
    const std::string afterWait = "1/9/0x0501\n1/3/0x0402\n1/4/0x0302\n";
    struct Case {
        const char *lines;
        bool cancelAtOnce;
        std::string teardown;
        const char *error;
        std::vector<int> states;
    } cases[] = {
        {"absent\n", false, "", "dsm_missing", {}},
        {"opendsm fail\ngenerate 1\n", false, "", "open_failed", {0}},
        {"generate 1\nopends fail\n", false, "1/4/0x0302\n", "open_failed", {0}},
        {"generate 1\nenableds fail\n", false, "1/3/0x0402\n1/4/0x0302\n", "enable_failed", {0}},
        {"generate 1\nevent none\n", true, afterWait, "cancelled", {0, 1}},
        {"generate 1\nevent closereq\n", false, afterWait, "no_image", {0, 1}},
        {"generate 1\nevent closeok\n", false, afterWait, "no_image", {0, 1}},
        {"generate 1\nimageinfo fail\n", false, afterTransfer, "no_image", {0, 1, 2}},
        {"generate 1\n", false, afterTransfer, "", {0, 1, 2}},
        {"generate 1\nendxfer 2\n", false, "1/5/0x0701\n1/5/0x0007\n1/9/0x0501\n1/3/0x0402\n1/4/0x0302\n", "", {0, 1, 2}},
    };
    for (const auto &c : cases) {
        AcquireRequest request;
        request.shouldCancel = [&] { return c.cancelAtOnce; };
        const Acquired run = acquireWith(c.lines, request);
        EXPECT_EQ(run.result.error, c.error) << c.lines;
        EXPECT_EQ(teardown(run.calls), c.teardown) << c.lines;
        EXPECT_EQ(run.states, c.states) << c.lines;
        EXPECT_EQ(run.result.png.empty(), !run.result.error.empty()) << c.lines;
    }
}

TEST(Acquisition, ANamedSourceThatIsNotThereClosesTheManager)
{
    AcquireRequest request;
    request.sourceName = "Source 66";
    const Acquired run = acquireWith("generate 70\n", request);
    EXPECT_EQ(run.result.error, "source_not_found");
    EXPECT_EQ(teardown(run.calls), "1/4/0x0302\n");
}

TEST(Acquisition, AQuitMessageWhileWaitingIsACancel)
{
    const Acquired run = acquireWith("generate 1\nevent none\n", {}, [] {
        native_system::post(native_system::Message{nullptr, native_system::kQuit, 0, 0});
    });
    EXPECT_EQ(run.result.error, "cancelled");
    EXPECT_EQ(teardown(run.calls), "1/9/0x0501\n1/3/0x0402\n1/4/0x0302\n");
}

TEST(Acquisition, TheCancelCheckIsAskedOnlyOnceTheQueueIsEmpty)
{
    // the source's messages come first, its image among them: a cancel that is always true never gets a say
    AcquireRequest request;
    int asked = 0;
    request.shouldCancel = [&] {
        ++asked;
        return true;
    };
    const Acquired run = acquireWith("generate 1\nforeign 40\n", request);
    EXPECT_EQ(run.result.error, "");
    EXPECT_EQ(asked, 0);
}

TEST(Acquisition, AnImageLaterByTimerIsWaitedFor)
{
    AcquireRequest request;
    int asked = 0;
    request.shouldCancel = [&] {
        ++asked;
        return false;
    };
    const Acquired run =
        acquireWith("generate 1\nevent xferready 1000\n", request, [] { native_system::driveClock(5000); });
    EXPECT_EQ(run.result.error, "");
    // every quiet 200 ms once
    EXPECT_GE(asked, 5);
    EXPECT_EQ(run.result.width, 8u);
    EXPECT_EQ(run.result.height, 4u);
    EXPECT_EQ(run.result.bitDepth, 16);
}

TEST(Acquisition, NegotiationSettlesOnMemoryOrNative)
{
    struct Case {
        const char *lines;
        bool native;
        bool showUi;
        std::vector<std::string> sets;
        const char *info;
    } cases[] = {
        {"",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=1"},
        // grey refused but already current
        {"set 0x0101 fail\ncurrent 0x0101 1\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=1"},
        {"set 0x0101 fail\ncurrent 0x0101 enum 1 0,1,2\n",
         false,
         false,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=0"},
        // grey refused and not current: native, bit depth still asked for
        {"set 0x0101 fail\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=native pixeltype=-1 bitdepth=16 show_ui=1"},
        {"set 0x0101 fail\ncurrent 0x0101 enum 2 0,1\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=native pixeltype=-1 bitdepth=16 show_ui=1"},
        // memory accepted but read back otherwise
        {"current 0x0103 0\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=native pixeltype=1 bitdepth=16 show_ui=1"},
        {"set 0x0103 fail\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=native pixeltype=1 bitdepth=16 show_ui=1"},
        // a native request never touches pixel type or bit depth
        {"", true, true, {"cap=0x0103", "cap=0x0001"}, "negotiated: xfer=native pixeltype=-1 bitdepth=-1 show_ui=1"},
        {"current 0x112B fail\ncurrent 0x0101 fail\n",
         false,
         true,
         {"cap=0x0101", "cap=0x112B", "cap=0x0103", "cap=0x0001"},
         "negotiated: xfer=memory pixeltype=-1 bitdepth=-1 show_ui=1"},
    };
    for (const auto &c : cases) {
        AcquireRequest request;
        request.native = c.native;
        request.showUi = c.showUi;
        const Acquired run = acquireWith(std::string("generate 1\ndib bits=8\n") + c.lines, request);
        EXPECT_EQ(setsOf(run.calls), c.sets) << c.lines;
        ASSERT_FALSE(run.infos.empty()) << c.lines;
        EXPECT_EQ(run.infos[0], c.info) << c.lines;
    }
}

TEST(Acquisition, NativeTransferLeavesTheSizeUnset)
{
    AcquireRequest request;
    request.native = true;
    const Acquired run = acquireWith("generate 1\ndib bits=16 width=5 height=3\n", request);
    EXPECT_EQ(run.result.error, "");
    EXPECT_FALSE(run.result.png.empty());
    EXPECT_EQ(run.result.width, 0u);
    EXPECT_EQ(run.result.bitDepth, 0);
    EXPECT_EQ(run.infos.back(), "nativexfer: png_bytes=" + std::to_string(run.result.png.size()));
}

} // namespace
