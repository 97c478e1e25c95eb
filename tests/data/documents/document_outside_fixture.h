#pragma once

// The outside checks every document passes in both languages: A4 pages, the page total of "Page N of M",
// only the two embedded document faces, the texts a reader sees, the letterhead on page 1; and a fixture
// world with the documents of the front desk, the lists and the radiographs.

#include "data/documents/booking_poster_pdf.h"
#include "data/documents/claim_pdf.h"
#include "data/documents/clinical_documents_fixture.h"
#include "data/documents/day_sheet_pdf.h"
#include "data/documents/form_pdf.h"
#include "data/documents/insurance_statement_pdf.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/documents/prescription_pdf_fixture.h"
#include "data/documents/radiograph_pdf.h"
#include "data/documents/reorder_list_pdf.h"
#include "data/documents/report_table_pdf.h"
#include "data/documents/statement_pdf.h"
#include "core/utils/digits.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_stored_text.h"

#include <functional>

namespace orvik {

struct OutsideWorld : DocumentsWorld {
    StatementPdf statement{letterhead, exporter, clock};
    PaymentReceiptPdf receipt{letterhead, exporter};
    ClaimPdf claim{letterhead, exporter};
    InsuranceStatementPdf insurance{letterhead, exporter};
    ReorderListPdf reorder{letterhead, exporter, clock};
    RadiographPdf radiographs{clinical, exporter};
    RxSourcesScript rxScript;
    PrescriptionPdf prescriptions{clinical, exporter, rxScript.sources(), clock};
    FormPdf form{letterhead, exporter,
                 [](FormSubmission) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }};

    // The exported file's bytes.
    static QByteArray bytesOf(const QString &file)
    {
        QFile written(file);
        if (!written.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "no file at " << file.toStdString();
        return written.readAll();
    }
};

struct OutsideCase {
    QString name;
    bool fa = false;
    std::function<QByteArray(OutsideWorld &, bool fa)> make;
    QStringList texts; // as a reader sees them; Persian compared in poppler's form
    bool landscape = false;
    bool letterhead = true;
    bool onePage = false;
};

inline void PrintTo(const OutsideCase &c, std::ostream *os)
{
    *os << c.name.toStdString();
}

// All pages' text.
inline QString allText(const test::PdfProbe &pdf)
{
    QString all;
    for (int p = 1; p <= pdf.pages(); ++p)
        all += pdf.text(p);
    return all;
}

inline void expectReadsBack(const OutsideCase &c, const test::PdfProbe &pdf)
{
    const QSizeF size = pdf.pageSize();
    EXPECT_NEAR(size.width(), c.landscape ? 842 : 595, 1);
    EXPECT_NEAR(size.height(), c.landscape ? 595 : 842, 1);
    QStringList faces;
    for (const auto &f : pdf.fonts()) {
        faces << f[0];
        EXPECT_EQ(f[1], "CID TrueType") << f[0].toStdString();
        EXPECT_EQ(f[3], "yes") << f[0].toStdString();
        EXPECT_EQ(f[5], "yes") << f[0].toStdString();
    }
    faces.removeDuplicates();
    faces.sort();
    EXPECT_EQ(faces, (QStringList{"Vazirmatn-Bold", "Vazirmatn-Regular"}));

    const int pages = pdf.pages();
    if (c.onePage) {
        EXPECT_EQ(pages, 1);
    }
    const QString all = allText(pdf);
    static const QRegularExpression pageLine(QStringLiteral(
        "(?:Page (\\d+) of (\\d+))|(?:صفحه\\s*([\\x{06F0}-\\x{06F9}]+)\\s*از\\s*([\\x{06F0}-\\x{06F9}]+))"));
    for (auto it = pageLine.globalMatch(test::foldPdfText(all)); it.hasNext();) {
        const auto m = it.next();
        const QString total = m.captured(2).isEmpty() ? latinDigits(m.captured(4)) : m.captured(2);
        EXPECT_EQ(total.toInt(), pages) << m.captured(0).toStdString();
    }
    if (c.letterhead) {
        EXPECT_TRUE(pdf.text(1).contains("Pelusan Dental")) << "the letterhead's clinic name on page 1";
    }
    // the texts whole, in logical order, with their non-joiners, as a reader copies them; in a Persian line
    // poppler places the blanks and neutral punctuation next to a number or a Latin run its own way, so such a
    // text is compared by its letters and digits in order
    const QString reader = test::readerText(all), letters = test::lettersOf(all);
    static const QRegularExpression plainWords(QStringLiteral("^[\\x{0600}-\\x{06EF}\\x{06FA}-\\x{06FF} \\x{200C}]+$"));
    for (const QString &t : c.texts) {
        if (!c.fa || plainWords.match(t).hasMatch()) {
            EXPECT_TRUE(reader.contains(t)) << t.toStdString() << "\n" << reader.toStdString();
        } else {
            EXPECT_TRUE(letters.contains(test::lettersOf(t))) << t.toStdString() << "\n" << reader.toStdString();
        }
    }
    // a second reader, which takes the text in drawing order, gives the Persian texts the same
    if (const auto mupdf = pdf.mupdfText(); mupdf && c.fa) {
        for (const QString &t : c.texts) {
            if (plainWords.match(t).hasMatch()) {
                EXPECT_TRUE(mupdf->contains(t)) << "mutool: " << t.toStdString() << "\n" << mupdf->toStdString();
            }
        }
    }
    // every glyph of every embedded subset maps back to a text
    if (const auto unmapped = pdf.unmappedGlyphs()) {
        EXPECT_EQ(unmapped->size(), 0) << "fonts with unmapped glyphs: " << unmapped->keys().join(", ").toStdString();
        for (auto it = unmapped->begin(); it != unmapped->end(); ++it)
            for (int g : it.value()) // NOLINT
                ADD_FAILURE() << it.key().toStdString() << " glyph " << g << " has no ToUnicode entry";
    }
}

} // namespace orvik
