#include "core/imaging/image_mime.h"
#include "core/imaging/image_upload.h"

#include "support/test_env.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return out;
}

QImage solid(int w, int h, QColor color = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QImage decode(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// The smallest GIF: one transparent pixel (Qt writes no GIF of its own).
const QByteArray kTinyGif =
    bytesOf({0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
             0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
             0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});

// A JPEG with an APP1 Exif segment right after SOI carrying only the orientation tag.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6)
        + bytesOf({'M',  'M',         0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, // TIFF header, IFD at 8
                   0x00, 0x01, // one entry
                   0x01, 0x12,        0x00, 0x03, 0x00, 0x00, 0x00, 0x01, // orientation, SHORT, 1
                   0x00, orientation, 0x00, 0x00, // value
                   0x00, 0x00,        0x00, 0x00}); // no next IFD
    const int length = int(payload.size()) + 2;
    return jpeg.left(2) + bytesOf({0xFF, 0xE1, length >> 8, length & 0xFF}) + payload + jpeg.mid(2);
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray be32(quint32 v)
{
    return bytesOf({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

QByteArray pngChunk(const QByteArray &typeAndData)
{
    return be32(quint32(typeAndData.size() - 4)) + typeAndData + be32(crc32(typeAndData));
}

// A PNG whose header claims width × height pixels but carries almost no pixel data.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    const QByteArray ihdr = QByteArray("IHDR") + be32(width) + be32(height) + bytesOf({8, 6, 0, 0, 0});
    return bytesOf({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}) + pngChunk(ihdr)
        + pngChunk(QByteArray("IDAT") + bytesOf({0x78, 0x9C, 0x03, 0x00})) + pngChunk(QByteArray("IEND"));
}

} // namespace

TEST(ImageMimeFor, NamesTheTypeBySignature)
{
    struct Case {
        QByteArray bytes;
        const char *mime;
    };
    const Case cases[] = {
        {bytesOf({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}), "image/png"},
        {bytesOf({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A}), "image/jpeg"}, // one byte short
        {bytesOf({0xFF, 0xD8, 0xFF, 0xE0}), "image/jpeg"},
        {QByteArray("GIF89a"), "image/gif"},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        {QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), "image/jpeg"}, // RIFF but not WebP
        {QByteArray("RIFF\x10\0\0\0WEB", 11), "image/jpeg"}, // WebP mark cut short
        {QByteArray("BM"), "image/bmp"},
        {bytesOf({0x49, 0x49, 0x2A, 0x00}), "image/tiff"},
        {bytesOf({0x4D, 0x4D, 0x00, 0x2A}), "image/tiff"},
        {bytesOf({0x4D, 0x4D, 0x2A, 0x00}), "image/jpeg"}, // byte order and magic disagree
        {bytesOf({0xFF}), "image/jpeg"},
        {QByteArray(), "image/jpeg"},
        {QByteArray("%PDF-1.7"), "image/jpeg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(imageMimeFor(c.bytes), QString::fromLatin1(c.mime));
    }
}

TEST(ImageUpload, EveryReadableFormatIsSniffedAndBecomesJpeg)
{
    const QImage image = solid(6, 4);
    struct Case {
        QByteArray bytes;
        const char *mime;
    };
    const Case cases[] = {
        {encode(image, "png"), "image/png"},
        {encode(image, "jpeg"), "image/jpeg"},
        {kTinyGif, "image/gif"},
        {encode(image, "webp"), "image/webp"},
        {encode(image, "bmp"), "image/bmp"},
        {encode(image, "tiff"), "image/tiff"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mime);
        EXPECT_EQ(imageMimeFor(c.bytes), QString::fromLatin1(c.mime));
        const ImageReencodeResult result = reencodeImage(c.bytes, 1024);
        ASSERT_TRUE(result.bytes.has_value()) << result.error.toStdString();
        EXPECT_EQ(imageMimeFor(*result.bytes), QStringLiteral("image/jpeg"));
        EXPECT_EQ(decode(*result.bytes).size(), decode(c.bytes).size());
    }
}

TEST(ImageUpload, LongerSideIsBoundedKeepingTheAspectRatio)
{
    struct Case {
        QSize in;
        int maxDimension;
        QSize out;
    };
    const Case cases[] = {
        {{4000, 3000}, 1600, {1600, 1200}}, {{3000, 4000}, 1600, {1200, 1600}},
        {{2000, 2000}, 1600, {1600, 1600}}, {{800, 600}, 1024, {800, 600}},
        {{1025, 3}, 1024, {1024, 3}},       {{3, 2000}, 1000, {2, 1000}}, // 1.5 rounds away from zero
        {{5000, 2}, 100, {100, 1}}, // a sliver never loses its last row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width()) + "x" + std::to_string(c.in.height()));
        const ImageReencodeResult result =
            reencodeImage(encode(solid(c.in.width(), c.in.height()), "png"), c.maxDimension);
        ASSERT_TRUE(result.bytes.has_value()) << result.error.toStdString();
        EXPECT_EQ(decode(*result.bytes).size(), c.out);
    }
}

TEST(ImageUpload, ResamplingTakesTheNearestSourcePixel)
{
    // Four columns, black, black, white, white: halving keeps columns 0 and 2.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 2; ++y) {
        image.setPixel(2, y, qRgb(255, 255, 255));
        image.setPixel(3, y, qRgb(255, 255, 255));
    }
    const ImageReencodeResult result = reencodeImage(encode(image, "png"), 2);
    ASSERT_TRUE(result.bytes.has_value());
    const QImage out = decode(*result.bytes);
    ASSERT_EQ(out.size(), QSize(2, 1));
    EXPECT_LT(qGray(out.pixel(0, 0)), 64);
    EXPECT_GT(qGray(out.pixel(1, 0)), 192);
}

TEST(ImageUpload, SidewaysPhotoComesOutUprightWithoutMetadata)
{
    // 40 × 20 stored, red block at the stored top-left; orientation 6 means "rotate 90° clockwise".
    QImage stored = solid(40, 20, Qt::white);
    {
        QPainter painter(&stored);
        painter.fillRect(0, 0, 8, 8, Qt::red);
    }
    QImage textual = stored;
    textual.setText(QStringLiteral("Description"), QStringLiteral("patient name here"));
    const QByteArray jpeg = withExifOrientation(encode(textual, "jpeg", 95), 6);
    {
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        ASSERT_EQ(reader.read().size(), QSize(20, 40)); // the tag is well formed
    }

    const ImageReencodeResult result = reencodeImage(jpeg, 1024);
    ASSERT_TRUE(result.bytes.has_value());
    const QImage out = decode(*result.bytes);
    EXPECT_EQ(out.size(), QSize(20, 40));
    EXPECT_GT(qRed(out.pixel(17, 2)), 200); // the block now sits top-right
    EXPECT_LT(qGreen(out.pixel(17, 2)), 80);
    EXPECT_FALSE(result.bytes->contains("Exif"));
    EXPECT_FALSE(result.bytes->contains("patient name"));

    // The orientation is applied before the bound: the upright height is the longer side.
    const ImageReencodeResult bounded = reencodeImage(jpeg, 10);
    ASSERT_TRUE(bounded.bytes.has_value());
    EXPECT_EQ(decode(*bounded.bytes).size(), QSize(5, 10));
}

TEST(ImageUpload, BrokenOrHostileInputGivesAClearReasonAndNoBytes)
{
    const QByteArray png = encode(solid(64, 64), "png");
    struct Case {
        const char *name;
        QByteArray bytes;
        int maxDimension;
        const char *errorStart;
    };
    const Case cases[] = {
        {"not an image", QByteArray("%PDF-1.7 hello"), 1024, "The file is not an image"},
        {"truncated", png.left(png.size() / 2), 1024, "The image could not be decoded"},
        {"header claims 60000 x 60000", pngHeaderClaiming(60000, 60000), 1024, "The image is too large to decode"},
        {"bound below one pixel", png, 0, "The size bound must be at least one pixel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImageReencodeResult result = reencodeImage(c.bytes, c.maxDimension);
        EXPECT_FALSE(result.bytes.has_value());
        EXPECT_TRUE(result.error.startsWith(QString::fromLatin1(c.errorStart))) << result.error.toStdString();
        EXPECT_FALSE(reencodeForUpload(c.bytes, c.maxDimension).has_value());
    }
}

TEST(CompressImageForUpload, NonImagesAndUndecodableImagesComeBackUnchanged)
{
    const QByteArray pdf("%PDF-1.7\n1 0 obj\n<<>>\nendobj\n");
    EXPECT_EQ(test::run(compressImageForUpload(pdf)), pdf);
    const QByteArray png = encode(solid(64, 64), "png");
    const QByteArray truncated = png.left(png.size() / 2);
    EXPECT_EQ(test::run(compressImageForUpload(truncated)), truncated);
    EXPECT_EQ(test::run(compressImageForUpload(QByteArray())), QByteArray());
}

TEST(CompressImageForUpload, SmallAndLargeInputsBothBecomeBoundedJpegs)
{
    // A BMP of 800 × 600 is about 1.4 MiB, so it goes through the background task; the PNG is small.
    const QByteArray large = encode(solid(800, 600), "bmp");
    ASSERT_GE(large.size(), kBackgroundReencodeBytes);
    const QByteArray small = encode(solid(800, 600), "png");
    ASSERT_LT(small.size(), kBackgroundReencodeBytes);
    for (const QByteArray &input : {large, small}) {
        const QByteArray out = test::run(compressImageForUpload(input, 400));
        EXPECT_EQ(imageMimeFor(out), QStringLiteral("image/jpeg"));
        EXPECT_EQ(decode(out).size(), QSize(400, 300));
    }
    EXPECT_EQ(decode(test::run(compressImageForUpload(small))).size(), QSize(800, 600)); // default bound 1024
}
