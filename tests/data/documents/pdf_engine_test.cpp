#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_probe_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace pdf;

Document oneSection(Elements content, bool rtl = false, RunningBlock footer = {}, RunningBlock header = {})
{
    Document d;
    d.theme = PdfFonts::theme();
    d.title = QStringLiteral("engine");
    Section s;
    s.rtl = rtl;
    s.content = std::move(content);
    s.footer = std::move(footer);
    s.header = std::move(header);
    d.sections.push_back(std::move(s));
    return d;
}

ElementPtr cell(const QString &t)
{
    return text(t);
}

TEST(PdfEngine, TableRepeatsItsHeaderOnEveryPageAndSplitsNoRow)
{
    TableSpec spec;
    spec.headerBackground = QColor(0xEE, 0xEE, 0xEE);
    spec.header = {{{cell("Code")}, {cell("Item")}}};
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'));
        // two lines in one cell: a split row would leave them on different pages
        spec.rows.push_back({{cell(code)}, {cell(QStringLiteral("upper-%1\nlower-%1").arg(code))}});
    }
    const test::PdfProbe pdf(renderPdf(oneSection({text("Before the table"), table(spec)})), "engine-table");

    ASSERT_EQ(pdf.pages(), 3);
    const auto words = pdf.words();
    for (int page = 1; page <= 3; ++page) {
        double headerTop = 1e9, firstRowTop = 1e9;
        for (const auto &w : words) {
            if (w.page != page)
                continue;
            if (w.text == QLatin1String("Item"))
                headerTop = std::min(headerTop, w.box.top());
            if (w.text.startsWith(QLatin1String("upper-")))
                firstRowTop = std::min(firstRowTop, w.box.top());
        }
        EXPECT_LT(headerTop, firstRowTop) << "no header above the rows of page " << page;
    }
    for (int i = 1; i <= 40; ++i) {
        const QString code = QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'));
        const auto upper = pdf.find("upper-" + code), lower = pdf.find("lower-" + code);
        ASSERT_EQ(upper.size(), 1) << code.toStdString();
        ASSERT_EQ(lower.size(), 1) << code.toStdString();
        EXPECT_EQ(upper[0].page, lower[0].page) << code.toStdString() << " is split";
    }
    EXPECT_EQ(pdf.find("Item").size(), 3);
}

TEST(PdfEngine, KeptBlockThatDoesNotFitMovesWholeToTheNextPage)
{
    const double contentHeight = kA4Height - 2 * 56.69;
    BoxStyle framed;
    framed.border = 1;
    framed.padding = QMarginsF(4, 4, 4, 4);
    const ElementPtr block = keep(box(column({text("kept-first"), vspace(60), text("kept-last")}), framed), "panel");
    const test::PdfProbe pdf(renderPdf(oneSection({text("opening"), vspace(contentHeight - 80), block})), "engine-keep");

    ASSERT_EQ(pdf.pages(), 2);
    const auto first = pdf.find("kept-first"), last = pdf.find("kept-last");
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(first[0].page, 2);
    EXPECT_EQ(last[0].page, 2);
    EXPECT_LT(first[0].box.top(), 56.69 + 20) << "the block opens page 2";
}

TEST(PdfEngine, PageTotalIsRightWhenTheFooterChangesThePageCount)
{
    // the footer grows once the document has more than one page, which pushes content onto a third page
    const RunningBlock footer = [](int page, int total) {
        return column({vspace(total > 1 ? 300 : 0), text(QStringLiteral("Page %1 of %2").arg(page).arg(total))});
    };
    Elements lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(text(QStringLiteral("line %1").arg(i)));
    const test::PdfProbe pdf(renderPdf(oneSection(lines, false, footer)), "engine-total");

    ASSERT_EQ(pdf.pages(), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pdf.text(page).contains(QStringLiteral("Page %1 of 3").arg(page))) << pdf.text(page).toStdString();
}

TEST(PdfEngine, BlockTallerThanAPageFailsNamingIt)
{
    BoxStyle tall;
    tall.height = 900;
    const Document d = oneSection({text("x"), keep(box(text("inside"), tall), "signature panel")});
    QElapsedTimer timer;
    timer.start();
    try {
        (void)renderPdf(d);
        FAIL() << "a page-taller block was laid out";
    } catch (const PdfLayoutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("signature panel"))) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(PdfEngine, RowsMirrorInARightToLeftPageAndTablesDoNot)
{
    struct Case {
        bool rtl;
        bool logoAtRight;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        BoxStyle logo;
        logo.width = 40;
        logo.border = 1;
        TableSpec spec;
        spec.rows = {{{cell("leftcell")}, {cell("rightcell")}}};
        const Document d =
            oneSection({row({box(text("LOGO"), logo), hspace(10), expanded(text("NAME"))}), table(spec)}, c.rtl);
        const test::PdfProbe pdf(renderPdf(d), c.rtl ? "engine-mirror-rtl" : "engine-mirror-ltr");
        const auto logoWord = pdf.find("LOGO"), name = pdf.find("NAME");
        ASSERT_EQ(logoWord.size(), 1);
        ASSERT_EQ(name.size(), 1);
        EXPECT_EQ(logoWord[0].box.left() > name[0].box.left(), c.logoAtRight) << "rtl " << c.rtl;
        const auto left = pdf.find("leftcell"), right = pdf.find("rightcell");
        ASSERT_EQ(left.size(), 1);
        ASSERT_EQ(right.size(), 1);
        EXPECT_LT(left[0].box.left(), right[0].box.left()) << "a table keeps its column order, rtl " << c.rtl;
    }
}

TEST(PdfEngine, PersianTextIsShapedAndEmbedsOnlyTheDocumentFaces)
{
    TextStyle bold;
    bold.bold = true;
    const RunningBlock footer = [](int page, int total) {
        return text(QStringLiteral("صفحه %1 از %2").arg(QChar(0x06F0 + page)).arg(QChar(0x06F0 + total)));
    };
    const Document d = oneSection({text(QStringLiteral("گزارش چارت دندان"), bold, Align::start),
                                   text(QStringLiteral("روزی دو بار مصرف می\u200Cشود")),
                                   text(QStringLiteral("کد \u202AAB-12\u202C ثبت شد"))},
                                  true, footer);
    const test::PdfProbe pdf(renderPdf(d), "engine-persian");

    const QSizeF size = pdf.pageSize();
    EXPECT_NEAR(size.width(), 595, 1);
    EXPECT_NEAR(size.height(), 842, 1);
    const auto fonts = pdf.fonts();
    ASSERT_FALSE(fonts.isEmpty());
    QStringList names;
    for (const auto &f : fonts) {
        names << f[0];
        EXPECT_EQ(f[1], QStringLiteral("CID TrueType")) << f[0].toStdString();
        EXPECT_EQ(f[3], QStringLiteral("yes")) << f[0].toStdString();
        EXPECT_EQ(f[5], QStringLiteral("yes")) << f[0].toStdString();
    }
    names.sort();
    names.removeDuplicates();
    EXPECT_EQ(names, (QStringList{"Vazirmatn-Bold", "Vazirmatn-Regular"}));

    const QString page = test::readerText(pdf.text(1));
    for (const QString &expected : {QStringLiteral("گزارش چارت دندان"), QStringLiteral("روزی دو بار مصرف می\u200Cشود"),
                                    QStringLiteral("ثبت شد"), QStringLiteral("AB-12")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << " in " << page.toStdString();
    EXPECT_TRUE(test::lettersOf(page).contains(test::lettersOf(QStringLiteral("صفحه ۱ از ۱"))));
}

} // namespace
} // namespace orvik

namespace orvik {
namespace {

// Run by hand: --gtest_also_run_disabled_tests --gtest_filter='PdfEngineBenchmark.*'
TEST(PdfEngineBenchmark, DISABLED_TwoThousandRowTableAgainstPlainPainterText)
{
    using namespace pdf;
    const int rows = 2000;
    TableSpec spec;
    spec.header = {{{text("Code")}, {text("Description")}, {text("Fee")}}};
    for (int i = 0; i < rows; ++i)
        spec.rows.push_back({{text(QString::number(i))},
                             {text(QStringLiteral("Composite filling %1").arg(i))},
                             {text(QStringLiteral("%1.00").arg(100 + i))}});
    Document d;
    d.theme = PdfFonts::theme();
    d.title = QStringLiteral("benchmark");
    Section s;
    s.content.push_back(table(spec));
    s.footer = [](int page, int total) { return text(QStringLiteral("Page %1 of %2").arg(page).arg(total)); };
    d.sections.push_back(std::move(s));

    QElapsedTimer timer;
    timer.start();
    const QByteArray engine = renderPdf(d);
    const qint64 engineMs = timer.elapsed();

    timer.restart();
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QFont font(PdfFonts::regular());
        font.setPointSizeF(12);
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        double y = 60;
        for (int i = 0; i < rows; ++i) {
            if (y > 780) {
                writer.newPage();
                y = 60;
            }
            painter.drawText(QPointF(60, y), QString::number(i));
            painter.drawText(QPointF(120, y), QStringLiteral("Composite filling %1").arg(i));
            painter.drawText(QPointF(400, y), QStringLiteral("%1.00").arg(100 + i));
            y += 18;
        }
    }
    const qint64 plainMs = std::max<qint64>(1, timer.elapsed());
    std::printf("engine: %lld ms, %d pages, %lld bytes; plain QPainter text: %lld ms; ratio %.1f\n",
                static_cast<long long>(engineMs), pageCountOf(d), static_cast<long long>(engine.size()),
                static_cast<long long>(plainMs), double(engineMs) / double(plainMs));
}

} // namespace
} // namespace orvik
