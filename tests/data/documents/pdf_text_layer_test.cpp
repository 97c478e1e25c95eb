#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf/pdf_text_layer.h"
#include "data/documents/pdf_probe_fixture.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace pdf;

// Lines as the documents print them: joined forms, ligatures (lam-alef, heh with hamza, "fi"), non-joiners,
// embedded left-to-right runs between direction marks.
struct PrintedLine {
    QString text;
    bool rtl;
};
const PrintedLine kLines[] = {
    {QStringLiteral("رسید پرداخت"), true},
    {QStringLiteral("تاریخ پزشک این کامپوزیت تلفن پوسیدگی"), true},
    {QStringLiteral("حساسیت\u200Cها روزی دو بار مصرف می\u200Cشود"), true},
    {QStringLiteral("سهم بیمه با بیمه\u200Cگر تسویه\u200Cحساب می\u200Cشود"), true},
    {QStringLiteral("نام کالا شمارهٔ رسید اطلاعات لازم"), true},
    {QStringLiteral("کد \u202AAB-12\u202C ثبت شد"), true},
    {QStringLiteral("Composite filling for the office"), false},
};

// One PDF of the lines, drawn by QTextLayout itself or through the engine's run by run drawing.
QByteArray linesPdf(bool engine)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TextLayer layer;
    {
        TextLayer::Recording recording(layer);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font(PdfFonts::regular());
        font.setPointSizeF(14);
        font.setStyleStrategy(QFont::NoFontMerging);
        font.setHintingPreference(QFont::PreferNoHinting);
        double y = 60;
        for (const PrintedLine &line : kLines) {
            QTextLayout layout(line.text, font, &writer);
            QTextOption option;
            option.setTextDirection(line.rtl ? Qt::RightToLeft : Qt::LeftToRight);
            layout.setTextOption(option);
            layout.setCacheEnabled(true);
            layout.beginLayout();
            QTextLine l = layout.createLine();
            l.setLineWidth(450);
            layout.endLayout();
            if (engine)
                drawTextLayout(painter, layout, QPointF(60, y));
            else
                layout.draw(&painter, QPointF(60, y));
            y += 40;
        }
    }
    if (!engine)
        return bytes;
    const TextLayerResult complete = completeTextLayer(bytes, layer.glyphs());
    EXPECT_TRUE(complete.failure.isEmpty()) << complete.failure.toStdString();
    return complete.bytes;
}

QImage pageOf(const QByteArray &bytes, const QString &name)
{
    const test::PdfProbe pdf(bytes, name);
    return pdf.pageImage(1, 80).convertToFormat(QImage::Format_RGB32);
}

TEST(PdfTextLayer, TheLinesLookAsQtDrawsThemAndReadBackAsTheirText)
{
    const QImage qt = pageOf(linesPdf(false), QStringLiteral("text-layer-qt"));
    const QByteArray bytes = linesPdf(true);
    const QImage engine = pageOf(bytes, QStringLiteral("text-layer-engine"));
    ASSERT_EQ(qt.size(), engine.size());
    int differing = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            differing += qt.pixel(x, y) != engine.pixel(x, y);
    EXPECT_LE(differing, 8) << "the same glyphs at the same places";

    const test::PdfProbe pdf(bytes, QStringLiteral("text-layer-engine"));
    const QString text = test::readerText(pdf.text(1));
    const QString layout = test::readerText(pdf.layoutText());
    const std::optional<QString> mupdf = pdf.mupdfText();
    for (const PrintedLine &line : kLines) {
        QString expected = line.text;
        expected.remove(QChar(0x202A)).remove(QChar(0x202C)); // the marks only steer the direction
        SCOPED_TRACE(expected.toStdString());
        if (expected.contains(QLatin1String("AB-12"))) {
            // poppler places an embedded Latin run in a Persian line with blanks of its own
            EXPECT_TRUE(test::lettersOf(text).contains(test::lettersOf(expected))) << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        EXPECT_TRUE(layout.contains(expected)) << layout.toStdString();
        if (mupdf) {
            EXPECT_TRUE(mupdf->contains(expected)) << mupdf->toStdString();
        }
    }
    if (const auto unmapped = pdf.unmappedGlyphs()) {
        EXPECT_TRUE(unmapped->isEmpty());
    }
}

TEST(PdfTextLayer, AFileThatDoesNotMatchTheRecordKeepsItsBytes)
{
    const QByteArray bytes = linesPdf(false); // drawn by Qt: the record below is not its glyphs
    struct Case {
        const char *name;
        QByteArray pdf;
        std::vector<DrawnGlyph> drawn;
    };
    const Case cases[] = {
        {"no glyph recorded", bytes, {}},
        {"one glyph recorded", bytes, {{5, QStringLiteral("x")}}},
        {"not a PDF", QByteArray("plain text, no objects"), {{5, QStringLiteral("x")}}},
        {"a cut file", bytes.left(bytes.size() / 2), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayerResult result = completeTextLayer(c.pdf, c.drawn);
        EXPECT_EQ(result.bytes, c.pdf);
        EXPECT_FALSE(result.failure.isEmpty());
    }
}

TEST(PdfTextLayer, ADocumentWithoutTextIsWrittenAsItIs)
{
    Document d;
    d.theme = PdfFonts::theme();
    d.title = QStringLiteral("rule only");
    Section s;
    s.content.push_back(rule(2, Qt::black));
    d.sections.push_back(std::move(s));
    const test::PdfProbe pdf(renderPdf(d), QStringLiteral("text-layer-no-text"));
    EXPECT_EQ(pdf.pages(), 1);
    EXPECT_TRUE(pdf.fonts().isEmpty());
}

} // namespace
} // namespace orvik
