#include "core/imaging/dicom/dicom_dataset.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace orvik {

namespace {

constexpr quint32 kUndefinedLength = 0xFFFFFFFF;
constexpr int kMaxDepth = 32;

// The 34 codes valid in explicit VR; the first 13 carry a 32-bit length after two reserved bytes.
constexpr const char *kLongVrs[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
constexpr const char *kShortVrs[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO",
                                     "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US"};

bool inList(const char *const *list, size_t count, const uchar *vr)
{
    for (size_t i = 0; i < count; ++i)
        if (list[i][0] == char(vr[0]) && list[i][1] == char(vr[1]))
            return true;
    return false;
}

bool isLongVr(const uchar *vr)
{
    return inList(kLongVrs, std::size(kLongVrs), vr);
}
bool isValidVr(const uchar *vr)
{
    return isLongVr(vr) || inList(kShortVrs, std::size(kShortVrs), vr);
}

QString impliedVr(DicomTag tag)
{
    switch (tag) {
    case 0x00020010: return QStringLiteral("UI");
    case 0x00080060:
    case 0x00280004: return QStringLiteral("CS");
    case 0x00181164:
    case 0x00280030:
    case 0x00281050:
    case 0x00281051: return QStringLiteral("DS");
    case 0x00280008: return QStringLiteral("IS");
    case 0x00280002:
    case 0x00280006:
    case 0x00280010:
    case 0x00280011:
    case 0x00280100:
    case 0x00280101:
    case 0x00280102:
    case 0x00280103:
    case 0x00281101:
    case 0x00281102:
    case 0x00281103: return QStringLiteral("US");
    case 0x00281201:
    case 0x00281202:
    case 0x00281203:
    case 0x7FE00010: return QStringLiteral("OW");
    default: return {};
    }
}

// One walk over one buffer: the byte order and VR mode are fixed for the whole data set.
class Walker {
public:
    Walker(QByteArrayView buffer, bool big, bool explicitVr)
        : p_(reinterpret_cast<const uchar *>(buffer.data())), n_(buffer.size()), big_(big), explicit_(explicitVr)
    {
    }

    // Position where the walk stopped, or none for a failure of a nested level.
    std::optional<qsizetype> readElements(qsizetype pos, std::map<DicomTag, DicomElement> *table, int depth,
                                          bool metaOnly) const
    {
        while (n_ - pos >= 8) {
            const quint16 group = u16(pos);
            const quint16 elem = u16(pos + 2);
            if (metaOnly && group != 0x0002)
                return pos;
            const DicomTag tag = (DicomTag(group) << 16) | elem;

            if (group == 0xFFFE) {
                const quint32 len = u32(pos + 4);
                if (elem == 0xE00D) {
                    if (depth == 0) {
                        pos += 8;
                        continue;
                    }
                    return pos + 8;
                }
                if (elem == 0xE0DD) {
                    pos += 8;
                    continue;
                }
                if (elem == 0xE000) {
                    if (len == kUndefinedLength) {
                        if (depth + 1 > kMaxDepth)
                            return endOf(pos, depth);
                        const auto end = readElements(pos + 8, nullptr, depth + 1, false);
                        if (!end)
                            return endOf(pos, depth);
                        pos = *end;
                        continue;
                    }
                    if (qsizetype(len) > n_ - pos - 8)
                        return endOf(pos, depth);
                    pos += 8 + qsizetype(len);
                    continue;
                }
                return endOf(pos, depth);
            }

            QString vr;
            quint32 len = 0;
            qsizetype header = 8;
            if (explicit_) {
                const uchar *code = p_ + pos + 4;
                if (!isValidVr(code))
                    return endOf(pos, depth);
                vr = QString::fromLatin1(reinterpret_cast<const char *>(code), 2);
                if (isLongVr(code)) {
                    if (n_ - pos < 12)
                        return endOf(pos, depth);
                    len = u32(pos + 8);
                    header = 12;
                } else {
                    len = u16(pos + 6);
                }
            } else {
                len = u32(pos + 4);
                vr = impliedVr(tag);
                if (vr.isEmpty())
                    vr = len == kUndefinedLength ? QStringLiteral("SQ") : QStringLiteral("UN");
            }

            const qsizetype valueStart = pos + header;
            if (len == kUndefinedLength) {
                if (tag == dicom_tag::kPixelData) {
                    auto [fragments, next] = readFragments(valueStart);
                    if (depth == 0 && fragments && table)
                        (*table)[tag] = DicomElement{vr, {}, std::move(fragments), endian()};
                    pos = next;
                    continue;
                }
                if (depth > kMaxDepth - 1)
                    return std::nullopt;
                const auto end = skipSequence(valueStart, depth + 1);
                if (!end)
                    return endOf(pos, depth);
                if (depth == 0 && table)
                    (*table)[tag] = DicomElement{QStringLiteral("SQ"), {}, std::nullopt, endian()};
                pos = *end;
                continue;
            }

            if (qsizetype(len) <= n_ - valueStart) {
                if (depth == 0 && table)
                    (*table)[tag] = DicomElement{vr, view(valueStart, len), std::nullopt, endian()};
                pos = valueStart + qsizetype(len);
                continue;
            }
            // Runs past the end: truncated native pixel data keeps what is there.
            if (depth == 0 && table && tag == dicom_tag::kPixelData)
                (*table)[tag] = DicomElement{vr, view(valueStart, n_ - valueStart), std::nullopt, endian()};
            return endOf(pos, depth);
        }
        return endOf(pos, depth);
    }

private:
    std::optional<qsizetype> endOf(qsizetype pos, int depth) const
    {
        if (depth == 0)
            return pos;
        return std::nullopt;
    }

    std::optional<qsizetype> skipSequence(qsizetype pos, int depth) const
    {
        while (n_ - pos >= 8) {
            const quint16 group = u16(pos);
            const quint16 elem = u16(pos + 2);
            const quint32 len = u32(pos + 4);
            if (group == 0xFFFE && elem == 0xE0DD)
                return pos + 8;
            if (group != 0xFFFE || elem != 0xE000)
                return std::nullopt;
            if (len == kUndefinedLength) {
                const auto end = readElements(pos + 8, nullptr, depth, false);
                if (!end)
                    return std::nullopt;
                pos = *end;
            } else {
                if (qsizetype(len) > n_ - pos - 8)
                    return std::nullopt;
                pos += 8 + qsizetype(len);
            }
        }
        return std::nullopt;
    }

    std::pair<std::optional<std::vector<QByteArrayView>>, qsizetype> readFragments(qsizetype pos) const
    {
        std::vector<QByteArrayView> list;
        bool offsetTableSeen = false;
        while (n_ - pos >= 8) {
            const quint16 group = u16(pos);
            const quint16 elem = u16(pos + 2);
            const quint32 len = u32(pos + 4);
            if (group == 0xFFFE && elem == 0xE0DD)
                return {std::move(list), pos + 8};
            if (group != 0xFFFE || elem != 0xE000 || len == kUndefinedLength || qsizetype(len) > n_ - pos - 8)
                break;
            if (offsetTableSeen)
                list.push_back(view(pos + 8, len));
            offsetTableSeen = true;
            pos += 8 + qsizetype(len);
        }
        if (list.empty())
            return {std::nullopt, n_};
        return {std::move(list), n_};
    }

    quint16 u16(qsizetype at) const
    {
        return big_ ? quint16((p_[at] << 8) | p_[at + 1]) : quint16(p_[at] | (p_[at + 1] << 8));
    }
    quint32 u32(qsizetype at) const
    {
        if (big_)
            return (quint32(p_[at]) << 24) | (quint32(p_[at + 1]) << 16) | (quint32(p_[at + 2]) << 8) | p_[at + 3];
        return quint32(p_[at]) | (quint32(p_[at + 1]) << 8) | (quint32(p_[at + 2]) << 16) | (quint32(p_[at + 3]) << 24);
    }
    QByteArrayView view(qsizetype at, qsizetype len) const
    {
        return QByteArrayView(reinterpret_cast<const char *>(p_ + at), len);
    }
    DicomEndian endian() const { return big_ ? DicomEndian::big : DicomEndian::little; }

    const uchar *p_;
    qsizetype n_;
    bool big_;
    bool explicit_;
};

quint16 leU16(const char *p)
{
    return quint16(uchar(p[0]) | (uchar(p[1]) << 8));
}

} // namespace

QByteArrayView dicomTrimTrailing(QByteArrayView value)
{
    qsizetype n = value.size();
    while (n > 0 && (value[n - 1] == '\0' || value[n - 1] == ' '))
        --n;
    return value.first(n);
}

std::optional<qint64> dicomRoundedInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::round(value);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(r);
}

namespace {

// Inflates the whole stream into `out` when given, else only counts; none when broken or past `limit`.
std::optional<qsizetype> inflatePass(QByteArrayView input, qsizetype limit, char *out)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, -15) != Z_OK)
        return std::nullopt;
    constexpr qsizetype kScratch = 1 << 20;
    std::unique_ptr<char[]> scratch(out ? nullptr : new char[kScratch]);
    constexpr qsizetype kStep = 1 << 30; // zlib counts in 32-bit units
    qsizetype offered = 0;
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && offered < input.size()) {
            const qsizetype take = std::min(input.size() - offered, kStep);
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data() + offered));
            zs.avail_in = uInt(take);
            offered += take;
        }
        qsizetype room;
        if (out) {
            room = std::min(limit - produced, kStep);
            zs.next_out = reinterpret_cast<Bytef *>(out + produced);
        } else {
            room = kScratch;
            zs.next_out = reinterpret_cast<Bytef *>(scratch.get());
        }
        if (room <= 0 || produced > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        zs.avail_out = uInt(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += room - qsizetype(zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && offered == input.size())
            break; // the input ended before the stream did
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            break;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > limit)
        return std::nullopt;
    return produced;
}

} // namespace

std::optional<QByteArray> inflateRawDeflate(QByteArrayView input, qsizetype limit)
{
    // Counting first keeps a bomb from ever being allocated; the second pass fills a buffer of exact size.
    const auto size = inflatePass(input, limit, nullptr);
    if (!size)
        return std::nullopt;
    // one spare byte so the end of the stream never meets a full buffer
    QByteArray out(*size + 1, Qt::Uninitialized);
    const auto filled = inflatePass(input, *size + 1, out.data());
    if (!filled || *filled != *size)
        return std::nullopt;
    out.truncate(*size);
    return out;
}

std::optional<DicomDataset> DicomDataset::parse(const QByteArray &bytes)
{
    DicomDataset ds;
    ds.buffer_ = bytes;
    const QByteArray &buf = ds.buffer_;
    qsizetype start = 0;
    if (buf.size() >= 132 && QByteArrayView(buf).sliced(128, 4) == QByteArrayView("DICM")) {
        start = 132;
    } else if (buf.size() >= 8 && (leU16(buf.constData()) == 0x0002 || leU16(buf.constData()) == 0x0008)) {
        start = 0;
    } else {
        return std::nullopt;
    }

    if (buf.size() - start >= 2 && leU16(buf.constData() + start) == 0x0002) {
        const Walker meta(QByteArrayView(buf), false, true);
        start = meta.readElements(start, &ds.elements, 0, true).value_or(start);
    }

    QString syntax = ds.string(dicom_tag::kTransferSyntaxUid).value_or(QString());
    if (syntax.isEmpty()) {
        const bool vrBytes =
            buf.size() - start >= 6 && isValidVr(reinterpret_cast<const uchar *>(buf.constData() + start + 4));
        syntax = vrBytes ? dicom_uid::kExplicitLittle : dicom_uid::kImplicitLittle;
    }
    ds.transferSyntax = syntax;

    if (syntax == dicom_uid::kDeflatedExplicitLittle) {
        auto inflated = inflateRawDeflate(QByteArrayView(buf).sliced(start), kMaxInflatedBytes);
        if (!inflated)
            return std::nullopt;
        ds.inflated_ = std::move(*inflated);
        const Walker walker(QByteArrayView(ds.inflated_), false, true);
        walker.readElements(0, &ds.elements, 0, false);
        return ds;
    }
    const bool big = syntax == dicom_uid::kExplicitBig;
    const bool explicitVr = syntax != dicom_uid::kImplicitLittle;
    const Walker walker(QByteArrayView(buf), big, explicitVr);
    walker.readElements(start, &ds.elements, 0, false);
    return ds;
}

const DicomElement *DicomDataset::element(DicomTag tag) const
{
    const auto it = elements.find(tag);
    return it == elements.end() ? nullptr : &it->second;
}

std::optional<QByteArrayView> DicomDataset::bytes(DicomTag tag) const
{
    const DicomElement *e = element(tag);
    if (!e)
        return std::nullopt;
    return e->value;
}

std::optional<QString> DicomDataset::string(DicomTag tag) const
{
    const DicomElement *e = element(tag);
    if (!e)
        return std::nullopt;
    const QString text = QString::fromLatin1(dicomTrimTrailing(e->value)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<qint64> DicomDataset::integer(DicomTag tag) const
{
    const DicomElement *e = element(tag);
    if (!e)
        return std::nullopt;
    const QByteArrayView v = e->value;
    const auto *p = reinterpret_cast<const uchar *>(v.data());
    const bool big = e->endian == DicomEndian::big;
    auto word = [&](qsizetype at) { return big ? quint16((p[at] << 8) | p[at + 1]) : quint16(p[at] | (p[at + 1] << 8)); };
    auto dword = [&](qsizetype at) {
        return big
            ? (quint32(p[at]) << 24) | (quint32(p[at + 1]) << 16) | (quint32(p[at + 2]) << 8) | p[at + 3]
            : quint32(p[at]) | (quint32(p[at + 1]) << 8) | (quint32(p[at + 2]) << 16) | (quint32(p[at + 3]) << 24);
    };
    const QString &vr = e->vr;
    if (vr == u"US")
        return v.size() >= 2 ? std::optional<qint64>(word(0)) : std::nullopt;
    if (vr == u"SS")
        return v.size() >= 2 ? std::optional<qint64>(qint16(word(0))) : std::nullopt;
    if (vr == u"UL")
        return v.size() >= 4 ? std::optional<qint64>(dword(0)) : std::nullopt;
    if (vr == u"SL")
        return v.size() >= 4 ? std::optional<qint64>(qint32(dword(0))) : std::nullopt;
    if (vr == u"FL") {
        if (v.size() < 4)
            return std::nullopt;
        const quint32 bits = dword(0);
        float f;
        std::memcpy(&f, &bits, 4);
        return dicomRoundedInteger(f);
    }
    if (vr == u"FD") {
        if (v.size() < 8)
            return std::nullopt;
        const quint64 bits = big ? (quint64(dword(0)) << 32) | dword(4) : (quint64(dword(4)) << 32) | dword(0);
        double d;
        std::memcpy(&d, &bits, 8);
        return dicomRoundedInteger(d);
    }
    if (vr == u"UN" || vr == u"OB" || vr == u"OW") {
        if (v.size() == 2)
            return word(0);
        if (v.size() == 4)
            return dword(0);
        return std::nullopt;
    }
    const auto text = string(tag);
    if (!text)
        return std::nullopt;
    const QString first = text->section(QLatin1Char('\\'), 0, 0).trimmed();
    bool ok = false;
    const qint64 whole = first.toLongLong(&ok);
    if (ok)
        return whole;
    const double d = first.toDouble(&ok);
    if (ok)
        return dicomRoundedInteger(d);
    return std::nullopt;
}

std::optional<quint16> DicomDataset::uint16At(DicomTag tag, int index) const
{
    const DicomElement *e = element(tag);
    if (!e || index < 0 || e->value.size() < 2 * (qsizetype(index) + 1))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(e->value.data()) + 2 * qsizetype(index);
    return e->endian == DicomEndian::big ? quint16((p[0] << 8) | p[1]) : quint16(p[0] | (p[1] << 8));
}

} // namespace orvik
