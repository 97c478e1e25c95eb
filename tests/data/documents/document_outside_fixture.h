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
    // ligatures folded ("ﬁ"); Persian without blanks, as poppler spaces it its own way
    const QString folded = test::foldPdfText(all), compact = test::compactPdfText(all);
    for (const QString &t : c.texts) {
        if (c.fa)
            EXPECT_TRUE(compact.contains(test::compactPdfText(t))) << t.toStdString() << "\n" << compact.toStdString();
        else
            EXPECT_TRUE(folded.contains(t)) << t.toStdString() << "\n" << folded.toStdString();
    }
}

} // namespace orvik
