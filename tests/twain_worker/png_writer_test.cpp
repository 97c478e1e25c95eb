#include "core/png_writer.h"

#include <QImage>

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

using namespace twain_worker;

namespace {

std::uint32_t be32(const Bytes &b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The IDAT data of a file that has exactly IHDR, IDAT and IEND.
Bytes idatOf(const Bytes &png)
{
    const std::size_t at = 8 + 25;
    const std::uint32_t length = be32(png, at);
    EXPECT_EQ(std::string(png.begin() + at + 4, png.begin() + at + 8), "IDAT");
    return Bytes(png.begin() + at + 8, png.begin() + at + 8 + length);
}

Bytes inflateAll(const Bytes &stream, std::size_t expected)
{
    Bytes out(expected + 16);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(size);
    return out;
}

TEST(GrayPng, OnePixelOfEightBitsIsTheKnownFile)
{
    const std::uint8_t sample = 128;
    const Bytes png = encodeGray8Png(1, 1, &sample);
    ASSERT_EQ(png.size(), 70u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{137, 80, 78, 71, 13, 10, 26, 10}));
    // IHDR: length 13, width 1, height 1, depth 8, grey, then its CRC as zlib computes it
    EXPECT_EQ(be32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(Bytes(png.begin() + 16, png.begin() + 29), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}));
    EXPECT_EQ(be32(png, 29), ::crc32(0L, png.data() + 12, 17));
    EXPECT_EQ(idatOf(png), (Bytes{0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0x00, 0x80, 0x00, 0x82, 0x00, 0x81}));
    EXPECT_EQ(Bytes(png.end() - 12, png.end()), (Bytes{0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}));
}

TEST(GrayPng, SixteenBitSamplesAreWrittenHighByteFirst)
{
    const std::uint8_t sample[] = {0x34, 0x12};
    const Bytes png = encodeGray16Png(1, 1, sample);
    EXPECT_EQ(png[24], 16); // bit depth
    EXPECT_EQ(inflateAll(idatOf(png), 3), (Bytes{0x00, 0x12, 0x34}));
}

TEST(GrayPng, StoredBlocksSplitAt65535Bytes)
{
    struct Case {
        std::uint32_t width;
        std::size_t blocks;
    } cases[] = {{65534, 1}, {65535, 2}, {200000, 4}};
    for (const auto &c : cases) {
        const Bytes samples(c.width, 7);
        const Bytes png = encodeGray8Png(c.width, 1, samples.data());
        const std::size_t raw = c.width + 1;
        EXPECT_EQ(png.size(), raw + 5 * c.blocks + 63) << c.width;
        const Bytes z = idatOf(png);
        // the first block header, and the last one (final bit set, its LEN the remainder)
        EXPECT_EQ(z[2], c.blocks == 1 ? 1 : 0) << c.width;
        if (c.blocks > 1) {
            EXPECT_EQ(z[3], 0xFF);
            EXPECT_EQ(z[4], 0xFF);
            const std::size_t lastHeader = 2 + (c.blocks - 1) * (5 + 65535);
            const std::size_t rest = raw - (c.blocks - 1) * 65535;
            EXPECT_EQ(z[lastHeader], 1) << c.width;
            EXPECT_EQ(z[lastHeader + 1] | (z[lastHeader + 2] << 8), static_cast<int>(rest)) << c.width;
        }
        EXPECT_EQ(inflateAll(z, raw).size(), raw) << c.width;
    }
}

TEST(GrayPng, ZlibStoredOfNothingIsOneEmptyFinalBlock)
{
    EXPECT_EQ(zlibStored({}), (Bytes{0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01}));
}

TEST(GrayPng, NothingToEncodeGivesNothing)
{
    const std::uint8_t sample = 1;
    EXPECT_TRUE(encodeGray8Png(0, 1, &sample).empty());
    EXPECT_TRUE(encodeGray8Png(1, 0, &sample).empty());
    EXPECT_TRUE(encodeGray16Png(1, 1, nullptr).empty());
}

TEST(GrayPng, RandomImagesReadBackThroughQtAndZlib)
{
    std::mt19937 random(42);
    for (int round = 0; round < 12; ++round) {
        const int depth = round % 2 ? 16 : 8;
        const std::uint32_t width = 1 + random() % 300, height = 1 + random() % 300;
        const std::size_t bytesPerSample = depth / 8;
        Bytes samples(width * height * bytesPerSample);
        for (auto &b : samples)
            b = static_cast<std::uint8_t>(random());
        const Bytes png = encodeGrayPng(width, height, samples.data(), depth);
        const std::size_t raw = height * (1 + width * bytesPerSample);
        EXPECT_EQ(png.size(), raw + 5 * ((raw + 65534) / 65535) + 63);
        // uncompress checks the Adler-32 too; the rows carry filter byte 0 before their samples
        const Bytes inflated = inflateAll(idatOf(png), raw);
        ASSERT_EQ(inflated.size(), raw);
        EXPECT_EQ(inflated[0], 0);
        EXPECT_EQ(inflated[raw - 1 - width * bytesPerSample], 0);

        QImage image;
        ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) << width << "x" << height;
        ASSERT_EQ(image.width(), static_cast<int>(width));
        ASSERT_EQ(image.height(), static_cast<int>(height));
        EXPECT_EQ(image.format(), depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        bool same = true;
        for (std::uint32_t y = 0; y < height && same; ++y) {
            const uchar *line = image.constScanLine(static_cast<int>(y));
            for (std::uint32_t x = 0; x < width && same; ++x) {
                const std::size_t at = (y * width + x) * bytesPerSample;
                if (depth == 16) {
                    const auto expected = static_cast<quint16>(samples[at] | (samples[at + 1] << 8));
                    same = reinterpret_cast<const quint16 *>(line)[x] == expected;
                } else {
                    same = line[x] == samples[at];
                }
            }
        }
        EXPECT_TRUE(same) << "samples differ in " << width << "x" << height << " at depth " << depth;
    }
}

} // namespace
