#include "core/imaging/image_inspection.h"

#include "core/imaging/image_codec.h"

#include <QImageReader>
#include <QRegularExpression>

namespace orvik {

namespace {

// Reads of a TIFF structure, every one bounded by the bytes given.
class TiffView {
public:
    explicit TiffView(const QByteArray &bytes) : b_(bytes)
    {
        if (b_.size() < 8)
            return;
        if (b_.startsWith("II"))
            little_ = true;
        else if (b_.startsWith("MM"))
            little_ = false;
        else
            return;
        valid_ = u16(2) == 42;
    }
    bool valid() const { return valid_; }
    std::optional<quint32> firstIfd() const { return u32(4); }

    // The ASCII value of a tag in the directory at the offset.
    std::optional<QString> ascii(quint32 ifd, quint16 tag) const
    {
        const auto entry = find(ifd, tag);
        if (!entry || u16(*entry + 2) != 2)
            return std::nullopt;
        const auto count = u32(*entry + 4);
        if (!count)
            return std::nullopt;
        qint64 at = *entry + 8;
        if (*count > 4) {
            const auto offset = u32(*entry + 8);
            if (!offset)
                return std::nullopt;
            at = *offset;
        }
        if (at < 0 || at + qint64(*count) > b_.size())
            return std::nullopt;
        QByteArray raw = b_.mid(at, *count);
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        return QString::fromLatin1(raw);
    }
    std::optional<quint32> pointer(quint32 ifd, quint16 tag) const
    {
        const auto entry = find(ifd, tag);
        if (!entry)
            return std::nullopt;
        const quint16 type = u16(*entry + 2).value_or(0);
        if (type == 4 || type == 13)
            return u32(*entry + 8);
        if (type == 3) {
            const auto v = u16(*entry + 8);
            return v ? std::optional<quint32>(*v) : std::nullopt;
        }
        return std::nullopt;
    }

private:
    std::optional<qint64> find(quint32 ifd, quint16 tag) const
    {
        const auto count = u16(ifd);
        if (!count)
            return std::nullopt;
        for (int i = 0; i < *count; ++i) {
            const qint64 entry = qint64(ifd) + 2 + qint64(i) * 12;
            if (entry + 12 > b_.size())
                return std::nullopt;
            if (u16(entry) == tag)
                return entry;
        }
        return std::nullopt;
    }
    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > b_.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(b_.constData() + at);
        return little_ ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > b_.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(b_.constData() + at);
        return little_ ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                       : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    }

    const QByteArray &b_;
    bool little_ = true;
    bool valid_ = false;
};

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

std::optional<QString> exifDateText(const QByteArray &tiff)
{
    const TiffView view(tiff);
    if (!view.valid())
        return std::nullopt;
    const auto ifd0 = view.firstIfd();
    if (!ifd0)
        return std::nullopt;
    if (const auto exif = view.pointer(*ifd0, 34665)) {
        if (auto t = nonEmpty(view.ascii(*exif, 36867)))
            return t;
        if (auto t = nonEmpty(view.ascii(*exif, 36868)))
            return t;
    }
    return nonEmpty(view.ascii(*ifd0, 306));
}

QByteArray jpegExifBlock(const QByteArray &jpeg)
{
    const auto *p = reinterpret_cast<const uchar *>(jpeg.constData());
    const qint64 n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return {};
    qint64 at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF)
            return {};
        const uchar marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // image data starts: no APP1 after it
            return {};
        const qint64 length = qint64(p[at + 2]) << 8 | p[at + 3];
        if (length < 2 || at + 2 + length > n)
            return {};
        if (marker == 0xE1 && length >= 8 && jpeg.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return jpeg.mid(at + 10, length - 8);
        at += 2 + length;
    }
    return {};
}

std::optional<QDateTime> parseExifDate(const std::optional<QString> &text, const QDateTime &now)
{
    if (!text)
        return std::nullopt;
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})[:-]([0-9]{2})[:-]([0-9]{2})[ T]([0-9]{2}):([0-9]{2}):([0-9]{2})"));
    const auto m = pattern.match(text->trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // QDate refuses the 31st of a short month rather than rolling it over.
    if (!date.isValid() || !time.isValid() || year <= 1989)
        return std::nullopt;
    const QDateTime at(date, time, Qt::LocalTime);
    if (!at.isValid() || at > now.addSecs(24 * 3600))
        return std::nullopt;
    return at;
}

ImageInspection inspectImageBytes(const QByteArray &bytes, const QDateTime &now)
{
    ImageInspection result;
    if (bytes.isEmpty())
        return result;
    if (bytes.size() >= 12 && bytes.mid(4, 4) == "ftyp") {
        static const QList<QByteArray> heicBrands{"heic", "heix", "hevc", "hevx", "heim",
                                                  "heis", "hevm", "hevs", "mif1", "msf1"};
        if (heicBrands.contains(bytes.mid(8, 4)))
            result.verdict = ImageVerdict::heic;
        return result;
    }
    BoundedImageReader bounded(bytes);
    if (!bounded.withinBounds())
        return result;
    QImageReader &reader = bounded.reader();
    const QByteArray format = reader.format().toLower();
    QString extension;
    if (format == "jpeg" || format == "jpg")
        extension = QStringLiteral("jpg");
    else if (format == "png")
        extension = QStringLiteral("png");
    else if (format == "bmp" || format == "dib")
        extension = QStringLiteral("bmp");
    else if (format == "tiff" || format == "tif")
        extension = QStringLiteral("tif");
    else if (format == "gif")
        extension = QStringLiteral("gif");
    else if (format == "webp")
        extension = QStringLiteral("webp");
    else
        return result;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return result;
    result.verdict = ImageVerdict::ok;
    result.extension = extension;
    if (extension == QLatin1String("jpg"))
        result.takenAt = parseExifDate(exifDateText(jpegExifBlock(bytes)), now);
    else if (extension == QLatin1String("tif"))
        result.takenAt = parseExifDate(exifDateText(bytes), now);
    return result;
}

} // namespace orvik
