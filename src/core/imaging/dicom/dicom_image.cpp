#include "core/imaging/dicom/dicom_image.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <list>
#include <memory>

namespace orvik {

namespace {

const QString kMono1 = QStringLiteral("MONOCHROME1");
const QString kMono2 = QStringLiteral("MONOCHROME2");
const QString kPalette = QStringLiteral("PALETTE COLOR");

struct Meta {
    int rows = 0;
    int columns = 0;
    int samplesPerPixel = 1;
    QString photometric;
    qint64 frames = 1;
    int bitsAllocated = 16;
    int bitsStored = 16;
    int highBit = 15;
    bool isSigned = false;
    bool planar = false;
    int bytesPerSample = 2;

    bool isMonochrome() const { return photometric == kMono1 || photometric == kMono2; }
    qint64 pixels() const { return qint64(rows) * columns; }
    qint64 frameBytes() const { return pixels() * samplesPerPixel * bytesPerSample; }
};

bool isJpegFamily(const QString &ts)
{
    return ts == u"1.2.840.10008.1.2.4.50" || ts == u"1.2.840.10008.1.2.4.51" || ts == u"1.2.840.10008.1.2.4.57"
        || ts == u"1.2.840.10008.1.2.4.70";
}

std::optional<Meta> readMeta(const DicomDataset &ds, const DicomElement &pixels)
{
    const auto rows = ds.integer(dicom_tag::kRows);
    const auto columns = ds.integer(dicom_tag::kColumns);
    if (!rows || !columns || *rows <= 0 || *columns <= 0 || *rows > 65535 || *columns > 65535)
        return std::nullopt;
    Meta m;
    m.rows = int(*rows);
    m.columns = int(*columns);
    const qint64 spp = ds.integer(dicom_tag::kSamplesPerPixel).value_or(1);
    if (spp != 1 && spp != 3)
        return std::nullopt;
    m.samplesPerPixel = int(spp);
    m.photometric =
        ds.string(dicom_tag::kPhotometric).value_or(m.samplesPerPixel == 3 ? QStringLiteral("RGB") : kMono2).toUpper();
    m.frames = std::max<qint64>(1, ds.integer(dicom_tag::kNumberOfFrames).value_or(1));
    const auto bits = ds.integer(dicom_tag::kBitsAllocated);
    qint64 allocated;
    if (bits)
        allocated = *bits;
    else
        allocated = !pixels.fragments && pixels.value.size() == m.pixels() * m.samplesPerPixel ? 8 : 16;
    if (allocated != 8 && allocated != 16)
        return std::nullopt;
    m.bitsAllocated = int(allocated);
    m.bitsStored = int(std::clamp<qint64>(ds.integer(dicom_tag::kBitsStored).value_or(allocated), 1, allocated));
    const qint64 high = ds.integer(dicom_tag::kHighBit).value_or(m.bitsStored - 1);
    m.highBit = int(std::clamp<qint64>(high, -1, 64));
    m.isSigned = ds.integer(dicom_tag::kPixelRepresentation).value_or(0) == 1;
    m.planar = ds.integer(dicom_tag::kPlanarConfiguration).value_or(0) == 1;
    m.bytesPerSample = m.bitsAllocated / 8;
    if (m.frameBytes() > kMaxDicomFrameBytes)
        return std::nullopt;
    return m;
}

quint8 monochrome8(const Meta &m, quint32 raw)
{
    const quint32 mask = (1u << m.bitsStored) - 1;
    quint32 v = raw & mask;
    if (m.isSigned)
        v ^= 1u << (m.bitsStored - 1);
    return quint8(m.photometric == kMono1 ? mask - v : v);
}

quint16 monochrome16(const Meta &m, quint32 word)
{
    const int shift = m.highBit - (m.bitsStored - 1);
    if (shift > 0)
        word = shift >= 32 ? 0 : word >> shift;
    const quint32 mask = (1u << m.bitsStored) - 1;
    quint32 v = word & mask;
    if (m.isSigned)
        v ^= 1u << (m.bitsStored - 1);
    return quint16(m.photometric == kMono1 ? mask - v : v);
}

quint8 clampByte(double v)
{
    const double r = std::round(v);
    return quint8(r < 0 ? 0 : r > 255 ? 255 : r);
}

// Interleaved 8-bit samples as RGB, or none for a colour model other than RGB and YBR_FULL.
std::optional<DicomImage> colour(const Meta &m, QByteArray samples)
{
    DicomImage img{m.columns, m.rows, {}, {}, {}};
    if (m.photometric == u"YBR_FULL") {
        auto *p = reinterpret_cast<uchar *>(samples.data());
        for (qint64 i = 0; i < m.pixels(); ++i, p += 3) {
            const double y = p[0];
            const double cb = p[1] - 128.0;
            const double cr = p[2] - 128.0;
            p[0] = clampByte(y + 1.402 * cr);
            p[1] = clampByte(y - 0.344136 * cb - 0.714136 * cr);
            p[2] = clampByte(y + 1.772 * cb);
        }
    } else if (m.photometric != u"RGB") {
        return std::nullopt;
    }
    img.rgb = std::move(samples);
    return img;
}

struct Lut {
    qint64 firstMapped = 0;
    QByteArray table;
};

std::optional<Lut> lutOf(const DicomDataset &ds, DicomTag descriptor, DicomTag dataTag)
{
    const DicomElement *data = ds.element(dataTag);
    const auto count = ds.uint16At(descriptor, 0);
    if (!data || data->value.isEmpty() || !count)
        return std::nullopt;
    const qsizetype entries = *count == 0 ? 65536 : *count;
    Lut lut;
    lut.firstMapped = ds.uint16At(descriptor, 1).value_or(0);
    const int bits = ds.uint16At(descriptor, 2).value_or(16);
    lut.table = QByteArray(entries, '\0');
    const auto *d = reinterpret_cast<const uchar *>(data->value.data());
    const qsizetype len = data->value.size();
    if (bits > 8) {
        const bool big = data->endian == DicomEndian::big;
        for (qsizetype k = 0; k < entries && 2 * k + 1 < len; ++k)
            lut.table[k] = char(big ? d[2 * k] : d[2 * k + 1]);
    } else {
        for (qsizetype k = 0; k < entries && k < len; ++k)
            lut.table[k] = char(d[k]);
    }
    return lut;
}

template <class IndexAt>
std::optional<DicomImage> fromPalette(const DicomDataset &ds, const Meta &m, IndexAt indexAt)
{
    const auto red = lutOf(ds, dicom_tag::kRedDescriptor, dicom_tag::kRedData);
    const auto green = lutOf(ds, dicom_tag::kGreenDescriptor, dicom_tag::kGreenData);
    const auto blue = lutOf(ds, dicom_tag::kBlueDescriptor, dicom_tag::kBlueData);
    if (!red || !green || !blue)
        return std::nullopt;
    QByteArray out(m.pixels() * 3, Qt::Uninitialized);
    auto map = [](const Lut &lut, qint64 index) {
        const qint64 k = std::clamp<qint64>(index - lut.firstMapped, 0, lut.table.size() - 1);
        return lut.table[k];
    };
    for (qint64 i = 0; i < m.pixels(); ++i) {
        const qint64 index = indexAt(i);
        out[3 * i] = map(*red, index);
        out[3 * i + 1] = map(*green, index);
        out[3 * i + 2] = map(*blue, index);
    }
    DicomImage img{m.columns, m.rows, {}, {}, {}};
    img.rgb = std::move(out);
    return img;
}

std::optional<DicomImage> fromNative(const DicomDataset &ds, const Meta &m, QByteArrayView frame, DicomEndian endian)
{
    const auto *p = reinterpret_cast<const uchar *>(frame.data());
    const bool big = endian == DicomEndian::big;
    auto word = [&](qint64 i) -> quint32 {
        return big ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
    };
    DicomImage img{m.columns, m.rows, {}, {}, {}};
    if (m.isMonochrome() && m.samplesPerPixel == 1) {
        if (m.bitsAllocated == 8) {
            QByteArray out(m.pixels(), Qt::Uninitialized);
            for (qint64 i = 0; i < m.pixels(); ++i)
                out[i] = char(monochrome8(m, p[i]));
            img.gray8 = std::move(out);
        } else {
            std::vector<quint16> out(size_t(m.pixels()));
            for (qint64 i = 0; i < m.pixels(); ++i)
                out[size_t(i)] = monochrome16(m, word(i));
            img.gray16 = std::move(out);
        }
        return img;
    }
    if (m.photometric == kPalette && m.samplesPerPixel == 1) {
        if (m.bitsAllocated == 8)
            return fromPalette(ds, m, [&](qint64 i) { return qint64(p[i]); });
        return fromPalette(ds, m, [&](qint64 i) { return qint64(word(i)); });
    }
    if (m.samplesPerPixel != 3 || m.bitsAllocated != 8)
        return std::nullopt;
    const qint64 n = m.pixels();
    QByteArray rgb(n * 3, Qt::Uninitialized);
    if (m.planar) {
        for (qint64 i = 0; i < n; ++i) {
            rgb[3 * i] = char(p[i]);
            rgb[3 * i + 1] = char(p[n + i]);
            rgb[3 * i + 2] = char(p[2 * n + i]);
        }
    } else {
        std::memcpy(rgb.data(), p, size_t(n * 3));
    }
    return colour(m, std::move(rgb));
}

std::optional<DicomImage> fromPlanes(const DicomDataset &ds, const Meta &m, const std::vector<QByteArray> &segments)
{
    const auto *s0 = reinterpret_cast<const uchar *>(segments[0].constData());
    const uchar *s1 = segments.size() > 1 ? reinterpret_cast<const uchar *>(segments[1].constData()) : nullptr;
    DicomImage img{m.columns, m.rows, {}, {}, {}};
    if (m.isMonochrome() && m.samplesPerPixel == 1) {
        if (m.bitsAllocated == 8) {
            QByteArray out(m.pixels(), Qt::Uninitialized);
            for (qint64 i = 0; i < m.pixels(); ++i)
                out[i] = char(monochrome8(m, s0[i]));
            img.gray8 = std::move(out);
        } else {
            std::vector<quint16> out(size_t(m.pixels()));
            for (qint64 i = 0; i < m.pixels(); ++i)
                out[size_t(i)] = monochrome16(m, (quint32(s0[i]) << 8) | s1[i]);
            img.gray16 = std::move(out);
        }
        return img;
    }
    if (m.photometric == kPalette && m.samplesPerPixel == 1) {
        if (m.bitsAllocated == 8)
            return fromPalette(ds, m, [&](qint64 i) { return qint64(s0[i]); });
        return fromPalette(ds, m, [&](qint64 i) { return qint64((s0[i] << 8) | s1[i]); });
    }
    if (m.samplesPerPixel != 3 || m.bitsAllocated != 8)
        return std::nullopt;
    QByteArray rgb(m.pixels() * 3, Qt::Uninitialized);
    for (qint64 i = 0; i < m.pixels(); ++i) {
        rgb[3 * i] = segments[0][i];
        rgb[3 * i + 1] = segments[1][i];
        rgb[3 * i + 2] = segments[2][i];
    }
    return colour(m, std::move(rgb));
}

std::optional<DicomImage> fromJpeg(const Meta &m, const QByteArray &stream)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAllocationLimit(int(kMaxDicomFrameBytes / (1024 * 1024)));
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > kMaxDicomFrameBytes)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::nullopt;
    DicomImage img{image.width(), image.height(), {}, {}, {}};
    const qint64 n = qint64(image.width()) * image.height();
    if (m.isMonochrome()) {
        const bool oneChannel =
            image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
        const QImage rgb = oneChannel ? image.convertToFormat(QImage::Format_Grayscale8)
                                      : image.convertToFormat(QImage::Format_RGB888);
        QByteArray out(n, Qt::Uninitialized);
        for (int y = 0; y < rgb.height(); ++y) {
            const uchar *line = rgb.constScanLine(y);
            for (int x = 0; x < rgb.width(); ++x) {
                int v;
                if (oneChannel) {
                    v = line[x];
                } else {
                    const uchar *px = line + 3 * x;
                    v = int(0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]);
                }
                v = std::clamp(v, 0, 255);
                out[qint64(y) * rgb.width() + x] = char(m.photometric == kMono1 ? 255 - v : v);
            }
        }
        img.gray8 = std::move(out);
        return img;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out(n * 3, Qt::Uninitialized);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(out.data() + qint64(y) * rgb.width() * 3, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    img.rgb = std::move(out);
    return img;
}

std::optional<DicomImage> decode(const DicomDataset &ds)
{
    const DicomElement *pixels = ds.element(dicom_tag::kPixelData);
    if (!pixels)
        return std::nullopt;
    const auto meta = readMeta(ds, *pixels);
    if (!meta)
        return std::nullopt;
    const Meta &m = *meta;
    if (!pixels->fragments) {
        if (isCompressedTransferSyntax(ds.transferSyntax))
            return std::nullopt;
        if (pixels->value.size() < m.frameBytes())
            return std::nullopt;
        return fromNative(ds, m, pixels->value.first(m.frameBytes()), pixels->endian);
    }
    const auto &fragments = *pixels->fragments;
    if (fragments.empty())
        return std::nullopt;
    if (ds.transferSyntax == dicom_uid::kRle) {
        const auto segments = decodeRleSegments(fragments[0], m.pixels());
        if (!segments || qint64(segments->size()) < qint64(m.samplesPerPixel) * m.bytesPerSample)
            return std::nullopt;
        return fromPlanes(ds, m, *segments);
    }
    if (isJpegFamily(ds.transferSyntax)) {
        QByteArray stream;
        if (m.frames < 2 || qint64(fragments.size()) < m.frames) {
            for (const auto &f : fragments)
                stream.append(f);
        } else {
            stream = fragments[0].toByteArray();
        }
        return fromJpeg(m, stream);
    }
    return std::nullopt;
}

} // namespace

bool isCompressedTransferSyntax(const QString &uid)
{
    static const QString set[] = {
        QStringLiteral("1.2.840.10008.1.2.5"),    QStringLiteral("1.2.840.10008.1.2.4.50"),
        QStringLiteral("1.2.840.10008.1.2.4.51"), QStringLiteral("1.2.840.10008.1.2.4.57"),
        QStringLiteral("1.2.840.10008.1.2.4.70"), QStringLiteral("1.2.840.10008.1.2.4.80"),
        QStringLiteral("1.2.840.10008.1.2.4.81"), QStringLiteral("1.2.840.10008.1.2.4.90"),
        QStringLiteral("1.2.840.10008.1.2.4.91"),
    };
    return std::find(std::begin(set), std::end(set), uid) != std::end(set);
}

std::optional<std::vector<QByteArray>> decodeRleSegments(QByteArrayView fragment, qint64 pixelCount)
{
    if (fragment.size() < 64 || pixelCount <= 0)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(fragment.data());
    auto le32 = [&](qsizetype at) {
        return quint32(p[at]) | (quint32(p[at + 1]) << 8) | (quint32(p[at + 2]) << 16) | (quint32(p[at + 3]) << 24);
    };
    const quint32 count = le32(0);
    if (count < 1 || count > 15)
        return std::nullopt;
    if (qint64(count) * pixelCount > kMaxDicomFrameBytes)
        return std::nullopt;
    std::vector<qsizetype> offsets;
    for (quint32 k = 0; k < count; ++k)
        offsets.push_back(qsizetype(le32(4 + 4 * qsizetype(k))));
    std::vector<QByteArray> planes;
    planes.reserve(count);
    for (quint32 k = 0; k < count; ++k) {
        const qsizetype start = offsets[k];
        const qsizetype end = k + 1 < count ? offsets[k + 1] : fragment.size();
        if (start < 64 || start > fragment.size() || end < start || end > fragment.size())
            return std::nullopt;
        QByteArray plane(pixelCount, '\0');
        qsizetype in = start;
        qsizetype out = 0;
        while (in < end && out < pixelCount) {
            const int n = p[in++];
            if (n <= 127) {
                const qsizetype take = std::min<qsizetype>(n + 1, end - in);
                const qsizetype room = std::min<qsizetype>(take, pixelCount - out);
                std::memcpy(plane.data() + out, p + in, size_t(room));
                in += take;
                out += room;
            } else if (n > 128) {
                if (in >= end)
                    break;
                const qsizetype room = std::min<qsizetype>(257 - n, pixelCount - out);
                std::memset(plane.data() + out, p[in++], size_t(room));
                out += room;
            }
        }
        planes.push_back(std::move(plane));
    }
    return planes;
}

std::optional<DicomImage> decodeDicomImage(const DicomDataset &dataset)
{
    try {
        return decode(dataset);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> dicomToPng(const QByteArray &bytes)
{
    const auto ds = DicomDataset::parse(bytes);
    if (!ds)
        return std::nullopt;
    const auto image = decodeDicomImage(*ds);
    if (!image)
        return std::nullopt;
    QByteArray png = image->toPng();
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

QByteArray DicomImage::toPng() const
{
    QImage image;
    if (gray16) {
        image = QImage(width, height, QImage::Format_Grayscale16);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), gray16->data() + qint64(y) * width, size_t(width) * 2);
    } else if (gray8) {
        image = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), gray8->constData() + qint64(y) * width, size_t(width));
    } else if (rgb) {
        image = QImage(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), rgb->constData() + qint64(y) * width * 3, size_t(width) * 3);
    }
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return out;
}

// ---- DicomDecoder ----

namespace {

struct DecoderCache {
    // most recently used first
    std::list<std::pair<QString, std::optional<QByteArray>>> entries;
};

DecoderCache &cache()
{
    static DecoderCache c;
    return c;
}

} // namespace

DicomDecoder::Parser DicomDecoder::defaultParser()
{
    return [](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> {
        auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
        QFuture<std::optional<QByteArray>> future = promise->future();
        // The job owns its own copy of the bytes and shares nothing else with the caller.
        QThreadPool::globalInstance()->start([promise, job = QByteArray(bytes.constData(), bytes.size())] {
            promise->start();
            std::optional<QByteArray> result;
            try {
                result = dicomToPng(job);
            } catch (...) {
                result.reset();
            }
            promise->addResult(result);
            promise->finish();
        });
        co_await future;
        co_return future.result();
    };
}

DicomDecoder::Parser &DicomDecoder::parser()
{
    static Parser p = defaultParser();
    return p;
}

void DicomDecoder::resetForTests()
{
    cache().entries.clear();
    parser() = defaultParser();
}

QCoro::Task<std::optional<QByteArray>> DicomDecoder::toPng(QString key, QByteArray bytes)
{
    auto &entries = cache().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == key) {
            entries.splice(entries.begin(), entries, it);
            co_return std::optional<QByteArray>(entries.front().second);
        }
    }
    std::optional<QByteArray> result;
    try {
        Parser convert = parser();
        auto task = convert(std::move(bytes));
        result = co_await std::move(task);
    } catch (...) {
        result.reset();
    }
    auto &after = cache().entries;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it->first == key) {
            after.erase(it);
            break;
        }
    }
    after.emplace_front(key, result);
    while (after.size() > size_t(kCacheCapacity))
        after.pop_back();
    co_return result;
}

} // namespace orvik
