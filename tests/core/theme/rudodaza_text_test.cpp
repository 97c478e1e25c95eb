#include "core/theme/app_fonts.h"
#include "core/theme/rudodaza_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

using namespace orvik;

namespace {

// The family names the shipped files declare.
const QString kFileFamily[][2] = {
    {AppFonts::kNewsreader, QStringLiteral("Newsreader")},
    {AppFonts::kSchibstedGrotesk, QStringLiteral("Schibsted Grotesk")},
    {AppFonts::kJetBrainsMono, QStringLiteral("JetBrains Mono")},
    {AppFonts::kVazirmatn, QStringLiteral("Vazirmatn")},
};

QString fileFamilyOf(const QString &designFamily)
{
    for (const auto &pair : kFileFamily)
        if (pair[0] == designFamily)
            return pair[1];
    return {};
}

} // namespace

TEST(RudodazaText, TheScaleInEnglishAndPersian)
{
    const RudodazaText en = RudodazaText::build(false);
    const RudodazaText fa = RudodazaText::build(true);
    struct Row {
        const char *style;
        const char *family;
        double size;
        int weight;
        bool italic;
    };
    const Row english[] = {
        {"wordmark", "SchibstedGrotesk", 16, 700, false},  {"display", "Newsreader", 34, 400, false},
        {"displayItalic", "Newsreader", 34, 400, true},    {"headlineItalic", "Newsreader", 28, 400, true},
        {"title", "Newsreader", 28, 500, false},           {"eyebrow", "JetBrainsMono", 10, 500, false},
        {"heading", "SchibstedGrotesk", 15, 700, false},   {"figure", "JetBrainsMono", 23, 600, false},
        {"figureLabel", "JetBrainsMono", 9.5, 500, false}, {"body", "SchibstedGrotesk", 13, 400, false},
        {"caption", "SchibstedGrotesk", 10.5, 400, false}, {"button", "SchibstedGrotesk", 13.5, 600, false},
        {"monoSmall", "JetBrainsMono", 9, 400, false},     {"brief", "SchibstedGrotesk", 11.5, 400, false},
    };
    for (const Row &row : english) {
        SCOPED_TRACE(row.style);
        for (const auto &s : RudodazaText::styles()) {
            if (std::string(s.name) != row.style)
                continue;
            const TextStyle &style = en.*s.member;
            EXPECT_EQ(style.family, QString::fromLatin1(row.family));
            EXPECT_DOUBLE_EQ(style.size, row.size);
            EXPECT_EQ(style.weight, row.weight);
            EXPECT_EQ(style.italic, row.italic);
            EXPECT_EQ(style.weightVariation, std::optional<int>(row.weight));
        }
    }
    EXPECT_TRUE(en.figure.tabular);
    EXPECT_EQ(en.figure.letterSpacing, std::optional<double>(-0.46));
    EXPECT_EQ(en.body.height, std::optional<double>(1.5));
    EXPECT_FALSE(en.label.height);

    // Persian: every style Vazirmatn, upright, no weight variation; sizes and weights kept
    for (const auto &s : RudodazaText::styles()) {
        SCOPED_TRACE(s.name);
        const TextStyle &style = fa.*s.member;
        EXPECT_EQ(style.family, AppFonts::kVazirmatn);
        EXPECT_FALSE(style.italic);
        EXPECT_FALSE(style.weightVariation);
        EXPECT_DOUBLE_EQ(style.size, (en.*s.member).size);
        EXPECT_EQ(style.weight, (en.*s.member).weight);
    }
    EXPECT_EQ(RudodazaText::styles().size(), 23u);
}

TEST(RudodazaText, AWeightOutsideTheFourBecomesRegularButKeepsItsVariation)
{
    const TextStyle latin = RudodazaText::role(false, AppFonts::kSchibstedGrotesk, 13, 550, {});
    EXPECT_EQ(latin.weight, 400);
    EXPECT_EQ(latin.weightVariation, std::optional<int>(550));
    const TextStyle persian = RudodazaText::role(true, AppFonts::kSchibstedGrotesk, 13, 550, {});
    EXPECT_EQ(persian.weight, 400);
    EXPECT_FALSE(persian.weightVariation);
}

TEST(RudodazaText, EachStyleResolvesToTheShippedFaceOfItsWeightAndSlant)
{
    ASSERT_TRUE(AppFonts::ensureRegistered());
    for (const bool persian : {false, true}) {
        const RudodazaText scale = RudodazaText::build(persian);
        for (const auto &s : RudodazaText::styles()) {
            SCOPED_TRACE(std::string(persian ? "fa " : "en ") + s.name);
            const TextStyle &style = scale.*s.member;
            const QFont font = style.font();
            const QFontInfo info(font);
            // the file's family, or the second name an engine gives a static weight ("Schibsted Grotesk SemiBold")
            EXPECT_TRUE(info.family().startsWith(fileFamilyOf(style.family))) << info.family().toStdString();
            EXPECT_EQ(info.italic(), style.italic);
            const QRawFont raw = QRawFont::fromFont(font);
            ASSERT_TRUE(raw.isValid());
            EXPECT_EQ(raw.weight(), style.weight) << raw.styleName().toStdString();
            EXPECT_EQ(raw.style() == QFont::StyleItalic, style.italic);
        }
    }
}

TEST(RudodazaText, SizesAreLogicalPixelsAndTheTextScaleRebuildsThem)
{
    const RudodazaText en = RudodazaText::build(false);
    EXPECT_DOUBLE_EQ(en.body.font().pointSizeF(), 9.75);
    EXPECT_EQ(QFontInfo(en.body.font()).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(en.display.font()).pixelSize(), 34);
    EXPECT_NEAR(en.body.font(1.3).pointSizeF() / 0.75, 16.9, 1e-9);
    EXPECT_EQ(en.body.lineHeight(), std::optional<double>(19.5));
    EXPECT_FALSE(en.button.lineHeight());
}

TEST(RudodazaText, LetterSpacingIsAbsoluteAndLeftOutOfArabicScript)
{
    const RudodazaText en = RudodazaText::build(false);
    const QFont latin = en.eyebrow.font(1.0, QStringLiteral("TODAY"));
    EXPECT_EQ(latin.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(latin.letterSpacing(), 1.4, 1.0 / 64); // Qt keeps it in 64ths of a pixel
    const RudodazaText fa = RudodazaText::build(true);
    EXPECT_DOUBLE_EQ(fa.figureLabel.font(1.0, QStringLiteral("بیماران امروز")).letterSpacing(), 0.0);
    EXPECT_NEAR(fa.figureLabel.font(1.0, QStringLiteral("1405")).letterSpacing(), 1.14, 1.0 / 64);
}

TEST(RudodazaText, FiguresOfTheMonospaceAreTabular)
{
    const QFontMetricsF metrics(RudodazaText::build(false).figure.font());
    const double one = metrics.horizontalAdvance(QStringLiteral("1111"));
    EXPECT_DOUBLE_EQ(one, metrics.horizontalAdvance(QStringLiteral("8080")));
    EXPECT_DOUBLE_EQ(one, metrics.horizontalAdvance(QStringLiteral("4729")));
}

TEST(AppFonts, EachFaceRegistersOnceAndIconNamesShapeToGlyphs)
{
    ASSERT_TRUE(AppFonts::ensureRegistered());
    const QStringList first = AppFonts::registerFace(QStringLiteral(":/orvik/fonts/Vazirmatn-Regular.ttf"));
    const QStringList again = AppFonts::registerFace(QStringLiteral(":/orvik/fonts/Vazirmatn-Regular.ttf"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.value(0), QStringLiteral("Vazirmatn"));
    EXPECT_TRUE(AppFonts::registerFace(QStringLiteral(":/orvik/fonts/none.ttf")).isEmpty());

    // the code points of the package's own table, not the original toolkit's bundle
    EXPECT_EQ(AppFonts::iconCodePoint(QStringLiteral("add")), std::optional<char32_t>(0xE145));
    EXPECT_EQ(AppFonts::iconCodePoint(QStringLiteral("inventory_2")), std::optional<char32_t>(0xE1A1));
    EXPECT_FALSE(AppFonts::iconCodePoint(QStringLiteral("no_such_icon")));
    // the font's own name ligature lands on the table's glyph
    QFont icons(AppFonts::iconFamily(AppFonts::IconStyle::regular));
    icons.setPixelSize(24);
    QTextLayout layout(QStringLiteral("add"), icons);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs.front().glyphIndexes().size(), 1);
    const QRawFont raw = QRawFont::fromFont(icons);
    const char32_t add = 0xE145;
    EXPECT_EQ(runs.front().glyphIndexes().front(), raw.glyphIndexesForString(QString::fromUcs4(&add, 1)).value(0));
}
