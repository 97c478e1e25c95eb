#include "fake_images.h"
#include "fake_session.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace twain_worker;
using twain_worker::test::FakeSession;
using twain_worker::test::RecordingEncoder;

namespace {

// The build host's stand-in for the platform encoder: the bitmap as a BMP file through Qt, out as PNG.
class QtImageEncoder final : public ImageEncoder {
public:
    std::vector<std::uint8_t> encodeDib(const std::uint8_t *dib, std::size_t size, std::size_t pixelOffset) override
    {
        QByteArray bmp("BM");
        const auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        put32(static_cast<std::uint32_t>(14 + size));
        put32(0);
        put32(static_cast<std::uint32_t>(14 + pixelOffset));
        bmp.append(reinterpret_cast<const char *>(dib), static_cast<qsizetype>(size));
        QImage image;
        if (!image.loadFromData(bmp, "BMP"))
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return std::vector<std::uint8_t>(png.begin(), png.end());
    }
};

QImage decode(const Bytes &png)
{
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image;
}

unsigned grey16(const QImage &image, int x, int y)
{
    return reinterpret_cast<const quint16 *>(image.constScanLine(y))[x];
}

TEST(MemoryTransfer, BufferFollowsThePreferredSizeWithinOneRowAnd64MiB)
{
    struct Case {
        std::uint32_t min, max, preferred;
        std::uint64_t rowBytes;
        std::uint32_t expected;
    } cases[] = {
        {0, 0xFFFFFFFF, 0, 2000, 32000}, // width 1000 at 16 bits: 16 rows
        {0, 0, 0xFFFFFFFF, 2000, 32000},
        {0, 5000, 0, 2000, 5000}, // the maximum when nothing is preferred
        {0, 0, 100, 2000, 2000}, // at least one row
        {0, 0, 0x10000000, 2000, 0x4000000}, // at most 64 MiB
        {0, 0, 0, 0x800000, 0x4000000}, // 16 rows over the cap
    };
    for (const auto &c : cases) {
        TW_SETUPMEMXFER setup{c.min, c.max, c.preferred};
        EXPECT_EQ(memoryBufferSize(setup, c.rowBytes), c.expected) << c.preferred << " " << c.max;
    }
    // and as reported, with the 64 MiB buffer really handed to the source
    FakeSession s("imageinfo 1000 3 16 1 0 0\nsetupmem 7 0 0x10000000\n");
    EXPECT_TRUE(transferMemory(*s.dsm, s.app, s.source, s.sink()).ok);
    EXPECT_EQ(s.infos[1], "setupmemxfer: min=7 max=0 preferred=268435456 using=67108864");
}

TEST(MemoryTransfer, TwentyStripsLandInOrder)
{
    FakeSession s("imageinfo 1500 2000 16 1 0 0\nsetupmem 0 4294967295 300000\n");
    const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
    EXPECT_EQ(s.infos,
              (std::vector<std::string>{"imageinfo: w=1500 h=2000 bpp=16 pixel=1 planar=0 compression=0",
                                        "setupmemxfer: min=0 max=4294967295 preferred=300000 using=300000",
                                        "memxfer: rc=6 rows=2000/2000"}));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.width, 1500u);
    EXPECT_EQ(out.height, 2000u);
    EXPECT_EQ(out.bitDepth, 16);
    // 19 strips with success, the 20th done
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = s.calls().find("2/259/0x0001 ", at)) != std::string::npos; ++at)
        ++blocks;
    EXPECT_EQ(blocks, 20u);
    const QImage image = decode(out.png);
    ASSERT_EQ(image.format(), QImage::Format_Grayscale16);
    bool same = true;
    for (int y = 0; y < 2000 && same; y += 7)
        for (int x = 0; x < 1500 && same; ++x)
            same = grey16(image, x, y) == fake_dsm::stripSample(x, y, 16);
    EXPECT_TRUE(same);
}

TEST(MemoryTransfer, RowsThatNeverCameStayBlack)
{
    FakeSession s("imageinfo 1500 2000 16 1 0 0\nsetupmem 0 0 300000\nmemxfer deliver=1999\n");
    const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
    EXPECT_EQ(s.infos.back(), "memxfer: rc=6 rows=1999/2000");
    const QImage image = decode(out.png);
    ASSERT_EQ(image.height(), 2000);
    EXPECT_EQ(grey16(image, 100, 1998), fake_dsm::stripSample(100, 1998, 16));
    bool black = true;
    for (int x = 0; x < 1500; ++x)
        black = black && grey16(image, x, 1999) == 0;
    EXPECT_TRUE(black);
}

TEST(MemoryTransfer, TwelveBitSamplesKeepTheirRangeInASixteenBitImage)
{
    FakeSession s("imageinfo 300 40 12 1 0 0\n");
    const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.bitDepth, 16);
    const QImage image = decode(out.png);
    ASSERT_EQ(image.format(), QImage::Format_Grayscale16);
    unsigned top = 0;
    bool same = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            top = std::max(top, grey16(image, x, y));
            same = same && grey16(image, x, y) == fake_dsm::stripSample(x, y, 12);
        }
    EXPECT_TRUE(same);
    EXPECT_EQ(top, 4095u);
}

TEST(MemoryTransfer, EightBitGreyIsAnEightBitImage)
{
    FakeSession s("imageinfo 33 5 8 1 0 0\n");
    const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
    const QImage image = decode(out.png);
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(out.bitDepth, 8);
    EXPECT_EQ(image.constScanLine(4)[32], fake_dsm::stripSample(32, 4, 8));
}

TEST(MemoryTransfer, WithoutAnImageNothingComes)
{
    struct Case {
        const char *lines;
        std::vector<std::string> infos;
        bool blocksAsked;
    } cases[] = {
        {"imageinfo fail\n", {"imageinfo: MSG_GET failed"}, false},
        {"imageinfo 8 4 16 2 0 0\n", {"imageinfo: w=8 h=4 bpp=16 pixel=2 planar=0 compression=0"}, false},
        {"imageinfo 8 4 16 1 1 0\n", {"imageinfo: w=8 h=4 bpp=16 pixel=1 planar=1 compression=0"}, false},
        {"imageinfo 8 4 24 1 0 0\n", {"imageinfo: w=8 h=4 bpp=24 pixel=1 planar=0 compression=0"}, false},
        {"imageinfo 0 4 16 1 0 0\n", {"imageinfo: w=0 h=4 bpp=16 pixel=1 planar=0 compression=0"}, false},
        {"imageinfo 8 4 16 1 0 0\nsetupmem fail\n",
         {"imageinfo: w=8 h=4 bpp=16 pixel=1 planar=0 compression=0", "setupmemxfer: MSG_GET failed"},
         false},
        {"imageinfo 8 4 16 1 0 0\nsetupmem 0 0 16\nmemxfer rows=1 cancelat=3\n",
         {"imageinfo: w=8 h=4 bpp=16 pixel=1 planar=0 compression=0", "setupmemxfer: min=0 max=0 preferred=16 using=16",
          "memxfer: rc=3 rows=2/4"},
         true},
        // a strip that stops the transfer without the done code
        {"imageinfo 8 4 16 1 0 0\nmemxfer last=1\n",
         {"imageinfo: w=8 h=4 bpp=16 pixel=1 planar=0 compression=0", "setupmemxfer: min=0 max=0 preferred=0 using=256",
          "memxfer: rc=1 rows=0/4"},
         true},
    };
    for (const auto &c : cases) {
        FakeSession s(c.lines);
        const auto out = transferMemory(*s.dsm, s.app, s.source, s.sink());
        EXPECT_FALSE(out.ok) << c.lines;
        EXPECT_TRUE(out.png.empty()) << c.lines;
        EXPECT_EQ(s.infos, c.infos) << c.lines;
        EXPECT_EQ(s.calls().find("2/259/") != std::string::npos, c.blocksAsked) << c.lines;
    }
}

// The image a fake 8-bit bitmap stands for, looked up in its palette of `colours` entries.
int expectedIndexed(unsigned x, unsigned y, unsigned maxValue, unsigned colours)
{
    const unsigned v = fake_dsm::dibIndex(x, y, maxValue);
    return v < colours ? fake_dsm::paletteGrey(v) : static_cast<int>(v);
}

TEST(NativeTransfer, GreyBitmapsBecomeGreyImagesTheRightWayUp)
{
    struct Case {
        const char *dib;
        QImage::Format format;
        unsigned maxValue, colours;
    } cases[] = {
        {"dib bits=8 width=7 height=5", QImage::Format_Grayscale8, 255, 256},
        {"dib bits=8 width=7 height=-5", QImage::Format_Grayscale8, 255, 256},
        {"dib bits=8 width=9 height=30 clrused=16 max=200", QImage::Format_Grayscale8, 200, 16},
        {"dib bits=16 width=7 height=-5", QImage::Format_Grayscale16, 0, 0},
        {"dib bits=16 width=7 height=5", QImage::Format_Grayscale16, 0, 0},
    };
    for (const auto &c : cases) {
        FakeSession s(std::string(c.dib) + "\n");
        RecordingEncoder encoder;
        const auto png = transferNative(*s.dsm, s.app, s.source, s.memory, encoder, s.sink());
        EXPECT_EQ(encoder.calls, 0) << c.dib;
        ASSERT_EQ(s.infos.size(), 2u) << c.dib;
        EXPECT_EQ(s.infos[0], "nativexfer: rc=6 handle=yes");
        EXPECT_EQ(s.infos[1], "nativexfer: png_bytes=" + std::to_string(png.size()));
        const QImage image = decode(png);
        ASSERT_EQ(image.format(), c.format) << c.dib;
        bool same = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (c.format == QImage::Format_Grayscale16)
                    same = same && grey16(image, x, y) == fake_dsm::dibSample16(x, y);
                else
                    same = same && image.constScanLine(y)[x] == expectedIndexed(x, y, c.maxValue, c.colours);
            }
        EXPECT_TRUE(same) << c.dib;
        EXPECT_EQ(native_system::liveHandles(), 0) << c.dib;
    }
}

TEST(NativeTransfer, OneColouredPaletteEntrySendsTheBitmapToTheEncoder)
{
    FakeSession s("dib bits=8 width=7 height=5 palette=colour\n");
    RecordingEncoder encoder;
    const auto png = transferNative(*s.dsm, s.app, s.source, s.memory, encoder, s.sink());
    EXPECT_EQ(encoder.calls, 1);
    EXPECT_EQ(encoder.lastOffset, 40u + 1024u);
    EXPECT_EQ(s.infos.back(), "nativexfer: png_bytes=3");
}

TEST(NativeTransfer, AColourBitmapComesOutAsAColourImage)
{
    FakeSession s("dib bits=24 width=6 height=4\n");
    QtImageEncoder encoder;
    const auto png = transferNative(*s.dsm, s.app, s.source, s.memory, encoder, s.sink());
    EXPECT_TRUE(orvik::test::showsFakeColours(decode(png), 6, 4));
}

TEST(NativeTransfer, WithoutDoneOrHandleThereIsNoImageAndNothingLeaks)
{
    struct Case {
        const char *lines;
        std::vector<std::string> infos;
    } cases[] = {
        {"dib bits=8\nnative null\n", {"nativexfer: rc=6 handle=null"}},
        {"dib bits=8\nnative rc=1\n", {"nativexfer: rc=1 handle=yes"}},
        {"dib bits=8\nnative rc=3\n", {"nativexfer: rc=3 handle=yes"}},
    };
    for (const auto &c : cases) {
        FakeSession s(c.lines);
        RecordingEncoder encoder;
        EXPECT_TRUE(transferNative(*s.dsm, s.app, s.source, s.memory, encoder, s.sink()).empty()) << c.lines;
        EXPECT_EQ(s.infos, c.infos) << c.lines;
        EXPECT_EQ(native_system::liveHandles(), 0) << c.lines;
    }
}

} // namespace
