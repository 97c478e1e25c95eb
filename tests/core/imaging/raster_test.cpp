#include "core/imaging/image_codec.h"
#include "core/imaging/image_inspection.h"
#include "core/imaging/raster.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace orvik {
namespace {

RasterPtr rgbaOf(int w, int h, std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return RgbaRaster::make(w, h, b);
}

std::vector<int> bytesOf(const RasterPtr &r)
{
    std::vector<int> out;
    for (char c : r->rgba())
        out.push_back(uchar(c));
    return out;
}

RasterPtr greyOf(int w, int h, int value, int alpha = 255)
{
    QByteArray b;
    for (int i = 0; i < w * h; ++i)
        b.append(char(value)).append(char(value)).append(char(value)).append(char(alpha));
    return RgbaRaster::make(w, h, b);
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return out;
}

TEST(Raster, WindowToGrayMapsTheWindowAndFallsBackToTheUpperByte)
{
    const std::vector<quint16> s{100, 150, 200, 50, 300};
    const QByteArray g = Gray16Raster::windowToGray(s, 100, 200);
    // (255 ÷ 100) × 50 in floating point is just below 127.5
    EXPECT_EQ(g, QByteArray::fromHex("007fff00ff"));
    const std::vector<quint16> wide{0x1234, 0xff00, 0x00ff};
    EXPECT_EQ(Gray16Raster::windowToGray(wide, 10, 10), QByteArray::fromHex("12ff00"));
    EXPECT_EQ(Gray16Raster::windowToGray(wide, 20, 10), QByteArray::fromHex("12ff00"));
}

TEST(Raster, AutomaticWindowFindsTheTailsOfTheHistogram)
{
    // 1000 samples 0..999: low at n × 0.001 = 1 (value 0), high at 999 (value 998)
    std::vector<quint16> ramp(1000);
    for (int i = 0; i < 1000; ++i)
        ramp[i] = quint16(i);
    EXPECT_EQ(gray16Window(ramp), std::make_pair(0, 998));
    std::vector<quint16> shifted(2000);
    for (int i = 0; i < 2000; ++i)
        shifted[i] = quint16(1000 + i * 10);
    // low reaches 2 at the second value, high 1998 at the 1998th
    EXPECT_EQ(gray16Window(shifted), std::make_pair(1010, 20970));
    EXPECT_EQ(gray16Window(std::vector<quint16>(50, 700)), std::make_pair(0, 65535));
    EXPECT_EQ(gray16Window({}), std::make_pair(0, 65535));
}

TEST(Raster, Gray16FromValuesKeepsTheRangeAndPreview)
{
    auto r = Gray16Raster::fromValues(2, 1, {100, 200}, 100, 200);
    EXPECT_EQ(r->minValue(), 100);
    EXPECT_EQ(r->maxValue(), 200);
    EXPECT_EQ(bytesOf(r), (std::vector<int>{0, 0, 0, 255, 255, 255, 255, 255}));
    auto empty = Gray16Raster::fromValues(0, 0, {}, 0, 65535);
    EXPECT_EQ(empty->minValue(), 0);
    EXPECT_EQ(empty->maxValue(), 0);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(Raster, UnchangedOperationsReturnTheSameObject)
{
    auto g = Gray16Raster::fromValues(100, 50, std::vector<quint16>(5000, 9), 3, 40);
    RasterPtr gp = g;
    EXPECT_EQ(g->windowed(3, 40), gp);
    RasterPtr other = g->windowed(0, 40);
    EXPECT_NE(other, gp);
    EXPECT_FALSE(other->isGray16());
    EXPECT_EQ(gp->downscaled(384), gp);
    RasterPtr rgba = greyOf(100, 50, 7);
    EXPECT_EQ(rgba->downscaled(384), rgba);
    EXPECT_EQ(rgba->transformed(ImageRotation::r0, false, false), rgba);
    EXPECT_EQ(rgba->sharpened(0), rgba);
    EXPECT_EQ(rgba->sharpened(-1), rgba);
}

TEST(Raster, DownscaleSizesAndBoxMeans)
{
    EXPECT_EQ(RgbaRaster::downscaledSize(4000, 3000, 384), std::make_pair(384, 288));
    EXPECT_EQ(RgbaRaster::downscaledSize(3000, 4000, 384), std::make_pair(288, 384));
    EXPECT_EQ(RgbaRaster::downscaledSize(10000, 1, 384), std::make_pair(384, 1));
    EXPECT_EQ(RgbaRaster::downscaledSize(100, 50, 0), std::make_pair(100, 50));
    auto big = greyOf(4000, 3000, 1);
    auto small = big->downscaled(384);
    EXPECT_EQ(small->width(), 384);
    EXPECT_EQ(small->height(), 288);
    // 4 × 1 to 2 × 1: each output pixel is the integer mean of two
    auto row = rgbaOf(4, 1, {10, 0, 0, 255, 21, 0, 0, 255, 100, 0, 0, 0, 200, 0, 0, 0});
    EXPECT_EQ(bytesOf(row->downscaled(2)), (std::vector<int>{15, 0, 0, 255, 150, 0, 0, 0}));
    // a 16-bit film keeps its kind, window and range through a downscale
    auto g = Gray16Raster::fromValues(4, 1, {1000, 3001, 5000, 7000}, 1000, 7000);
    const RasterPtr downscaled = g->downscaled(2); // the cast below does not keep the raster alive
    auto gs = asGray16(downscaled);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->samples(), (std::vector<quint16>{2000, 6000}));
    EXPECT_EQ(gs->autoLow(), 1000);
    EXPECT_EQ(gs->autoHigh(), 7000);
    EXPECT_EQ(gs->minValue(), 1000);
    EXPECT_EQ(gs->maxValue(), 7000);
}

TEST(Raster, TransformFlipsFirstThenTurnsClockwise)
{
    // 3 × 2, pixel k has red = k
    auto r = rgbaOf(3, 2, {0, 0, 0, 9, 1, 0, 0, 9, 2, 0, 0, 9, 3, 0, 0, 9, 4, 0, 0, 9, 5, 0, 0, 9});
    auto reds = [](const RasterPtr &x) {
        std::vector<int> out;
        for (qsizetype i = 0; i < x->rgba().size(); i += 4)
            out.push_back(uchar(x->rgba()[i]));
        return out;
    };
    struct Case {
        const char *name;
        ImageRotation rot;
        bool fh, fv;
        int w, h;
        std::vector<int> reds;
    } cases[] = {
        {"r90: top-left goes to top-right", ImageRotation::r90, false, false, 2, 3, {3, 0, 4, 1, 5, 2}},
        {"r180", ImageRotation::r180, false, false, 3, 2, {5, 4, 3, 2, 1, 0}},
        {"r270", ImageRotation::r270, false, false, 2, 3, {2, 5, 1, 4, 0, 3}},
        {"flipH", ImageRotation::r0, true, false, 3, 2, {2, 1, 0, 5, 4, 3}},
        {"flipV", ImageRotation::r0, false, true, 3, 2, {3, 4, 5, 0, 1, 2}},
        {"flipH then r90", ImageRotation::r90, true, false, 2, 3, {5, 2, 4, 1, 3, 0}},
    };
    for (const Case &c : cases) {
        auto t = r->transformed(c.rot, c.fh, c.fv);
        EXPECT_EQ(t->width(), c.w) << c.name;
        EXPECT_EQ(t->height(), c.h) << c.name;
        EXPECT_EQ(reds(t), c.reds) << c.name;
        EXPECT_EQ(uchar(t->rgba()[3]), 9) << c.name;
    }
}

TEST(Raster, EqualiseAndSharpenLeaveFlatImagesAndAlphaAlone)
{
    auto flat = greyOf(5, 4, 100, 77);
    EXPECT_EQ(flat->equalized()->rgba(), flat->rgba());
    EXPECT_EQ(flat->sharpened(1.0)->rgba(), flat->rgba());
    auto one = greyOf(1, 1, 42, 13);
    EXPECT_EQ(one->sharpened(0.8)->rgba(), one->rgba());

    // Two values equalise to the ends: luma 50 for 2 pixels, 200 for 2 → c−m over n−m
    auto two = rgbaOf(4, 1, {50, 50, 50, 1, 50, 50, 50, 2, 200, 200, 200, 3, 200, 200, 200, 4});
    EXPECT_EQ(bytesOf(two->equalized()), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 2, 255, 255, 255, 3, 255, 255, 255, 4}));

    // 3 × 1 grey 10, 100, 10 sharpened by 1: the middle mean is 40 → 100 + 60 = 160; the ends'
    // means are 55 → 10 − 45 = clamped 0
    auto line = rgbaOf(3, 1, {10, 10, 10, 5, 100, 100, 100, 6, 10, 10, 10, 7});
    EXPECT_EQ(bytesOf(line->sharpened(1.0)), (std::vector<int>{0, 0, 0, 5, 160, 160, 160, 6, 0, 0, 0, 7}));
    // a colour raster is sharpened per channel
    auto colour = rgbaOf(3, 1, {10, 0, 0, 5, 100, 0, 50, 6, 10, 0, 0, 7});
    EXPECT_EQ(bytesOf(colour->sharpened(1.0)), (std::vector<int>{0, 0, 0, 5, 160, 0, 84, 6, 0, 0, 0, 7}));
}

TEST(Raster, HistogramCountsLuma)
{
    auto r = rgbaOf(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    const auto h = r->histogram();
    EXPECT_EQ(h[76], 1u); // 299 × 255 / 1000
    EXPECT_EQ(h[29], 1u); // 114 × 255 / 1000
}

TEST(ImageCodec, DecodesSixteenBitGreyEightBitGreyAndFirstFrames)
{
    QImage g16(3, 1, QImage::Format_Grayscale16);
    auto *line = reinterpret_cast<quint16 *>(g16.scanLine(0));
    line[0] = 1000;
    line[1] = 30000;
    line[2] = 65535;
    auto r = decodeRaster(encoded(g16, "png"));
    auto g = asGray16(r);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->samples(), (std::vector<quint16>{1000, 30000, 65535}));
    EXPECT_EQ(g->minValue(), 1000);
    EXPECT_EQ(g->maxValue(), 65535);

    QImage g8(2, 1, QImage::Format_Grayscale8);
    g8.scanLine(0)[0] = 17;
    g8.scanLine(0)[1] = 200;
    auto r8 = decodeRaster(encoded(g8, "png"));
    ASSERT_TRUE(r8);
    EXPECT_FALSE(r8->isGray16());
    EXPECT_EQ(bytesOf(r8), (std::vector<int>{17, 17, 17, 255, 200, 200, 200, 255}));

    EXPECT_EQ(decodeRaster({}), nullptr);
    EXPECT_EQ(decodeRaster("not a picture"), nullptr);
}

TEST(ImageCodec, AnimatedGifGivesItsFirstFrame)
{
    // 1 × 1, two frames over a two-colour palette: index 0 (red), then index 1 (blue)
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000"
                                               "ff0000"
                                               "0000ff"
                                               "2c000000000100010000"
                                               "0202440100"
                                               "2c000000000100010000"
                                               "02024c0100"
                                               "3b");
    auto r = decodeRaster(gif);
    ASSERT_TRUE(r);
    EXPECT_EQ(bytesOf(r), (std::vector<int>{255, 0, 0, 255}));
}

QByteArray bmpClaiming(quint32 width, quint32 height)
{
    auto le32 = [](quint32 v) { return QByteArray::fromRawData(reinterpret_cast<const char *>(&v), 4); };
    QByteArray b("BM");
    b += le32(70) + le32(0) + le32(54);
    b += le32(40) + le32(width) + le32(height);
    b += QByteArray::fromHex("01001800") + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    b += QByteArray(16, '\x7f');
    return b;
}

TEST(ImageCodec, HostileDeclaredSizeIsRefusedWithoutDecoding)
{
    const QByteArray hostile = bmpClaiming(60000, 60000);
    EXPECT_EQ(decodeRaster(hostile), nullptr);
    EXPECT_EQ(inspectImageBytes(hostile, QDateTime::currentDateTime()).verdict, ImageVerdict::unreadable);
    // the same header with a small size is an ordinary picture
    const QByteArray fine = bmpClaiming(2, 2);
    EXPECT_EQ(inspectImageBytes(fine, QDateTime::currentDateTime()).extension, QStringLiteral("bmp"));
}

TEST(ImageCodec, EncodersGivePngAndQuality92Jpeg)
{
    auto r = rgbaOf(2, 1, {255, 0, 0, 128, 0, 0, 255, 255});
    const QByteArray png = encodeRasterPng(*r);
    QImage back = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(back.size(), QSize(2, 1));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(back.constScanLine(0)), 8), r->rgba());
    const QByteArray jpeg = encodeRasterJpeg(*r);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_FALSE(QImage::fromData(jpeg, "jpeg").hasAlphaChannel());
    // the same pixels at quality 92 through Qt's writer directly give the same bytes
    QImage rgb = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB888);
    QByteArray direct;
    QBuffer b(&direct);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(92);
    w.write(rgb);
    EXPECT_EQ(jpeg, direct);
}

} // namespace
} // namespace orvik
