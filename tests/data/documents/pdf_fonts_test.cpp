#include "data/documents/pdf/pdf_fonts.h"
#include "support/test_env.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>

namespace orvik {
namespace {

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xFFFF));
}

// A small TrueType file: head, maxp, a format 4 cmap of the given characters, loca and glyf. Each glyph is
// `sizes[g]` bytes of 0xAB (0 for an empty glyph).
QByteArray craftFont(const std::map<quint16, quint16> &cmap, const std::vector<int> &sizes, bool longLoca = true)
{
    QByteArray glyf;
    std::vector<quint32> offsets;
    for (int size : sizes) {
        offsets.push_back(quint32(glyf.size()));
        glyf.append(QByteArray(size, char(0xAB)));
    }
    offsets.push_back(quint32(glyf.size()));
    QByteArray loca;
    for (quint32 o : offsets)
        longLoca ? put32(loca, o) : put16(loca, quint16(o / 2));

    QByteArray head(54, '\0');
    head[50] = 0;
    head[51] = longLoca ? 1 : 0;
    QByteArray maxp;
    put32(maxp, 0x00005000);
    put16(maxp, quint16(sizes.size()));

    QByteArray sub;
    const quint16 segments = quint16(cmap.size() + 1);
    put16(sub, 4);
    put16(sub, quint16(16 + 8 * segments));
    put16(sub, 0);
    put16(sub, segments * 2);
    put16(sub, 0);
    put16(sub, 0);
    put16(sub, 0);
    for (const auto &[cp, g] : cmap)
        put16(sub, cp);
    put16(sub, 0xFFFF);
    put16(sub, 0);
    for (const auto &[cp, g] : cmap)
        put16(sub, cp);
    put16(sub, 0xFFFF);
    for (const auto &[cp, g] : cmap)
        put16(sub, quint16(g - cp));
    put16(sub, 1);
    for (size_t i = 0; i < cmap.size() + 1; ++i)
        put16(sub, 0);
    QByteArray cmapTable;
    put16(cmapTable, 0);
    put16(cmapTable, 1);
    put16(cmapTable, 3);
    put16(cmapTable, 1);
    put32(cmapTable, 12);
    cmapTable.append(sub);

    const std::vector<std::pair<const char *, QByteArray>> tables = {
        {"cmap", cmapTable}, {"glyf", glyf}, {"head", head}, {"loca", loca}, {"maxp", maxp}};
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, quint16(tables.size()));
    put16(font, 0);
    put16(font, 0);
    put16(font, 0);
    quint32 offset = 12 + 16 * quint32(tables.size());
    QByteArray data;
    for (const auto &[tag, bytes] : tables) {
        font.append(tag, 4);
        put32(font, 0);
        put32(font, offset + quint32(data.size()));
        put32(font, quint32(bytes.size()));
        data.append(bytes);
        while (data.size() % 4)
            data.append('\0');
    }
    font.append(data);
    return font;
}

qint64 glyfOffset(const QByteArray &font)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i)
        if (font.mid(12 + 16 * i, 4) == "glyf")
            return qFromBigEndian<quint32>(font.constData() + 12 + 16 * i + 8);
    return -1;
}

TEST(BlankControlGlyphs, CraftedFonts)
{
    // glyphs: 0 .notdef (20), 1 "A" (20), 2 the non-joiner (20), 3 an empty joiner, 4 (16), 5 the last (20)
    const std::vector<int> sizes = {20, 20, 20, 0, 16, 20};
    struct Case {
        const char *name;
        std::map<quint16, quint16> cmap;
        bool longLoca;
        std::vector<int> zeroedGlyphs;
    } cases[] = {
        {"no control characters mapped", {{0x41, 1}}, true, {}},
        {"a drawn non-joiner is blanked", {{0x41, 1}, {0x200C, 2}}, true, {2}},
        {"short offsets too", {{0x41, 1}, {0x200C, 2}}, false, {2}},
        {"an empty joiner is left as it is", {{0x41, 1}, {0x200D, 3}}, true, {}},
        {"the last glyph is never patched", {{0x41, 1}, {0x200B, 5}}, true, {}},
        {"all three", {{0x200B, 1}, {0x200C, 2}, {0x200D, 4}}, true, {1, 2, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray input = craftFont(c.cmap, sizes, c.longLoca);
        const QByteArray before = input;
        const QByteArray output = blankControlGlyphs(input);
        EXPECT_EQ(input, before) << "the input is not changed";
        ASSERT_EQ(output.size(), input.size());
        QByteArray expected = input;
        const qint64 glyf = glyfOffset(input);
        for (int g : c.zeroedGlyphs) {
            qint64 at = glyf;
            for (int i = 0; i < g; ++i)
                at += sizes[size_t(i)];
            for (int i = 0; i < 12; ++i)
                expected[at + i] = '\0';
        }
        EXPECT_EQ(output, expected);
    }
}

TEST(BlankControlGlyphs, BytesThatAreNoFontComeBackUnchanged)
{
    for (const QByteArray &junk : {QByteArray(), QByteArray("not a font"), QByteArray(40, char(0xFF))})
        EXPECT_EQ(blankControlGlyphs(junk), junk);
    QByteArray truncated = craftFont({{0x200C, 2}}, {20, 20, 20, 20});
    truncated.truncate(60);
    EXPECT_EQ(blankControlGlyphs(truncated), truncated);
}

TEST(BlankControlGlyphs, ShippedFacesAlreadyDrawNothingForTheControls)
{
    for (const char *face : {":/assets/fonts/Vazirmatn-Regular.ttf", ":/assets/fonts/Vazirmatn-Bold.ttf"}) {
        (void)PdfFonts::_load(QString::fromLatin1(face)); // makes the resources known
        QFile file(QString::fromLatin1(face));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << face;
        const QByteArray shipped = file.readAll();
        ASSERT_GT(shipped.size(), 60000) << face;
        EXPECT_EQ(blankControlGlyphs(shipped), shipped) << face;
    }
    EXPECT_FALSE(PdfFonts::regular().isEmpty());
    EXPECT_EQ(PdfFonts::theme().family, PdfFonts::regular());
}

} // namespace
} // namespace orvik
