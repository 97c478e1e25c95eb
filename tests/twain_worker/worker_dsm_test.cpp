#include "core/dsm.h"
#include "native/native_host.h"
#include "fake_scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace twain_worker;
using twain_worker::test::FakeDsmScenario;

namespace {

TW_IDENTITY identityWith(const char *name, std::size_t length)
{
    TW_IDENTITY id;
    std::memset(&id, 0, sizeof id);
    std::memcpy(id.ProductName, name, length);
    return id;
}

TEST(WorkerDsm, RecordsKeepTheInterfaceLayout)
{
    EXPECT_EQ(offsetof(TW_IDENTITY, Version), 4u);
    EXPECT_EQ(offsetof(TW_IDENTITY, Version.Info), 12u);
    EXPECT_EQ(offsetof(TW_IDENTITY, ProtocolMajor), 46u);
    EXPECT_EQ(offsetof(TW_IDENTITY, SupportedGroups), 50u);
    EXPECT_EQ(offsetof(TW_IDENTITY, Manufacturer), 54u);
    EXPECT_EQ(offsetof(TW_IDENTITY, ProductFamily), 88u);
    EXPECT_EQ(offsetof(TW_IDENTITY, ProductName), 122u);
}

TEST(WorkerDsm, AppIdentityNamesTheApplication)
{
    TW_IDENTITY id;
    std::memset(&id, 0xAB, sizeof id);
    makeAppIdentity(id);
    EXPECT_EQ(id.Id, 0u);
    EXPECT_EQ(id.Version.MajorNum, 1);
    EXPECT_EQ(id.Version.MinorNum, 0);
    EXPECT_EQ(id.Version.Language, 13);
    EXPECT_EQ(id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "1.0");
    EXPECT_EQ(id.ProtocolMajor, 2);
    EXPECT_EQ(id.ProtocolMinor, 5);
    EXPECT_EQ(id.SupportedGroups, 3u);
    EXPECT_STREQ(id.Manufacturer, "Orvik");
    EXPECT_STREQ(id.ProductFamily, "Dental");
    EXPECT_STREQ(id.ProductName, "orvik_app");
    // zero-filled behind the texts
    EXPECT_EQ(id.ProductName[33], 0);
}

TEST(WorkerDsm, TwainTextKeepsUtf8AndConvertsAnsi)
{
    Cp1252Codec codec;
    const std::pair<std::string, std::string> cases[] = {
        {"Sensor", "Sensor"},
        {"", ""},
        {"Capteur \xC3\xA9", "Capteur \xC3\xA9"}, // valid UTF-8 stays
        {"Capteur \xE9", "Capteur \xC3\xA9"}, // Windows-1252 becomes UTF-8
        {"\x80uro",
         "\xE2\x82\xAC"
         "uro"},
        {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"}, // an overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // nor is a surrogate
        {"bad \x81", ""}, // neither UTF-8 nor convertible
    };
    for (const auto &[bytes, expected] : cases) {
        const auto id = identityWith(bytes.data(), bytes.size());
        EXPECT_EQ(twainText(id.ProductName, codec), expected) << bytes;
    }
    // a field without a zero byte is taken whole, 34 bytes
    const std::string full(34, 'N');
    const auto id = identityWith(full.data(), full.size());
    EXPECT_EQ(twainText(id.ProductName, codec), full);
}

TEST(WorkerDsm, SourceVersionsCarryTheirInfoText)
{
    Cp1252Codec codec;
    struct Case {
        TW_UINT16 major, minor;
        const char *info;
        const char *expected;
    } cases[] = {{3, 2, "", "3.2"},
                 {3, 2, "x64", "3.2 (x64)"},
                 {2, 13, "", "2.13"},
                 {1, 0, "Build 7", "1.0 (Build 7)"},
                 {65535, 0, "", "65535.0"}};
    for (const auto &c : cases) {
        auto id = identityWith("S", 1);
        id.Version.MajorNum = c.major;
        id.Version.MinorNum = c.minor;
        std::strcpy(id.Version.Info, c.info);
        std::strcpy(id.Manufacturer, "Acme");
        const auto entry = sourceEntryOf(id, codec);
        EXPECT_EQ(entry.version, c.expected);
        EXPECT_EQ(entry.manufacturer, "Acme");
    }
}

TEST(WorkerDsm, ListingTakesTheFirst64SourcesInTheManagersOrder)
{
    FakeDsmScenario fake("generate 70\n");
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    const auto entries = enumerateSources(loader, codec, nullptr);
    ASSERT_EQ(entries.size(), 64u);
    EXPECT_EQ(entries.front().name, "Source 1");
    EXPECT_EQ(entries.back().name, "Source 64");
    EXPECT_EQ(entries.back().version, "1.0");
    EXPECT_EQ(entries.back().manufacturer, "Fake");
    const auto calls = fake.calls();
    EXPECT_EQ(calls.rfind("1/4/0x0301 0\n1/3/0x0004 0\n", 0), 0u) << calls;
    // a GETNEXT after each entry taken: the 65th identity is fetched but never listed
    std::size_t next = 0;
    for (auto at = calls.find("1/3/0x0005"); at != std::string::npos; at = calls.find("1/3/0x0005", at + 1))
        ++next;
    EXPECT_EQ(next, 64u);
    EXPECT_NE(calls.find("1/3/0x0005 0\n1/4/0x0302 0\n"), std::string::npos) << calls;
}

TEST(WorkerDsm, ListingEndsAtTheEndOfTheList)
{
    FakeDsmScenario fake("source Scan|3|2|x64|Acme\nsource Other|1|0||\n");
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    const auto entries = enumerateSources(loader, codec, nullptr);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].version, "3.2 (x64)");
    EXPECT_EQ(entries[1].manufacturer, "");
    EXPECT_EQ(fake.calls(), "1/4/0x0301 0\n1/3/0x0004 0\n1/3/0x0005 0\n1/3/0x0005 7\n1/4/0x0302 0\n");
}

TEST(WorkerDsm, AFailedOpenListsNothingAndSendsNoClose)
{
    FakeDsmScenario fake("opendsm fail\ngenerate 3\n");
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    EXPECT_TRUE(enumerateSources(loader, codec, nullptr).empty());
    EXPECT_EQ(userSelectSource(loader, nullptr, nullptr), selectNotShown);
    EXPECT_EQ(fake.calls(), "1/4/0x0301 1\n1/4/0x0301 1\n");
}

TEST(WorkerDsm, WithoutAManagerNothingIsShown)
{
    FakeDsmScenario fake("absent\n");
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    EXPECT_FALSE(probeDsm(loader));
    EXPECT_TRUE(enumerateSources(loader, codec, nullptr).empty());
    EXPECT_EQ(userSelectSource(loader, nullptr, nullptr), selectNotShown);
}

TEST(WorkerDsm, SelectionReportsWhetherASourceWasChosen)
{
    NativeFakeDsmLoader loader;
    {
        FakeDsmScenario fake("userselect success\n");
        EXPECT_EQ(userSelectSource(loader, nullptr, nullptr), selectChosen);
        EXPECT_EQ(fake.calls(), "1/4/0x0301 0\n1/3/0x0403 0\n1/4/0x0302 0\n");
    }
    {
        FakeDsmScenario fake("userselect cancel\n");
        EXPECT_EQ(userSelectSource(loader, nullptr, nullptr), selectShownNothingChosen);
    }
    {
        // a failing close does not change the answer
        FakeDsmScenario fake("userselect success\nclosedsm fail\n");
        EXPECT_EQ(userSelectSource(loader, nullptr, nullptr), selectChosen);
    }
}

TEST(WorkerDsm, OpenSourceMatchesTheNameExactly)
{
    NativeFakeDsmLoader loader;
    Cp1252Codec codec;
    const std::string full(34, 'N');
    FakeDsmScenario fake("source Sensor|1|0||\nsource Capteur \\xE9|1|0||\nsource " + full + "|1|0||\ngenerate 70\n");
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {{"Sensor", ""},
                 {"sensor", "source_not_found"},
                 {"Sensor ", "source_not_found"},
                 {"Sens", "source_not_found"},
                 {"Capteur \xC3\xA9", ""},
                 {full, ""},
                 {"Source 61", ""}, // the 64th identity
                 {"Source 62", "source_not_found"}}; // the 65th is never examined
    for (const auto &c : cases) {
        auto dsm = loader.load();
        ASSERT_TRUE(dsm);
        TW_IDENTITY app;
        makeAppIdentity(app);
        WindowHandle parent = nullptr;
        ASSERT_EQ(openDsm(*dsm, app, parent), TWRC_SUCCESS);
        TW_IDENTITY source;
        EXPECT_EQ(openSource(*dsm, app, parent, c.name, source, codec), c.expected) << c.name;
        if (c.expected.empty()) {
            EXPECT_EQ(twainText(source.ProductName, codec), c.name);
        }
    }
}

} // namespace
