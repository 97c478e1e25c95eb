#include "core/capture.h"
#include "fake_session.h"
#include "running_worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace twain_worker;
using twain_worker::test::RecordingEncoder;
using twain_worker::test::RunningWorker;

namespace {

// Starts the clock over (driven: the watcher's 15 s pass at once) before the worker starts.
struct FreshSystem {
    FreshSystem()
    {
        native_system::reset();
        native_system::driveClock(1000000);
    }
    ~FreshSystem() { native_system::reset(); }
};

// A worker whose `capture` runs the real capture over the in-process fake.
class CaptureWorker {
public:
    explicit CaptureWorker(const std::string &scenario)
        : w(scenario, [this](Worker &worker, const std::string &line, std::int64_t id) {
              handleCapture(worker, services, line, id);
          })
    {
        EXPECT_EQ(w.next(), R"({"event":"ready","protocol":1,"arch":"x86","dsm":true})");
    }

    // The events up to and with the capture's answer.
    std::vector<std::string> capture(const std::string &fields)
    {
        w.send("{\"cmd\":\"capture\",\"id\":1," + fields + "}\n");
        return answer();
    }
    std::vector<std::string> answer()
    {
        std::vector<std::string> events;
        for (;;) {
            const auto line = w.next(20000);
            events.push_back(line);
            if (line.empty() || line.rfind("{\"event\":\"captured\"", 0) == 0
                || line.rfind("{\"event\":\"error\"", 0) == 0)
                return events;
        }
    }
    std::string out(const std::string &name = "capture.png") const { return (w.dir() / name).string(); }
    std::string outField(const std::string &name = "capture.png") const { return "\"out\":\"" + out(name) + "\""; }

    FreshSystem system;
    NativeGlobalMemory memory;
    RecordingEncoder encoder;
    CaptureServices services{memory, encoder};
    RunningWorker w;
};

std::string stage(const char *name)
{
    return std::string(R"({"event":"state","state":")") + name + "\"}";
}

std::string info(const std::string &text)
{
    return R"({"event":"state","state":"info","detail":")" + text + "\"}";
}

std::string failed(const char *code)
{
    return std::string(R"({"event":"error","id":1,"code":")") + code + R"(","message":"capture failed"})";
}

TEST(Capture, WithoutAnOutPathItIsABadCommandAndNothingElse)
{
    CaptureWorker c("generate 1\n");
    c.w.send("{\"cmd\":\"capture\",\"id\":7}\n{\"cmd\":\"capture\",\"id\":8,\"out\":\"\"}\n");
    EXPECT_EQ(c.w.next(), R"({"event":"error","id":7,"code":"bad_command","message":"capture requires \"out\" path"})");
    EXPECT_EQ(c.w.next(), R"({"event":"error","id":8,"code":"bad_command","message":"capture requires \"out\" path"})");
    EXPECT_EQ(c.w.next(300), "");
    EXPECT_EQ(c.w.calls(), "");
}

TEST(Capture, ASuccessfulCaptureReportsItsWayAndWritesThePng)
{
    CaptureWorker c("generate 1\nimageinfo 8 4 16 1 0 0\n");
    const std::uint64_t before = native_system::tick();
    const auto events = c.capture(c.outField() + ",\"timeoutMs\":180000");
    const std::uint64_t after = native_system::tick();
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  stage("opening"), info("negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=1"), stage("waiting"),
                  stage("transferring"), info("imageinfo: w=8 h=4 bpp=16 pixel=1 planar=0 compression=0"),
                  info("setupmemxfer: min=0 max=0 preferred=0 using=256"), info("memxfer: rc=6 rows=4/4"),
                  R"({"event":"captured","id":1,"path":")" + c.out() + R"(","width":8,"height":4,"bitDepth":16})"}));
    // 4 rows of 1 + 16 bytes, one block
    EXPECT_EQ(std::filesystem::file_size(c.out()), 4u * 17u + 5u + 63u);
    // no window ever showed: the answer waited for the watcher's fifty tries
    EXPECT_GE(after - before, 15000u);
    EXPECT_EQ(native_system::timesBroughtToFront(), 0);
}

TEST(Capture, AnExistingFileIsReplacedAndAMissingFolderIsNotMade)
{
    CaptureWorker c("generate 1\n");
    std::ofstream(c.out()) << std::string(5000, 'x');
    EXPECT_EQ(c.capture(c.outField()).back().rfind(R"({"event":"captured")", 0), 0u);
    std::ifstream in(c.out(), std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    EXPECT_LT(std::filesystem::file_size(c.out()), 5000u);

    const std::string missing = c.out("no/such/folder.png");
    EXPECT_EQ(c.capture("\"out\":\"" + missing + "\"").back(),
              R"({"event":"error","id":1,"code":"write_failed","message":"could not write )" + missing + "\"}");
    EXPECT_FALSE(std::filesystem::exists(c.w.dir() / "no"));
}

TEST(Capture, FailuresCarryTheirCodeAndTheTimeOutComesFirst)
{
    struct Case {
        const char *scenario;
        const char *fields;
        const char *code;
        bool opening;
    } cases[] = {
        {"absent\n", "", "dsm_missing", false},
        {"opendsm fail\ngenerate 1\n", "", "open_failed", true},
        {"generate 1\nenableds fail\n", "", "enable_failed", true},
        {"generate 1\nevent closereq\n", "", "no_image", true},
        {"generate 1\nimageinfo fail\n", "", "no_image", true},
        {"generate 1\nevent none\n", ",\"timeoutMs\":1000", "timeout", true},
        // the time-out wins over what the source did after it
        {"generate 1\nevent closereq 5000\n", ",\"timeoutMs\":1000", "timeout", true},
    };
    for (const auto &c : cases) {
        FreshSystem system;
        NativeGlobalMemory memory;
        RecordingEncoder encoder;
        CaptureServices services{memory, encoder};
        RunningWorker w(c.scenario, [&](Worker &worker, const std::string &line, std::int64_t id) {
            handleCapture(worker, services, line, id);
        });
        w.next();
        const std::string out = (w.dir() / "x.png").string();
        w.send("{\"cmd\":\"capture\",\"id\":1,\"out\":\"" + out + "\"" + c.fields + "}\n");
        std::string line, first;
        while (!(line = w.next(20000)).empty() && line.rfind("{\"event\":\"error\"", 0) != 0)
            if (first.empty())
                first = line;
        EXPECT_EQ(line, failed(c.code)) << c.scenario;
        EXPECT_EQ(first == stage("opening"), c.opening) << c.scenario;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.scenario;
    }
}

TEST(Capture, ANegativeTimeOutWaitsUntilCancelled)
{
    CaptureWorker c("generate 1\nevent none\n");
    c.w.send("{\"cmd\":\"capture\",\"id\":1," + c.outField() + ",\"timeoutMs\":-5}\n");
    EXPECT_EQ(c.w.next(), stage("opening"));
    c.w.next();
    EXPECT_EQ(c.w.next(), stage("waiting"));
    // long past any time-out the driven clock could reach by itself
    while (native_system::tick() < 1000000 + 400000)
        native_system::sleep(100000);
    EXPECT_EQ(c.w.next(100), "");
    c.w.send("{\"cmd\":\"cancel\"}\n");
    EXPECT_EQ(c.answer().back(), failed("cancelled"));
}

TEST(Capture, ACancelBeforeTheCaptureDoesNotCancelIt)
{
    CaptureWorker c("generate 1\n");
    c.w.send("{\"cmd\":\"cancel\"}\n");
    c.w.send("{\"cmd\":\"ping\",\"id\":2}\n");
    EXPECT_EQ(c.w.next(), R"({"event":"pong","id":2,"protocol":1,"arch":"x86","dsm":true})");
    EXPECT_EQ(c.capture(c.outField()).back().rfind(R"({"event":"captured")", 0), 0u);
}

TEST(Capture, AQuitThatArrivesAsTheCaptureStartsIsNotLost)
{
    CaptureWorker c("generate 1\nevent none\n");
    c.w.send("{\"cmd\":\"capture\",\"id\":1," + c.outField() + "}\n{\"cmd\":\"quit\"}\n");
    EXPECT_EQ(c.answer().back(), failed("cancelled"));
    EXPECT_EQ(c.w.next(), R"({"event":"bye"})");
}

TEST(Capture, OnlyExactlyNativeAsksForANativeTransfer)
{
    struct Case {
        const char *xfer;
        const char *negotiated;
    } cases[] = {
        {"native", "negotiated: xfer=native pixeltype=-1 bitdepth=-1 show_ui=0"},
        {"Native", "negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=0"},
        {"memory", "negotiated: xfer=memory pixeltype=1 bitdepth=16 show_ui=0"},
    };
    for (const auto &k : cases) {
        CaptureWorker c("generate 1\ndib bits=16 width=3 height=2\n");
        const auto events = c.capture(c.outField() + ",\"showUi\":0,\"xfer\":\"" + k.xfer + "\"");
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[1], info(k.negotiated)) << k.xfer;
        EXPECT_EQ(events.back().rfind(R"({"event":"captured")", 0), 0u) << k.xfer;
    }
}

TEST(Capture, TheSourceIsFoundByItsExactName)
{
    struct Case {
        const char *scenario;
        const char *source;
        const char *code; // empty: captured
    } cases[] = {
        {"generate 70\n", "Source 64", ""},
        {"generate 70\n", "Source 66", "source_not_found"},
        {"source Sensor|1|0||\n", "sensor", "source_not_found"},
        {"source Sensor|1|0||\n", "Sensor ", "source_not_found"},
        {"source Sensor|1|0||\n", "Sensor", ""},
        {"source Sensor|1|0||\n", "", ""},
        {"", "", "open_failed"},
    };
    for (const auto &k : cases) {
        CaptureWorker c(k.scenario);
        const auto last = c.capture(c.outField() + ",\"source\":\"" + k.source + "\"").back();
        if (*k.code)
            EXPECT_EQ(last, failed(k.code)) << k.source;
        else
            EXPECT_EQ(last.rfind(R"({"event":"captured")", 0), 0u) << k.source << ": " << last;
    }
}

TEST(Capture, TheSourcesWindowIsBroughtToTheFrontAndReported)
{
    CaptureWorker c("generate 1\nwindow -1200 40 800 600 ignoreclose\nevent xferready 3000\n");
    const auto events = c.capture(c.outField());
    EXPECT_EQ(
        std::count(events.begin(), events.end(), R"({"event":"state","state":"dialog","detail":"-1200,40 800x600"})"), 1);
    EXPECT_EQ(events.back().rfind(R"({"event":"captured")", 0), 0u);
    EXPECT_EQ(native_system::timesBroughtToFront(), 1);
}

TEST(Capture, ACancelClosesTheWindowOrLetsTheSourceAskToBeClosed)
{
    struct Case {
        const char *window;
        const char *code;
    } cases[] = {{"ignoreclose", "cancelled"}, {"closerequest", "no_image"}};
    for (const auto &k : cases) {
        CaptureWorker c(std::string("generate 1\nevent none\nwindow 10 10 100 100 ") + k.window + "\n");
        c.w.send("{\"cmd\":\"capture\",\"id\":1," + c.outField() + "}\n");
        std::string line;
        while ((line = c.w.next()) != stage("waiting") && !line.empty()) { }
        c.w.send("{\"cmd\":\"cancel\"}\n");
        EXPECT_EQ(c.answer().back(), failed(k.code)) << k.window;
    }
}

} // namespace
