// Malformed and hostile inputs of the DICOM readers. This file also runs in dicom_sanitized_tests, built
// with AddressSanitizer and UndefinedBehaviorSanitizer and a low allocation limit.

#include "core/imaging/dicom/dicom_dataset.h"
#include "core/imaging/dicom/dicom_header.h"
#include "core/imaging/dicom/dicom_image.h"

#include "core/imaging/dicom/dcmtk_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::dicomtest;

namespace {

QByteArray imageSet(int rows, int columns, const char *photometric, int allocated, const QByteArray &extra,
                    const QByteArray &pixelElement)
{
    return RawWriter()
               .element(0x0028, 0x0002, "US", le16s({1}))
               .element(0x0028, 0x0004, "CS", photometric)
               .element(0x0028, 0x0010, "US", le16s({rows}))
               .element(0x0028, 0x0011, "US", le16s({columns}))
               .element(0x0028, 0x0100, "US", le16s({allocated}))
               .raw(extra)
               .bytes()
        + pixelElement;
}

QByteArray file(const char *syntax, const QByteArray &set)
{
    return RawWriter::part10(RawWriter::meta(syntax), set);
}

bool viewsInside(const DicomDataset &ds, const QByteArray &buffer)
{
    const char *begin = buffer.constData();
    const char *end = begin + buffer.size();
    auto inside = [&](QByteArrayView v) { return v.isEmpty() || (v.data() >= begin && v.data() + v.size() <= end); };
    for (const auto &[tag, e] : ds.elements) {
        if (ds.transferSyntax == dicom_uid::kDeflatedExplicitLittle && (tag >> 16) != 2)
            continue; // views into the inflated buffer
        if (!inside(e.value))
            return false;
        if (e.fragments)
            for (const auto &f : *e.fragments)
                if (!inside(f))
                    return false;
    }
    return true;
}

QByteArray rawDeflate(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Raw DEFLATE of `total` zero bytes, made without ever holding them.
QByteArray zeroBomb(qint64 total)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buf[1 << 16];
    for (qint64 fed = 0; fed < total;) {
        const qint64 take = std::min<qint64>(zeros.size(), total - fed);
        fed += take;
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        zs.avail_in = uInt(take);
        const int flush = fed == total ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

QByteArray rleHeader(std::vector<quint32> words)
{
    QByteArray h(64, '\0');
    for (size_t i = 0; i < words.size() && i < 16; ++i)
        for (int b = 0; b < 4; ++b)
            h[qsizetype(i * 4 + b)] = char((words[i] >> (8 * b)) & 0xFF);
    return h;
}

QByteArray encapsulated(const QByteArray &fragment)
{
    return RawWriter()
        .header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF)
        .header(0xFFFE, 0xE000, "", 0)
        .header(0xFFFE, 0xE000, "", quint32(fragment.size()))
        .raw(fragment)
        .header(0xFFFE, 0xE0DD, "", 0)
        .bytes();
}

} // namespace

TEST(DicomMalformedTest, ReaderTable)
{
    const QByteArray meta = RawWriter::meta("1.2.840.10008.1.2.1");
    struct Row {
        const char *name;
        QByteArray bytes;
        bool parses;
        int elements;
    } rows[] = {
        {"meta element with a 32-bit length past the end",
         RawWriter::part10(RawWriter().header(0x0002, 0x0001, "OB", 0x7FFFFFF0).bytes(), {}), true, 0},
        {"meta element header cut short", RawWriter::part10(QByteArray::fromHex("0200100055"), {}), true, 0},
        {"element length past the end",
         file("1.2.840.10008.1.2.1",
              RawWriter().element(0x0008, 0x0060, "CS", "PX").header(0x0010, 0x0010, "UN", 0xFFFFFFF0).bytes()),
         true, 2},
        {"16-bit length past the end",
         RawWriter().element(0x0008, 0x0060, "CS", "PX").raw(QByteArray::fromHex("10001000504eff7f")).bytes(), true, 1},
        {"stray item delimiter at the top",
         file("1.2.840.10008.1.2.1",
              RawWriter().header(0xFFFE, 0xE00D, "", 0).element(0x0008, 0x0060, "CS", "PX").bytes()),
         true, 2},
        {"unknown item tag",
         file("1.2.840.10008.1.2.1",
              RawWriter().header(0xFFFE, 0x1234, "", 0).element(0x0008, 0x0060, "CS", "PX").bytes()),
         true, 1},
        {"sequence without delimiter",
         file("1.2.840.10008.1.2.1",
              RawWriter()
                  .element(0x0008, 0x0060, "CS", "PX")
                  .header(0x0008, 0x1115, "SQ", 0xFFFFFFFF)
                  .header(0xFFFE, 0xE000, "", 0xFFFFFFFF)
                  .element(0x0008, 0x1150, "UI", "1.2")
                  .bytes()),
         true, 2},
        {"item with a defined length past its end",
         file("1.2.840.10008.1.2.1",
              RawWriter().header(0x0008, 0x1115, "SQ", 0xFFFFFFFF).header(0xFFFE, 0xE000, "", 0x7FFFFFFF).bytes()),
         true, 1},
        {"sequence with a foreign tag inside",
         file("1.2.840.10008.1.2.1",
              RawWriter().header(0x0008, 0x1115, "SQ", 0xFFFFFFFF).element(0x0008, 0x0060, "CS", "PX").bytes()),
         true, 1},
        {"fragment item of undefined length",
         file("1.2.840.10008.1.2.4.50",
              RawWriter()
                  .header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF)
                  .header(0xFFFE, 0xE000, "", 0)
                  .header(0xFFFE, 0xE000, "", 0xFFFFFFFF)
                  .bytes()),
         true, 1},
        {"broken deflate stream", file("1.2.840.10008.1.2.1.99", QByteArray::fromHex("ffffffffffffffff")), false, 0},
        {"truncated deflate stream",
         file("1.2.840.10008.1.2.1.99",
              rawDeflate(RawWriter().element(0x0008, 0x0060, "CS", QByteArray(4000, 'x')).bytes()).left(20)),
         false, 0},
        {"deflated data set",
         file("1.2.840.10008.1.2.1.99", rawDeflate(RawWriter().element(0x0008, 0x0060, "CS", "PX").bytes())), true, 2},
        {"implicit undefined-length element read as a sequence",
         file("1.2.840.10008.1.2",
              RawWriter(false).header(0x0009, 0x0010, "", 0xFFFFFFFF).header(0xFFFE, 0xE0DD, "", 0).bytes()),
         true, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto ds = DicomDataset::parse(row.bytes);
        ASSERT_EQ(ds.has_value(), row.parses);
        if (!ds)
            continue;
        EXPECT_EQ(ds->length(), row.elements);
        EXPECT_TRUE(viewsInside(*ds, row.bytes));
        decodeDicomImage(*ds);
        readDicomHeader(row.bytes);
    }
}

TEST(DicomMalformedTest, EveryTruncationReadsSafely)
{
    const QByteArray set = RawWriter()
                               .element(0x0008, 0x0060, "CS", "PX")
                               .header(0x0008, 0x1115, "SQ", 0xFFFFFFFF)
                               .header(0xFFFE, 0xE000, "", 0xFFFFFFFF)
                               .element(0x0008, 0x1150, "UI", "1.2.3.4")
                               .header(0xFFFE, 0xE00D, "", 0)
                               .header(0xFFFE, 0xE000, "", 10)
                               .element(0x0008, 0x1155, "UI", "12")
                               .header(0xFFFE, 0xE0DD, "", 0)
                               .element(0x0028, 0x0010, "US", le16s({2}))
                               .element(0x0028, 0x0011, "US", le16s({2}))
                               .element(0x0028, 0x0100, "US", le16s({8}))
                               .bytes()
        + encapsulated(rleHeader({1, 64}) + QByteArray::fromHex("03010203040000"));
    for (const char *syntax : {"1.2.840.10008.1.2.5", "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.1"}) {
        const QByteArray whole = file(syntax, set);
        ASSERT_TRUE(DicomDataset::parse(whole));
        if (QByteArray(syntax) == "1.2.840.10008.1.2.5") {
            EXPECT_TRUE(decodeDicomImage(*DicomDataset::parse(whole)));
        }
        for (qsizetype n = 0; n <= whole.size(); ++n) {
            const QByteArray cut = whole.left(n);
            const auto ds = DicomDataset::parse(cut);
            if (!ds)
                continue;
            ASSERT_TRUE(viewsInside(*ds, cut)) << syntax << " cut at " << n;
            decodeDicomImage(*ds);
            readDicomHeader(cut);
        }
    }
}

TEST(DicomMalformedTest, RleTable)
{
    const QByteArray run = QByteArray::fromHex("fd07");
    struct Row {
        const char *name;
        QByteArray fragment;
        qint64 pixels;
        std::optional<std::vector<QByteArray>> expected;
    } rows[] = {
        {"under 64 bytes", QByteArray(63, '\0'), 4, std::nullopt},
        {"no pixels", rleHeader({1, 64}) + run, 0, std::nullopt},
        {"0 segments", rleHeader({0, 64}) + run, 4, std::nullopt},
        {"16 segments", rleHeader({16, 64}) + run, 4, std::nullopt},
        {"offset inside the header", rleHeader({1, 32}) + run, 4, std::nullopt},
        {"offset past the end", rleHeader({1, 67}) + run, 4, std::nullopt},
        {"end before start", rleHeader({2, 65, 64}) + run, 4, std::nullopt},
        {"huge offset", rleHeader({1, 0xFFFFFFF0}) + run, 4, std::nullopt},
        {"repeat without its byte", rleHeader({1, 64}) + QByteArray::fromHex("0009fd"), 4,
         std::vector<QByteArray>{QByteArray::fromHex("09000000")}},
        {"literal past the end of the segment", rleHeader({1, 64}) + QByteArray::fromHex("0701"), 4,
         std::vector<QByteArray>{QByteArray::fromHex("01000000")}},
        {"repeat clipped to the pixel count", rleHeader({1, 64}) + QByteArray::fromHex("8107"), 4,
         std::vector<QByteArray>{QByteArray::fromHex("07070707")}},
        {"planes over the frame bound", rleHeader({15, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}) + run,
         kMaxDicomFrameBytes / 8, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(decodeRleSegments(row.fragment, row.pixels), row.expected) << row.name;

    // too few segments for 16-bit samples
    const QByteArray oneSegment16 =
        file("1.2.840.10008.1.2.5", imageSet(1, 2, "MONOCHROME2", 16, {}, encapsulated(rleHeader({1, 64}) + run)));
    EXPECT_FALSE(decodeDicomImage(*DicomDataset::parse(oneSegment16)));
}

TEST(DicomMalformedTest, PaletteTable)
{
    const QByteArray pixels = RawWriter().element(0x7FE0, 0x0010, "OB", QByteArray::fromHex("0003")).bytes();
    auto palette = [&](const QByteArray &descriptor, const QByteArray &data, const QByteArray &blueDescriptor) {
        return file("1.2.840.10008.1.2.1",
                    imageSet(1, 2, "PALETTE COLOR", 8,
                             RawWriter()
                                 .element(0x0028, 0x1101, "US", descriptor)
                                 .element(0x0028, 0x1102, "US", descriptor)
                                 .element(0x0028, 0x1103, "US", blueDescriptor)
                                 .element(0x0028, 0x1201, "OW", data)
                                 .element(0x0028, 0x1202, "OW", data)
                                 .element(0x0028, 0x1203, "OW", data)
                                 .bytes(),
                             pixels));
    };
    const QByteArray d8 = le16s({4, 0, 8});
    struct Row {
        const char *name;
        QByteArray bytes;
        std::optional<std::vector<int>> rgb;
    } rows[] = {
        {"8-bit entries", palette(d8, QByteArray::fromHex("0a141e28"), d8), std::vector<int>{10, 10, 10, 40, 40, 40}},
        {"fewer data bytes than entries", palette(d8, QByteArray::fromHex("0a14"), d8),
         std::vector<int>{10, 10, 10, 0, 0, 0}},
        {"odd data with 16-bit entries", palette(le16s({4, 0, 16}), QByteArray::fromHex("00aa00bb00"), le16s({4, 0, 16})),
         std::vector<int>{0xaa, 0xaa, 0xaa, 0, 0, 0}},
        {"first mapped past every index", palette(le16s({4, 200, 8}), QByteArray::fromHex("0a141e28"), le16s({4, 200, 8})),
         std::vector<int>{10, 10, 10, 10, 10, 10}},
        {"descriptor without its first word", palette(d8, QByteArray::fromHex("0a141e28"), QByteArray("\x04", 1)),
         std::nullopt},
        {"empty data", palette(d8, QByteArray(), d8), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto image = decodeDicomImage(*DicomDataset::parse(row.bytes));
        ASSERT_EQ(image.has_value(), row.rgb.has_value());
        if (!image)
            continue;
        ASSERT_TRUE(image->rgb);
        std::vector<int> values;
        for (char c : *image->rgb)
            values.push_back(uchar(c));
        EXPECT_EQ(values, *row.rgb);
    }
}

TEST(DicomMalformedTest, BombsGiveNoneQuickly)
{
    QElapsedTimer timer;

    timer.start();
    const QByteArray deflateBomb = file("1.2.840.10008.1.2.1.99", zeroBomb(DicomDataset::kMaxInflatedBytes + (1 << 20)));
    EXPECT_LT(deflateBomb.size(), 2 * 1024 * 1024);
    timer.restart();
    EXPECT_FALSE(DicomDataset::parse(deflateBomb));
    EXPECT_LT(timer.elapsed(), 20000);

    // about 100 bytes of RLE claiming 65535 × 65535 pixels
    const QByteArray rleBomb =
        file("1.2.840.10008.1.2.5",
             imageSet(65535, 65535, "MONOCHROME2", 8, {}, encapsulated(rleHeader({1, 64}) + "\xff\x00")));
    timer.restart();
    EXPECT_FALSE(decodeDicomImage(*DicomDataset::parse(rleBomb)));
    EXPECT_FALSE(dicomToPng(rleBomb));

    // a native frame over the bound, with as many bytes as it claims only in its header
    const QByteArray nativeBomb =
        file("1.2.840.10008.1.2.1",
             imageSet(65535, 65535, "MONOCHROME2", 16, {},
                      RawWriter().header(0x7FE0, 0x0010, "OW", 0xFFFFFFFE).raw("abcd").bytes()));
    EXPECT_FALSE(dicomToPng(nativeBomb));

    // a JPEG whose frame header claims 60000 × 60000 inside an object that claims a small frame
    QImage small(8, 8, QImage::Format_Grayscale8);
    small.fill(128);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(small.save(&b, "JPEG"));
    }
    const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(0xEA);
    jpeg[sof + 6] = char(0x60);
    jpeg[sof + 7] = char(0xEA);
    jpeg[sof + 8] = char(0x60);
    const QByteArray jpegBomb = file("1.2.840.10008.1.2.4.50", imageSet(8, 8, "MONOCHROME2", 8, {}, encapsulated(jpeg)));
    EXPECT_FALSE(dicomToPng(jpegBomb));
    const QByteArray declaredBomb =
        file("1.2.840.10008.1.2.4.50", imageSet(65535, 65535, "MONOCHROME2", 16, {}, encapsulated(jpeg)));
    EXPECT_FALSE(dicomToPng(declaredBomb));

    // 40 nested sequences of undefined length: the walk stops, what came before stays
    RawWriter nest;
    nest.element(0x0008, 0x0060, "CS", "PX");
    for (int i = 0; i < 40; ++i)
        nest.header(0x0008, 0x1115, "SQ", 0xFFFFFFFF).header(0xFFFE, 0xE000, "", 0xFFFFFFFF);
    for (int i = 0; i < 40; ++i)
        nest.header(0xFFFE, 0xE00D, "", 0).header(0xFFFE, 0xE0DD, "", 0);
    nest.element(0x0010, 0x0010, "PN", "After");
    const auto nested = DicomDataset::parse(file("1.2.840.10008.1.2.1", nest.bytes()));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->string(dicom_tag::kModality), QStringLiteral("PX"));
    EXPECT_EQ(nested->element(0x00081115), nullptr);
    EXPECT_EQ(nested->element(dicom_tag::kPatientName), nullptr);
    EXPECT_LT(timer.elapsed(), 20000);

    // 20 levels are within the depth bound and are stepped over
    RawWriter shallow;
    for (int i = 0; i < 20; ++i)
        shallow.header(0x0008, 0x1115, "SQ", 0xFFFFFFFF).header(0xFFFE, 0xE000, "", 0xFFFFFFFF);
    for (int i = 0; i < 20; ++i)
        shallow.header(0xFFFE, 0xE00D, "", 0).header(0xFFFE, 0xE0DD, "", 0);
    shallow.element(0x0010, 0x0010, "PN", "After");
    const auto stepped = DicomDataset::parse(file("1.2.840.10008.1.2.1", shallow.bytes()));
    EXPECT_EQ(stepped->string(dicom_tag::kPatientName), QStringLiteral("After"));
}
