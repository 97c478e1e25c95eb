#include "data/documents/pdf/pdf_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QMutex>

#include <optional>

static void initDocumentFonts()
{
    Q_INIT_RESOURCE(document_fonts);
}

namespace orvik {

namespace {

class FontReader {
public:
    explicit FontReader(const QByteArray &bytes) : d_(bytes) { }

    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > d_.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(d_.constData() + at);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    }
    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > d_.size())
            return std::nullopt;
        const auto *p = reinterpret_cast<const uchar *>(d_.constData() + at);
        return quint16((p[0] << 8) | p[1]);
    }

    struct Table {
        qint64 offset = 0;
        qint64 length = 0;
    };
    std::optional<Table> table(const char tag[4]) const
    {
        const auto count = u16(4);
        if (!count)
            return std::nullopt;
        for (int i = 0; i < *count; ++i) {
            const qint64 entry = 12 + 16 * i;
            if (entry + 16 > d_.size())
                return std::nullopt;
            if (memcmp(d_.constData() + entry, tag, 4) != 0)
                continue;
            const auto off = u32(entry + 8), len = u32(entry + 12);
            if (!off || !len)
                return std::nullopt;
            return Table{qint64(*off), qint64(*len)};
        }
        return std::nullopt;
    }

    // The glyph of a character through the Windows Unicode subtables (format 12 preferred, else format 4).
    std::optional<quint32> glyphOf(quint32 codePoint) const
    {
        const auto cmap = table("cmap");
        if (!cmap)
            return std::nullopt;
        const auto count = u16(cmap->offset + 2);
        if (!count)
            return std::nullopt;
        std::optional<qint64> format4, format12;
        for (int i = 0; i < *count; ++i) {
            const qint64 rec = cmap->offset + 4 + 8 * i;
            const auto platform = u16(rec), encoding = u16(rec + 2);
            const auto off = u32(rec + 4);
            if (!platform || !encoding || !off)
                return std::nullopt;
            const qint64 sub = cmap->offset + *off;
            const auto format = u16(sub);
            if (!format)
                continue;
            const bool unicode = *platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10));
            if (!unicode)
                continue;
            if (*format == 12 && !format12)
                format12 = sub;
            else if (*format == 4 && !format4)
                format4 = sub;
        }
        if (format12)
            return lookup12(*format12, codePoint);
        if (format4)
            return lookup4(*format4, codePoint);
        return std::nullopt;
    }

private:
    std::optional<quint32> lookup12(qint64 sub, quint32 cp) const
    {
        const auto groups = u32(sub + 12);
        if (!groups)
            return std::nullopt;
        for (quint32 i = 0; i < *groups; ++i) {
            const qint64 g = sub + 16 + 12 * qint64(i);
            const auto start = u32(g), end = u32(g + 4), glyph = u32(g + 8);
            if (!start || !end || !glyph)
                return std::nullopt;
            if (cp >= *start && cp <= *end)
                return *glyph + (cp - *start);
        }
        return std::nullopt;
    }

    std::optional<quint32> lookup4(qint64 sub, quint32 cp) const
    {
        if (cp > 0xFFFF)
            return std::nullopt;
        const auto segX2 = u16(sub + 6);
        if (!segX2)
            return std::nullopt;
        const qint64 ends = sub + 14, starts = ends + *segX2 + 2, deltas = starts + *segX2, ranges = deltas + *segX2;
        for (int i = 0; i < *segX2 / 2; ++i) {
            const auto end = u16(ends + 2 * i), start = u16(starts + 2 * i);
            const auto delta = u16(deltas + 2 * i), range = u16(ranges + 2 * i);
            if (!end || !start || !delta || !range)
                return std::nullopt;
            if (cp > *end)
                continue;
            if (cp < *start)
                return std::nullopt;
            quint32 glyph;
            if (*range == 0) {
                glyph = (cp + *delta) & 0xFFFF;
            } else {
                const auto at = u16(ranges + 2 * i + *range + 2 * (cp - *start));
                if (!at)
                    return std::nullopt;
                glyph = *at == 0 ? 0 : (*at + *delta) & 0xFFFF;
            }
            return glyph == 0 ? std::nullopt : std::optional<quint32>(glyph);
        }
        return std::nullopt;
    }

    const QByteArray &d_;
};

QString registerFace(const QString &asset, QString &slot)
{
    static QMutex lock;
    QMutexLocker guard(&lock);
    if (!slot.isEmpty())
        return slot;
    const QByteArray bytes = PdfFonts::_load(asset);
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw pdf::PdfLayoutError(QStringLiteral("The document font %1 cannot be registered").arg(asset));
    slot = families.front();
    return slot;
}

} // namespace

QByteArray blankControlGlyphs(const QByteArray &font)
{
    QByteArray copy = font;
    const FontReader in(font);
    const auto glyf = in.table("glyf"), loca = in.table("loca"), head = in.table("head"), maxp = in.table("maxp");
    if (!glyf || !loca || !head || !maxp)
        return copy;
    const auto locFormat = in.u16(head->offset + 50);
    const auto glyphCount = in.u16(maxp->offset + 4);
    if (!locFormat || !glyphCount)
        return copy;
    const bool longOffsets = *locFormat == 1;
    auto offsetOf = [&](quint32 g) -> std::optional<qint64> {
        if (longOffsets) {
            const auto v = in.u32(loca->offset + 4 * qint64(g));
            return v ? std::optional<qint64>(*v) : std::nullopt;
        }
        const auto v = in.u16(loca->offset + 2 * qint64(g));
        return v ? std::optional<qint64>(qint64(*v) * 2) : std::nullopt;
    };
    for (const quint32 cp : {0x200Bu, 0x200Cu, 0x200Du}) {
        const auto g = in.glyphOf(cp);
        if (!g || *g + 1 >= *glyphCount)
            continue;
        const auto start = offsetOf(*g), next = offsetOf(*g + 1);
        if (!start || !next || *start >= glyf->length)
            continue;
        // An empty glyph stays as it is: moving its entry to the end of glyf would make the offsets descend.
        if (*start == *next)
            continue;
        const qint64 at = glyf->offset + *start;
        if (*start + 12 > glyf->length || at + 12 > copy.size())
            continue;
        std::fill(copy.begin() + at, copy.begin() + at + 12, '\0');
    }
    return copy;
}

QByteArray PdfFonts::_load(const QString &asset)
{
    initDocumentFonts();
    QFile file(asset);
    if (!file.open(QIODevice::ReadOnly))
        throw pdf::PdfLayoutError(QStringLiteral("The document font %1 cannot be read").arg(asset));
    return blankControlGlyphs(file.readAll());
}

QString PdfFonts::regular()
{
    static QString slot;
    return registerFace(QStringLiteral(":/assets/fonts/Vazirmatn-Regular.ttf"), slot);
}

QString PdfFonts::bold()
{
    static QString slot;
    return registerFace(QStringLiteral(":/assets/fonts/Vazirmatn-Bold.ttf"), slot);
}

pdf::Theme PdfFonts::theme()
{
    pdf::Theme theme;
    theme.family = regular();
    bold();
    return theme;
}

pdf::Theme PdfFonts::plainTheme()
{
    return theme();
}

} // namespace orvik
