#include "core/imaging/image_inspection.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return out;
}

QByteArray smallImage(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return encoded(image, format);
}

QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}
QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// A little-endian TIFF structure: IFD0 with an optional DateTime (306) and a pointer to an EXIF
// directory holding optional 36867 and 36868.
QByteArray exifTiff(const QByteArray &original, const QByteArray &digitized, const QByteArray &dateTime)
{
    struct Tag {
        int tag;
        QByteArray text;
    };
    QList<Tag> ifd0;
    if (!dateTime.isNull())
        ifd0.append({306, dateTime});
    QList<Tag> exif;
    if (!original.isNull())
        exif.append({36867, original});
    if (!digitized.isNull())
        exif.append({36868, digitized});

    const int ifd0At = 8;
    const int ifd0Size = 2 + (int(ifd0.size()) + 1) * 12 + 4;
    const int exifAt = ifd0At + ifd0Size;
    const int exifSize = 2 + int(exif.size()) * 12 + 4;
    const int dataAt = exifAt + exifSize;
    QByteArray data;
    auto entries = [&](const QList<Tag> &tags) {
        QByteArray out;
        for (const Tag &t : tags) {
            const QByteArray value = t.text + QByteArray(1, '\0');
            out += le16(t.tag) + le16(2) + le32(quint32(value.size()));
            if (value.size() <= 4) { // short values sit in the entry itself
                out += value + QByteArray(4 - value.size(), '\0');
                continue;
            }
            out += le32(quint32(dataAt + data.size()));
            data += value;
        }
        return out;
    };
    QByteArray b = QByteArray("II") + le16(42) + le32(ifd0At);
    b += le16(int(ifd0.size()) + 1) + entries(ifd0) + le16(34665) + le16(4) + le32(1) + le32(exifAt) + le32(0);
    b += le16(int(exif.size())) + entries(exif) + le32(0);
    return b + data;
}

QByteArray jpegWithExif(const QByteArray &tiff)
{
    const QByteArray jpeg = smallImage("jpeg");
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray app1 = QByteArray::fromHex("ffe1") + QByteArray(1, char(((body.size() + 2) >> 8) & 0xFF))
        + QByteArray(1, char((body.size() + 2) & 0xFF)) + body;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

const QDateTime kNow(QDate(2026, 5, 10), QTime(12, 0), Qt::LocalTime);

TEST(ImageInspection, FormatsAndIsoMediaBrands)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ImageVerdict verdict;
        std::optional<QString> extension;
    };
    auto ftyp = [](const char *brand) { return QByteArray::fromHex("00000018") + "ftyp" + brand + QByteArray(12, '\0'); };
    std::vector<Case> cases{
        {"jpeg", smallImage("jpeg"), ImageVerdict::ok, QStringLiteral("jpg")},
        {"png", smallImage("png"), ImageVerdict::ok, QStringLiteral("png")},
        {"bmp", smallImage("bmp"), ImageVerdict::ok, QStringLiteral("bmp")},
        {"tiff", smallImage("tiff"), ImageVerdict::ok, QStringLiteral("tif")},
        {"webp", smallImage("webp"), ImageVerdict::ok, QStringLiteral("webp")},
        {"avif", ftyp("avif"), ImageVerdict::unreadable, std::nullopt},
        {"empty", QByteArray(), ImageVerdict::unreadable, std::nullopt},
        {"text", QByteArray("hello, this is not a picture"), ImageVerdict::unreadable, std::nullopt},
        {"truncated png", smallImage("png").left(12), ImageVerdict::unreadable, std::nullopt},
    };
    for (const char *brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"})
        cases.push_back({brand, ftyp(brand), ImageVerdict::heic, std::nullopt});
    for (const Case &c : cases) {
        const ImageInspection i = inspectImageBytes(c.bytes, kNow);
        EXPECT_EQ(i.verdict, c.verdict) << c.name;
        EXPECT_EQ(i.extension, c.extension) << c.name;
        EXPECT_FALSE(i.takenAt) << c.name;
    }
}

TEST(ImageInspection, ExifDatePrefersOriginalThenDigitisedThenDateTime)
{
    const QDateTime first(QDate(2024, 3, 1), QTime(9, 30, 5), Qt::LocalTime);
    const QDateTime second(QDate(2023, 2, 2), QTime(8, 0, 0), Qt::LocalTime);
    const QDateTime third(QDate(2022, 1, 3), QTime(7, 0, 0), Qt::LocalTime);
    struct Case {
        const char *name;
        QByteArray tiff;
        std::optional<QDateTime> takenAt;
    } cases[] = {
        {"all three", exifTiff("2024:03:01 09:30:05", "2023:02:02 08:00:00", "2022:01:03 07:00:00"), first},
        {"blank original", exifTiff("   ", "2023:02:02 08:00:00", "2022:01:03 07:00:00"), second},
        {"only DateTime", exifTiff(QByteArray(), QByteArray(), "2022-01-03T07:00:00"), third},
        {"in 1985", exifTiff("1985:06:01 10:00:00", QByteArray(), QByteArray()), std::nullopt},
        {"the day after tomorrow", exifTiff("2026:05:12 12:00:00", QByteArray(), QByteArray()), std::nullopt},
        {"none", exifTiff(QByteArray(), QByteArray(), QByteArray()), std::nullopt},
    };
    for (const Case &c : cases) {
        const ImageInspection i = inspectImageBytes(jpegWithExif(c.tiff), kNow);
        EXPECT_EQ(i.verdict, ImageVerdict::ok) << c.name;
        EXPECT_EQ(i.takenAt, c.takenAt) << c.name;
    }
    // a directory pointing past the end is read no further than the bytes given
    QByteArray cut = exifTiff("2024:03:01 09:30:05", QByteArray(), QByteArray());
    cut.truncate(30);
    EXPECT_EQ(inspectImageBytes(jpegWithExif(cut), kNow).takenAt, std::nullopt);
}

TEST(ImageInspection, ParseExifDate)
{
    struct Case {
        const char *name;
        std::optional<QString> text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"colons", QStringLiteral("2020:02:29 23:59:59"), QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59), Qt::LocalTime)},
        {"dashes and T, trailing text", QStringLiteral(" 2021-07-04T01:02:03+04:30"),
         QDateTime(QDate(2021, 7, 4), QTime(1, 2, 3), Qt::LocalTime)},
        {"rollover refused", QStringLiteral("2021:02:31 10:00:00"), std::nullopt},
        {"1989 refused", QStringLiteral("1989:12:31 10:00:00"), std::nullopt},
        {"1990 kept", QStringLiteral("1990:01:01 00:00:00"), QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::LocalTime)},
        {"within a day of now", QStringLiteral("2026:05:11 11:59:59"),
         QDateTime(QDate(2026, 5, 11), QTime(11, 59, 59), Qt::LocalTime)},
        {"beyond a day", QStringLiteral("2026:05:11 12:00:01"), std::nullopt},
        {"short", QStringLiteral("2021:07:04"), std::nullopt},
        {"zeros", QStringLiteral("0000:00:00 00:00:00"), std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseExifDate(c.text, kNow), c.expected) << c.name;
}

} // namespace
} // namespace orvik
