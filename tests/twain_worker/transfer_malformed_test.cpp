// Inputs a source may get wrong: odd block sizes, images the worker will not hold, bitmaps that do not fit
// their memory. Also built with AddressSanitizer and UndefinedBehaviorSanitizer.
#include "fake_session.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace twain_worker;
using twain_worker::test::FakeSession;
using twain_worker::test::RecordingEncoder;

namespace {

bool hasInfoStarting(const std::vector<std::string> &infos, const std::string &prefix)
{
    for (const auto &i : infos) {
        if (i.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

TEST(MemoryTransferInput, OddBlockFiguresStillFillTheImage)
{
    struct Case {
        const char *memxfer;
        const char *rows;
    } cases[] = {
        // a full buffer, stated as "don't care"
        {"memxfer byteswritten=0xFFFFFFFF", "rows=4/4"},
        // no row length, or one longer than what came
        {"memxfer bytesperrow=0", "rows=4/4"},
        {"memxfer bytesperrow=0xFFFFFFFF", "rows=4/4"},
        {"memxfer rows=1 bytesperrow=100000", "rows=4/4"},
        // rows padded to 20 bytes
        {"memxfer rows=1 bytesperrow=20", "rows=4/4"},
        // more bytes claimed than the buffer holds are cut to the buffer
        {"memxfer rows=1 byteswritten=999999", "rows=4/4"},
    };
    for (const auto &c : cases) {
        FakeSession s(std::string("imageinfo 8 4 16 1 0 0\nsetupmem 0 0 64\n") + c.memxfer + "\n");
        const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
        EXPECT_TRUE(out.ok) << c.memxfer;
        EXPECT_EQ(s.infos.back(), std::string("memxfer: rc=6 ") + c.rows) << c.memxfer;
    }
}

TEST(MemoryTransferInput, EmptyBlocksThenDoneGiveNoImage)
{
    FakeSession s("imageinfo 8 4 16 1 0 0\nmemxfer byteswritten=0\n");
    const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.png.empty());
    EXPECT_EQ(s.infos.back(), "memxfer: rc=6 rows=0/4");
}

TEST(MemoryTransferInput, ImagesTheWorkerWillNotHoldAreRefusedBeforeAnyBlock)
{
    struct Case {
        const char *info;
        const char *refusal;
    } cases[] = {
        {"imageinfo 100000 100000 16 1 0 0", "memxfer: refused, image of 20000000000 bytes is over 2147483647"},
        {"imageinfo 2147483647 2 8 1 0 0", "memxfer: refused, image of 4294967294 bytes is over 2147483647"},
        {"imageinfo 64 4 1 0 0 0", "memxfer: refused, bpp=1 is below 8"},
        {"imageinfo 64 4 -3 1 0 0", "memxfer: refused, bpp=-3 is below 8"},
    };
    for (const auto &c : cases) {
        FakeSession s(std::string(c.info) + "\n");
        const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
        EXPECT_FALSE(out.ok) << c.info;
        ASSERT_EQ(s.infos.size(), 2u) << c.info;
        EXPECT_EQ(s.infos[1], c.refusal);
        EXPECT_EQ(s.calls().find("1/6/0x0001"), std::string::npos) << c.info;
        EXPECT_EQ(s.calls().find("2/259/"), std::string::npos) << c.info;
    }
}

// A 40-byte header followed by `extra` bytes, with the fields given.
std::vector<std::uint8_t> dibBytes(std::uint32_t biSize, std::int32_t width, std::int32_t height, std::uint16_t bits,
                                   std::uint32_t compression, std::uint32_t clrUsed, std::size_t extra,
                                   std::uint32_t sizeImage = 0)
{
    std::vector<std::uint8_t> b(40 + extra, 0);
    std::memcpy(b.data(), &biSize, 4);
    std::memcpy(b.data() + 4, &width, 4);
    std::memcpy(b.data() + 8, &height, 4);
    const std::uint16_t planes = 1;
    std::memcpy(b.data() + 12, &planes, 2);
    std::memcpy(b.data() + 14, &bits, 2);
    std::memcpy(b.data() + 16, &compression, 4);
    std::memcpy(b.data() + 20, &sizeImage, 4);
    std::memcpy(b.data() + 32, &clrUsed, 4);
    return b;
}

TEST(NativeBitmapInput, BitmapsThatDoNotFitTheirHandleAreNoImage)
{
    struct Case {
        const char *what;
        std::vector<std::uint8_t> dib;
    } cases[] = {
        {"shorter than a header", std::vector<std::uint8_t>(39, 0)},
        {"header size beyond the handle", dibBytes(0x7FFFFFFF, 2, 2, 16, 0, 0, 64)},
        {"header size below a full header", dibBytes(12, 2, 2, 16, 0, 0, 64)},
        {"colour table beyond the handle", dibBytes(40, 2, 2, 8, 0, 0xFFFFFFFF, 64)},
        {"a full palette that is not there", dibBytes(40, 2, 2, 8, 0, 0, 64)},
        {"the most negative height", dibBytes(40, 2, INT32_MIN, 16, 0, 0, 64)},
        {"rows beyond the handle", dibBytes(40, 4, 1000, 16, 0, 0, 64)},
        {"rows wider than the handle", dibBytes(40, INT32_MAX, 1, 24, 0, 0, 64)},
        {"bit-field masks missing", dibBytes(40, 2, 1, 16, 3, 0, 8)},
        {"zero height", dibBytes(40, 2, 0, 16, 0, 0, 64)},
        {"negative width", dibBytes(40, -2, 2, 24, 0, 0, 64)},
        {"compressed without its size", dibBytes(40, 2, 2, 8, 1, 2, 64)},
        {"compressed data beyond the handle", dibBytes(40, 2, 2, 8, 1, 2, 64, 4096)},
    };
    for (const auto &c : cases) {
        RecordingEncoder encoder;
        std::vector<std::string> infos;
        const auto png = dibToPng(c.dib.data(), c.dib.size(), encoder, [&](const std::string &t) { infos.push_back(t); });
        EXPECT_TRUE(png.empty()) << c.what;
        EXPECT_EQ(encoder.calls, 0) << c.what;
        EXPECT_TRUE(hasInfoStarting(infos, "nativexfer: bitmap does not fit its handle")) << c.what;
    }
}

TEST(NativeBitmapInput, ATruncatedHandleFromTheSourceIsFreedAndReported)
{
    FakeSession s("dib bits=16 width=64 height=64 size=200\n");
    RecordingEncoder encoder;
    const auto png = transferNative(*s.dsm, s.app, s.source, s.memory, encoder, s.sink());
    EXPECT_TRUE(png.empty());
    ASSERT_EQ(s.infos.size(), 3u);
    EXPECT_EQ(s.infos[0], "nativexfer: rc=6 handle=yes");
    EXPECT_EQ(s.infos[1], "nativexfer: bitmap does not fit its handle (8192 pixel bytes after 40)");
    EXPECT_EQ(s.infos[2], "nativexfer: png_bytes=0");
    EXPECT_EQ(native_system::liveHandles(), 0);
}

TEST(NativeBitmapInput, ThreeMaskBytesFollowOnlyTheShortHeader)
{
    // 16-bit bit fields: after a 40-byte header the masks come first; a 56-byte header holds them itself
    auto shortHeader = dibBytes(40, 2, 1, 16, 3, 0, 12 + 4);
    auto longHeader = dibBytes(56, 2, 1, 16, 3, 0, 16 + 4);
    RecordingEncoder encoder;
    EXPECT_FALSE(dibToPng(shortHeader.data(), shortHeader.size(), encoder, {}).empty());
    EXPECT_EQ(encoder.lastOffset, 52u);
    EXPECT_FALSE(dibToPng(longHeader.data(), longHeader.size(), encoder, {}).empty());
    EXPECT_EQ(encoder.lastOffset, 56u);
}

} // namespace
