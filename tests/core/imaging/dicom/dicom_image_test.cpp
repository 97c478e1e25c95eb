#include "core/imaging/dicom/dicom_image.h"

#include "core/imaging/dicom/dcmtk_fixture.h"
#include "support/test_env.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::dicomtest;

namespace {

QImage pngImage(const std::optional<QByteArray> &png)
{
    if (!png)
        return {};
    return QImage::fromData(*png, "PNG");
}

std::vector<int> grey16Values(const QImage &img)
{
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const quint16 *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            out.push_back(line[x]);
    }
    return out;
}

std::vector<int> grey8Values(const QImage &img)
{
    std::vector<int> out;
    const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            out.push_back(g.constScanLine(y)[x]);
    return out;
}

std::vector<int> rgbValues(const QImage &img)
{
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            out.insert(out.end(), {qRed(c), qGreen(c), qBlue(c)});
        }
    return out;
}

QByteArray noisy8(int w, int h, int seed)
{
    QByteArray out;
    quint32 s = quint32(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            out.append(char(((x * 4 + y * 3) + int((s >> 16) & 0x1F)) & 0xFF));
        }
    return out;
}

int maxDifference(const std::vector<int> &a, const std::vector<int> &b)
{
    if (a.size() != b.size())
        return 1 << 20;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// dcmtk's own rendering of a file's first frame (its JPEG-enabled dcm2pnm), as 8-bit values.
std::vector<int> referenceGrey(DicomMaker &maker, const QString &file)
{
    const QString out = maker.path(file + QStringLiteral(".png"));
    if (!runTool(QStringLiteral("dcmj2pnm"), {QStringLiteral("+on"), maker.path(file), out}))
        return {};
    return grey8Values(QImage(out));
}

} // namespace

TEST(DicomImageTest, NativeMonochromeSamples)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    const QString px = QStringLiteral("(7fe0,0010) OW =pixels.raw\n");
    const QString px8 = QStringLiteral("(7fe0,0010) OB =pixels.raw\n");
    struct Row {
        const char *name;
        QString dump;
        QByteArray pixels;
        std::vector<int> expected;
        bool sixteen;
    } rows[] = {
        {"12 in 16, high bit 11",
         imageDump(2, 2, 16, 12, 11, 0) + px,
         le16s({0, 1000, 4095, 2048}),
         {0, 1000, 4095, 2048},
         true},
        {"12 in 16, high bit 15",
         imageDump(2, 2, 16, 12, 15, 0) + px,
         le16s({0, 1000 << 4, 0xFFF0, 2048 << 4 | 0xF}),
         {0, 1000, 4095, 2048},
         true},
        {"signed 16", imageDump(2, 2, 16, 16, 15, 1) + px, le16s({0x8000, 0, 0x7FFF, 0xFFFF}), {0, 32768, 65535, 32767}, true},
        {"MONOCHROME1 16",
         imageDump(1, 2, 16, 10, 9, 0, QStringLiteral("MONOCHROME1")) + px,
         le16s({0, 1023}),
         {1023, 0},
         true},
        {"MONOCHROME1 8",
         imageDump(2, 2, 8, 8, 7, 0, QStringLiteral("MONOCHROME1")) + px8,
         QByteArray::fromHex("00ff6401"),
         {255, 0, 155, 254},
         false},
        {"signed 8", imageDump(1, 2, 8, 8, 7, 1) + px8, QByteArray::fromHex("8000"), {0, 128}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray file = maker.make(row.dump, row.pixels);
        const QImage img = pngImage(dicomToPng(file));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.format(), row.sixteen ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        EXPECT_EQ(row.sixteen ? grey16Values(img) : grey8Values(img), row.expected);
    }
}

TEST(DicomImageTest, ColourAndPalette)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    const QString rgbDump = QStringLiteral("(0028,0006) US 1\n(7fe0,0010) OB =pixels.raw\n");
    const QByteArray planar =
        maker.make(imageDump(1, 2, 8, 8, 7, 0, QStringLiteral("RGB"), 3) + rgbDump, QByteArray::fromHex("0a141e28323c"));
    EXPECT_EQ(rgbValues(pngImage(dicomToPng(planar))), (std::vector<int>{10, 30, 50, 20, 40, 60}));

    const QByteArray ybr = maker.make(imageDump(1, 2, 8, 8, 7, 0, QStringLiteral("YBR_FULL"), 3)
                                          + QStringLiteral("(0028,0006) US 0\n(7fe0,0010) OB =pixels.raw\n"),
                                      QByteArray::fromHex("00ffff808080"));
    EXPECT_EQ(rgbValues(pngImage(dicomToPng(ybr))), (std::vector<int>{178, 0, 225, 128, 128, 128}));

    // 65536 entries (descriptor 0), 8-bit indices into 16-bit entries: entry k is the high byte of word k
    std::vector<quint16> big(65536);
    for (int k = 0; k < 65536; ++k)
        big[size_t(k)] = quint16((k & 0xFF) << 8);
    writeFile(maker.path(QStringLiteral("lut.raw")), le16s(big));
    const QString lut65536 =
        QStringLiteral("(0028,1101) US 0\\0\\16\n(0028,1102) US 0\\0\\16\n(0028,1103) US 0\\0\\16\n"
                       "(0028,1201) OW =lut.raw\n(0028,1202) OW =lut.raw\n(0028,1203) OW =lut.raw\n");
    const QByteArray pal16 = maker.make(imageDump(1, 2, 16, 16, 15, 0, QStringLiteral("PALETTE COLOR")) + lut65536
                                            + QStringLiteral("(7fe0,0010) OW =pixels.raw\n"),
                                        le16s({0x1234, 0xFFFF}));
    EXPECT_EQ(rgbValues(pngImage(dicomToPng(pal16))), (std::vector<int>{0x34, 0x34, 0x34, 0xFF, 0xFF, 0xFF}));

    // four 16-bit entries from first mapped 10: below it entry 0, above the end the last entry
    writeFile(maker.path(QStringLiteral("r.raw")), le16s({0x1100, 0x2200, 0x3300, 0x4400}));
    writeFile(maker.path(QStringLiteral("g.raw")), le16s({0x0100, 0x0200, 0x0300, 0x0400}));
    const QString lut4 = QStringLiteral("(0028,1101) US 4\\10\\16\n(0028,1102) US 4\\10\\16\n(0028,1103) US 4\\10\\16\n"
                                        "(0028,1201) OW =r.raw\n(0028,1202) OW =g.raw\n(0028,1203) OW =r.raw\n");
    const QByteArray pal8 = maker.make(imageDump(1, 3, 8, 8, 7, 0, QStringLiteral("PALETTE COLOR")) + lut4
                                           + QStringLiteral("(7fe0,0010) OB =pixels.raw\n"),
                                       QByteArray::fromHex("050c64"));
    EXPECT_EQ(rgbValues(pngImage(dicomToPng(pal8))),
              (std::vector<int>{0x11, 0x01, 0x11, 0x33, 0x03, 0x33, 0x44, 0x04, 0x44}));
}

TEST(DicomImageTest, RefusedGeometry)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    const QString px = QStringLiteral("(7fe0,0010) OW =pixels.raw\n");
    struct Row {
        const char *name;
        QString dump;
    } rows[] = {
        {"rows 0", imageDump(0, 2, 16, 16, 15, 0) + px},
        {"samples per pixel 2", imageDump(1, 2, 8, 8, 7, 0, QStringLiteral("MONOCHROME2"), 2) + px},
        {"bits allocated 12", imageDump(1, 2, 12, 12, 11, 0) + px},
        {"short frame", imageDump(4, 4, 16, 16, 15, 0) + px},
        {"YBR_FULL_422 native", imageDump(1, 1, 8, 8, 7, 0, QStringLiteral("YBR_FULL_422"), 3) + px},
    };
    for (const Row &row : rows)
        EXPECT_FALSE(dicomToPng(maker.make(row.dump, le16s({1, 2, 3, 4})))) << row.name;

    const QByteArray nativeUnderJpeg = RawWriter::part10(RawWriter::meta("1.2.840.10008.1.2.4.50"),
                                                         RawWriter()
                                                             .element(0x0028, 0x0010, "US", le16s({1}))
                                                             .element(0x0028, 0x0011, "US", le16s({2}))
                                                             .element(0x7FE0, 0x0010, "OW", le16s({1, 2}))
                                                             .bytes());
    EXPECT_FALSE(dicomToPng(nativeUnderJpeg));
    const QByteArray nativeOk = RawWriter::part10(RawWriter::meta("1.2.840.10008.1.2.1"),
                                                  RawWriter()
                                                      .element(0x0028, 0x0010, "US", le16s({1}))
                                                      .element(0x0028, 0x0011, "US", le16s({2}))
                                                      .element(0x7FE0, 0x0010, "OW", le16s({1, 2}))
                                                      .bytes());
    // no bits allocated and 4 bytes for 2 pixels: inferred 16
    EXPECT_EQ(grey16Values(pngImage(dicomToPng(nativeOk))), (std::vector<int>{1, 2}));
}

TEST(DicomImageTest, RleDecodesBitExact)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    std::vector<quint16> words;
    std::vector<int> expected;
    for (int i = 0; i < 64 * 48; ++i) {
        const int v = (i * 37) % 4096 < 2000 ? 100 : (i * 37) % 4096; // runs and literals both
        words.push_back(quint16(v));
        expected.push_back(v);
    }
    ASSERT_FALSE(maker
                     .make(imageDump(48, 64, 16, 12, 11, 0) + QStringLiteral("(7fe0,0010) OW =pixels.raw\n"),
                           le16s(words), {}, QStringLiteral("m.dcm"))
                     .isEmpty());
    const QByteArray rle =
        maker.convert(QStringLiteral("dcmcrle"), {}, QStringLiteral("m.dcm"), QStringLiteral("mr.dcm"));
    EXPECT_EQ(DicomDataset::parse(rle)->transferSyntax, dicom_uid::kRle);
    EXPECT_EQ(grey16Values(pngImage(dicomToPng(rle))), expected);

    const QByteArray rgb = noisy8(8 * 3, 8, 7);
    ASSERT_FALSE(maker
                     .make(imageDump(8, 8, 8, 8, 7, 0, QStringLiteral("RGB"), 3)
                               + QStringLiteral("(0028,0006) US 0\n(7fe0,0010) OB =pixels.raw\n"),
                           rgb, {}, QStringLiteral("c.dcm"))
                     .isEmpty());
    const QByteArray rgbRle =
        maker.convert(QStringLiteral("dcmcrle"), {}, QStringLiteral("c.dcm"), QStringLiteral("cr.dcm"));
    std::vector<int> rgbExpected;
    for (char c : rgb)
        rgbExpected.push_back(uchar(c));
    EXPECT_EQ(rgbValues(pngImage(dicomToPng(rgbRle))), rgbExpected);
}

TEST(DicomImageTest, RleSegments)
{
    auto header = [](std::vector<quint32> words) {
        QByteArray h(64, '\0');
        for (size_t i = 0; i < words.size(); ++i)
            for (int b = 0; b < 4; ++b)
                h[qsizetype(i * 4 + b)] = char((words[i] >> (8 * b)) & 0xFF);
        return h;
    };
    // literal run of 2, a repeat of 3, a skipped 128, then the input ends: the rest is zeros
    const QByteArray segment = QByteArray::fromHex("010a0bfe07"
                                                   "80");
    const auto short1 = decodeRleSegments(header({1, 64}) + segment, 8);
    ASSERT_TRUE(short1);
    EXPECT_EQ(short1->at(0), QByteArray::fromHex("0a0b070707000000"));

    // output past the pixel count is dropped
    const auto clipped =
        decodeRleSegments(header({2, 64, 66}) + QByteArray::fromHex("fd01") + QByteArray::fromHex("0002"), 2);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->at(0), QByteArray::fromHex("0101"));
    EXPECT_EQ(clipped->at(1), QByteArray::fromHex("0200"));

    EXPECT_FALSE(decodeRleSegments(header({16, 64}) + segment, 8));
}

TEST(DicomImageTest, JpegAgainstDcmtk)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    ASSERT_FALSE(maker
                     .make(imageDump(32, 32, 8, 8, 7, 0) + QStringLiteral("(7fe0,0010) OB =pixels.raw\n"),
                           noisy8(32, 32, 1), {}, QStringLiteral("g.dcm"))
                     .isEmpty());
    for (const QString &option : {QStringLiteral("+eb"), QStringLiteral("+ee")}) {
        SCOPED_TRACE(option.toStdString());
        const QByteArray jpeg =
            maker.convert(QStringLiteral("dcmcjpeg"), {option}, QStringLiteral("g.dcm"), QStringLiteral("j.dcm"));
        const QImage img = pngImage(dicomToPng(jpeg));
        ASSERT_FALSE(img.isNull());
        EXPECT_LE(maxDifference(grey8Values(img), referenceGrey(maker, QStringLiteral("j.dcm"))), 2);
    }

    // RGB baseline
    ASSERT_FALSE(maker
                     .make(imageDump(16, 16, 8, 8, 7, 0, QStringLiteral("RGB"), 3)
                               + QStringLiteral("(0028,0006) US 0\n(7fe0,0010) OB =pixels.raw\n"),
                           noisy8(48, 16, 3), {}, QStringLiteral("c.dcm"))
                     .isEmpty());
    const QByteArray colour = maker.convert(QStringLiteral("dcmcjpeg"), {QStringLiteral("+eb")},
                                            QStringLiteral("c.dcm"), QStringLiteral("cj.dcm"));
    ASSERT_TRUE(
        runTool(QStringLiteral("dcmj2pnm"),
                {QStringLiteral("+on"), maker.path(QStringLiteral("cj.dcm")), maker.path(QStringLiteral("cj.png"))}));
    EXPECT_LE(
        maxDifference(rgbValues(pngImage(dicomToPng(colour))),
                      rgbValues(QImage(maker.path(QStringLiteral("cj.png"))).convertToFormat(QImage::Format_RGB888))),
        2);
}

TEST(DicomImageTest, JpegFragmentsAndFrames)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomMaker maker;
    // two frames: the first rising, the second falling; one fragment each
    QByteArray frames;
    for (int i = 0; i < 256; ++i)
        frames.append(char(i));
    for (int i = 0; i < 256; ++i)
        frames.append(char(255 - i));
    ASSERT_FALSE(
        maker
            .make(imageDump(16, 16, 8, 8, 7, 0) + QStringLiteral("(0028,0008) IS 2\n(7fe0,0010) OB =pixels.raw\n"),
                  frames, {}, QStringLiteral("mf.dcm"))
            .isEmpty());
    const QByteArray multi = maker.convert(QStringLiteral("dcmcjpeg"), {QStringLiteral("+eb")},
                                           QStringLiteral("mf.dcm"), QStringLiteral("mfj.dcm"));
    const auto mds = DicomDataset::parse(multi);
    ASSERT_TRUE(mds);
    ASSERT_EQ(mds->element(dicom_tag::kPixelData)->fragments->size(), 2u);
    const std::vector<int> first = grey8Values(pngImage(dicomToPng(multi)));
    ASSERT_EQ(first.size(), 256u);
    EXPECT_LE(maxDifference(first, referenceGrey(maker, QStringLiteral("mfj.dcm"))), 2);
    EXPECT_GT(first[255], 200); // not the falling frame
    EXPECT_LT(first[0], 50);

    // one frame split into several fragments decodes their concatenation
    ASSERT_FALSE(maker
                     .make(imageDump(64, 64, 8, 8, 7, 0) + QStringLiteral("(7fe0,0010) OB =pixels.raw\n"),
                           noisy8(64, 64, 9), {}, QStringLiteral("big.dcm"))
                     .isEmpty());
    const QByteArray split = maker.convert(QStringLiteral("dcmcjpeg"),
                                           {QStringLiteral("+eb"), QStringLiteral("+q"), QStringLiteral("100"),
                                            QStringLiteral("+fs"), QStringLiteral("1")},
                                           QStringLiteral("big.dcm"), QStringLiteral("split.dcm"));
    const auto sds = DicomDataset::parse(split);
    ASSERT_TRUE(sds);
    ASSERT_GE(sds->element(dicom_tag::kPixelData)->fragments->size(), 3u);
    EXPECT_LE(maxDifference(grey8Values(pngImage(dicomToPng(split))), referenceGrey(maker, QStringLiteral("split.dcm"))),
              2);
}

TEST(DicomImageTest, DecoderConvertsEachKeyOnce)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomDecoder::resetForTests();
    DicomMaker maker;
    const QByteArray film =
        maker.make(imageDump(1, 2, 16, 16, 15, 0) + QStringLiteral("(7fe0,0010) OW =pixels.raw\n"), le16s({7, 9}));
    // the default conversion runs in the background and gives the same PNG as the direct call
    const auto background = test::run(DicomDecoder::toPng(QStringLiteral("film-0"), film));
    EXPECT_EQ(background, dicomToPng(film));

    int conversions = 0;
    DicomDecoder::parser() = [&conversions](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> {
        ++conversions;
        co_return dicomToPng(bytes);
    };
    const auto a = test::run(DicomDecoder::toPng(QStringLiteral("film-1"), film));
    const auto b = test::run(DicomDecoder::toPng(QStringLiteral("film-1"), film));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(conversions, 1);

    EXPECT_FALSE(test::run(DicomDecoder::toPng(QStringLiteral("broken"), QByteArray("garbage"))));
    EXPECT_FALSE(test::run(DicomDecoder::toPng(QStringLiteral("broken"), film)));
    EXPECT_EQ(conversions, 2);

    // a throwing conversion is none, and is remembered as none
    DicomDecoder::parser() = [&conversions](QByteArray) -> QCoro::Task<std::optional<QByteArray>> {
        ++conversions;
        throw std::runtime_error("decoder crashed");
        co_return std::nullopt;
    };
    EXPECT_FALSE(test::run(DicomDecoder::toPng(QStringLiteral("throws"), film)));
    EXPECT_FALSE(test::run(DicomDecoder::toPng(QStringLiteral("throws"), film)));
    EXPECT_EQ(conversions, 3);

    // only the most recent films stay: after 16 others, film-1 converts again
    DicomDecoder::parser() = [&conversions](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> {
        ++conversions;
        co_return dicomToPng(bytes);
    };
    for (int i = 0; i < DicomDecoder::kCacheCapacity; ++i)
        test::run(DicomDecoder::toPng(QStringLiteral("other-%1").arg(i), film));
    conversions = 0;
    EXPECT_TRUE(test::run(DicomDecoder::toPng(QStringLiteral("film-1"), film)));
    EXPECT_EQ(conversions, 1);
    DicomDecoder::resetForTests();
}
