#include "core/protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace twain_worker;

namespace {

struct StringCase {
    const char *line;
    const char *key;
    std::string expected;
};

TEST(WorkerProtocol, JsonGetStringFollowsTheSearchRules)
{
    const StringCase cases[] = {
        {R"({"cmd":"ping","id":3})", "cmd", "ping"},
        {R"({ "cmd" : "ping" })", "cmd", "ping"},
        {R"({"id":3})", "cmd", ""},
        {R"({"cmd"})", "cmd", ""},
        {R"({"cmd":5})", "cmd", ""},
        // any bytes between the colon and the opening quote are skipped
        {R"({"cmd":xyz"list"})", "cmd", "list"},
        {R"({"out":"C:\\scans\\a.png"})", "out", "C:\\scans\\a.png"},
        {R"({"s":"say \"hi\"","x":"y"})", "s", "say \"hi\""},
        // no closing quote: to the end of the line; a trailing backslash is kept
        {R"({"s":"open)", "s", "open"},
        {"{\"s\":\"end\\", "s", "end\\"},
        // the first occurrence wins, also inside an earlier value
        {R"({"opts":{"cmd":"quit"},"cmd":"ping"})", "cmd", "quit"},
        {R"({"cmd":"list","cmd":"ping"})", "cmd", "list"},
        // a value that is not a string yields the next string of the line
        {R"({"source":null,"out":"x.png"})", "source", "out"},
        // a key written with an escape is not found
        {R"({"c\u006dd":"ping"})", "cmd", ""},
        {R"({"source":"Caf\u00e9"})", "source", "Caf\xC3\xA9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonGetString(c.line, c.key), c.expected) << c.line;
}

struct IntCase {
    const char *line;
    std::int64_t expected;
};

TEST(WorkerProtocol, JsonGetIntReadsSignedDecimalsOrTheDefault)
{
    const IntCase cases[] = {
        {R"({"id":3})", 3},
        {R"({"id" :   3})", 3},
        {"{\"id\":\t3}", -7},
        {R"({"id":"5"})", -7},
        {R"({"id":true})", -7},
        {R"({"id":false})", -7},
        {R"({"id":+4})", -7},
        {R"({"id":1.5})", 1},
        {R"({"id":0})", 0},
        {R"({"id":-1})", -1},
        {R"({"id":-})", 0},
        {R"({"id":)", -7},
        {R"({"cmd":"ping"})", -7},
        {R"({"id":99999999999999999999})", INT64_MAX},
        {R"({"id":-99999999999999999999})", INT64_MIN},
        {R"({"id":9223372036854775807})", INT64_MAX},
        {R"({"id":-9223372036854775808})", INT64_MIN},
        {R"({"id":12,"id":13})", 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonGetInt(c.line, "id", -7), c.expected) << c.line;
}

TEST(WorkerProtocol, JsonUnescapeDecodesEscapesByteByByte)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(a\"b\/c\\d)", "a\"b/c\\d"},
        {R"(\b\f\n\r\t)", "\b\f\n\r\t"},
        {R"(\u0041)", "A"},
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\u20AC)", "\xE2\x82\xAC"},
        // the halves of a surrogate pair stay apart
        {R"(\ud83d\ude00)", "\xED\xA0\xBD\xED\xB8\x80"},
        // a short \u at the end disappears and what follows stays
        {R"(ab\u12)", "ab12"},
        {R"(\u)", ""},
        {R"(\q)", "q"},
        {"end\\", "end\\"},
        {"\xFF\x80", "\xFF\x80"},
    };
    for (const auto &[raw, expected] : cases)
        EXPECT_EQ(jsonUnescape(raw), expected) << raw;
}

TEST(WorkerProtocol, JsonEscapeEscapesOnlyQuotesBackslashesAndControlBytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b\\c", R"(a\"b\\c)"},
        {"\n\r\t", R"(\n\r\t)"},
        {std::string("\x01\x1b\x1f", 3), R"(\u0001\u001b\u001f)"},
        {std::string(1, '\0'), R"(\u0000)"},
        {"\x7F\x80\xFF/", "\x7F\x80\xFF/"},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(jsonEscape(bytes), expected);
}

TEST(WorkerProtocol, IdFieldIsAbsentForNegativeIds)
{
    EXPECT_EQ(idField(-1), "");
    EXPECT_EQ(idField(INT64_MIN), "");
    EXPECT_EQ(idField(0), R"(,"id":0)");
    EXPECT_EQ(idField(INT64_MAX), R"(,"id":9223372036854775807)");
}

TEST(WorkerProtocol, EventsHaveTheirExactBytes)
{
    const std::vector<SourceEntry> two = {{"Scan \"A\"", "2.1", "Acme"}, {"B", "1.0 (x64)", ""}};
    const std::pair<std::string, std::string> cases[] = {
        {readyEvent(true), R"({"event":"ready","protocol":1,"arch":"x86","dsm":true})"},
        {readyEvent(false), R"({"event":"ready","protocol":1,"arch":"x86","dsm":false})"},
        {pongEvent(3, true), R"({"event":"pong","id":3,"protocol":1,"arch":"x86","dsm":true})"},
        {pongEvent(-1, false), R"({"event":"pong","protocol":1,"arch":"x86","dsm":false})"},
        {sourcesEvent(4, two),
         R"j({"event":"sources","id":4,"sources":["Scan \"A\"","B"],"details":[{"name":"Scan \"A\"","version":"2.1","manufacturer":"Acme"},{"name":"B","version":"1.0 (x64)","manufacturer":""}]})j"},
        {sourcesEvent(-1, {}), R"({"event":"sources","sources":[],"details":[]})"},
        {selectedEvent(5, true, true), R"({"event":"selected","id":5,"ok":true,"shown":true})"},
        {selectedEvent(-1, false, false), R"({"event":"selected","ok":false,"shown":false})"},
        {stageEvent("waiting"), R"({"event":"state","state":"waiting"})"},
        {infoEvent("cap \"x\"\n"), R"({"event":"state","state":"info","detail":"cap \"x\"\n"})"},
        {dialogEvent(-8, 20, 640, 480), R"({"event":"state","state":"dialog","detail":"-8,20 640x480"})"},
        {capturedEvent(12, "C:\\t\\capture.png", 1500, 1000, 16),
         R"({"event":"captured","id":12,"path":"C:\\t\\capture.png","width":1500,"height":1000,"bitDepth":16})"},
        {errorEvent(7, "bad_command", "unknown cmd: hello"),
         R"({"event":"error","id":7,"code":"bad_command","message":"unknown cmd: hello"})"},
        {errorEvent(-1, "crash", "x\x1b"), R"({"event":"error","code":"crash","message":"x\u001b"})"},
        {byeEvent(), R"({"event":"bye"})"},
    };
    for (const auto &[built, expected] : cases)
        EXPECT_EQ(built, expected);
}

// Command texts as the client writes them, and odd ones, read back through the same rules.
TEST(WorkerProtocol, MalformedLinesNeverReadPastTheirEnd)
{
    const std::string lines[] = {
        "", "\"", "\"cmd\"", "\"cmd\":", "\"cmd\":\"", "\"cmd\":\"\\", "\"cmd\":\"\\u", "\"cmd\":\"\\u0",
        "\"cmd\":\"\\u00e", "\"id\":-", "\"id\":", "\"id\":   ", std::string("\"cmd\":\"a\0b\"", 10),
        "{\"cmd\":\"\\uzzzz\"}", std::string(100000, '"'), "\"id\":" + std::string(5000, '9'),
    };
    for (const auto &line : lines) {
        (void)jsonGetString(line, "cmd");
        (void)jsonGetInt(line, "id", -1);
        (void)jsonEscape(line);
        (void)jsonUnescape(line);
    }
    EXPECT_EQ(jsonGetString(std::string("\"cmd\":\"a\0b\"", 10), "cmd"), std::string("a\0b", 3));
    EXPECT_EQ(jsonGetInt("\"id\":" + std::string(5000, '9'), "id", -1), INT64_MAX);
}

} // namespace
