#include "data/documents/document_outside_fixture.h"
#include "data/documents/pdf_letterhead.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(ReportTablePdf, LaysColumnsOutForTheReadingDirection)
{
    ReportPdfTable t;
    t.headers = {"Patient", "0-30", "Total"};
    t.rows = {{"Sara", "$10", "$10"}};
    t.totals = QStringList{"Grand total", "$10", "$10"};
    t.textColumns = {0};
    t.numericColumns = {1, 2};
    EXPECT_EQ(ReportTablePdf::tableRows(t, false),
              (QList<QStringList>{{"Sara", "$10", "$10"}, {"Grand total", "$10", "$10"}}));
    EXPECT_EQ(ReportTablePdf::tableRows(t, true),
              (QList<QStringList>{{"$10", "$10", "Sara"}, {"$10", "$10", "Grand total"}}));
    EXPECT_EQ(ReportTablePdf::laidOutColumns({0}, 3, true), (QSet<int>{2}));
    EXPECT_EQ(ReportTablePdf::laidOutColumns({0, 1}, 3, false), (QSet<int>{0, 1}));
    using A = pdf::Align;
    EXPECT_EQ(ReportTablePdf::columnAlignments(t, false), (QList<A>{A::left, A::right, A::right}));
    EXPECT_EQ(ReportTablePdf::columnAlignments(t, true), (QList<A>{A::right, A::right, A::right}));
}

TEST(ReorderListPdf, ItemsToReorderAndSuggestions)
{
    const QList<InventoryItem> items = {{"1", "gloves", 2, 5, "box", std::nullopt},
                                        {"2", "Anesthetic", 5, 5, "vial", {}},
                                        {"3", "Bibs", 6, 5, "pack", {}},
                                        {"4", "Burs", 0, 0, "piece", {}},
                                        {"5", "Cotton", 0, 1, "roll", {}},
                                        {"6", "Floss", 12, 6, "box", {}}};
    const auto due = ReorderListPdf::itemsToReorder(items);
    QStringList names;
    for (const auto &i : due)
        names << i.name;
    EXPECT_EQ(names, (QStringList{"Anesthetic", "Cotton", "gloves"})) << "6/5 and level 0 left out, sorted by name";
    EXPECT_EQ(ReorderListPdf::suggestedOrder(items[1]), 5);
    EXPECT_EQ(ReorderListPdf::suggestedOrder(items[0]), 8);
    InventoryItem over{"7", "Over", 3, 1, "x", {}};
    EXPECT_EQ(ReorderListPdf::suggestedOrder(over), 1) << "never below 1";
    InventoryItem many{"8", "Many", 0, 1500, "x", {}};
    EXPECT_EQ(ReorderListPdf::rows({many}, false)[0], (QStringList{"Many", "0", "1,500", "3,000", "x"}));
    EXPECT_EQ(ReorderListPdf::rows({many}, true)[0][3], QStringLiteral("۳٬۰۰۰"));
}

TEST(DaySheetPdf, RowsAndHeaders)
{
    DaySheetBoard board;
    board.date = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    board.appointments = {{QDateTime(QDate(2025, 3, 7), QTime(9, 5)), "Sara", "12", std::nullopt, "arrived"},
                          {QDateTime(QDate(2025, 3, 7), QTime(17, 40)), "Ali", "2", QString("Dr Rezaei"), "x"}};
    const DaySheetPdf::StatusLabel label = [](const QString &s) { return s.toUpper(); };
    EXPECT_EQ(DaySheetPdf::rows(board, false, label),
              (QList<QStringList>{{"09:05", "Sara", "12", "", "ARRIVED"}, {"17:40", "Ali", "2", "Dr Rezaei", "X"}}));
    EXPECT_EQ(DaySheetPdf::rows(board, true, label)[0],
              (QStringList{"ARRIVED", "", QStringLiteral("۱۲"), "Sara", QStringLiteral("۰۹:۰۵")}));
    EXPECT_EQ(DaySheetPdf::columnHeaders({"a", "b"}, true), (QStringList{"b", "a"}));
    EXPECT_EQ(DaySheetPdf::columnHeaders({"a", "b"}, false), (QStringList{"a", "b"}));
}

TEST(DaySheetPdf, AnEmptyDayPrintsTheTitleDateAndEmptyTextOnly)
{
    DaySheetBoard board;
    board.date = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    const test::PdfProbe pdf(pdf::renderPdf(DaySheetPdf::buildDocument(
                                 PdfFonts::regular(), board, PdfFonts::bold(), "No appointments today.",
                                 {"Start Time", "Patient", "Operatory", "Provider", "Status"}, false, {}, "Day sheet")),
                             "day-sheet-empty");
    const QString page = pdf.foldedText(1);
    EXPECT_TRUE(page.contains("Day sheet"));
    EXPECT_TRUE(page.contains("Friday, March 7, 2025"));
    EXPECT_TRUE(page.contains("No appointments today."));
    EXPECT_FALSE(page.contains("Start Time")) << "no table";
}

TEST(BookingPosterPdf, HoursLine)
{
    EXPECT_EQ(BookingPosterPdf::_hoursLine(" Working Hours ", " 9–18 "), "Working Hours: 9–18");
    EXPECT_EQ(BookingPosterPdf::_hoursLine("  ", "9–18"), "9–18");
    EXPECT_EQ(BookingPosterPdf::_hoursLine("", "9–18"), "9–18");
}

TEST(FormPdf, SignatureBlockCases)
{
    struct Case {
        const char *name;
        QString status;
        bool needsSignature;
        std::optional<QByteArray> signature;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"a draft without a signature", "draft", true, std::nullopt, {"Draft — not yet signed."}, {"Sara Ahmadi", "Signed as"}},
        {"a draft with a signature image",
         "draft",
         true,
         pngOf(QSize(120, 40), Qt::black),
         {"Sara Ahmadi", "Signed as: Parent", "Signed on: Mar 6, 2025"},
         {"Draft", "could not be loaded"}},
        {"completed, required, image missing",
         "completed",
         true,
         std::nullopt,
         {"Signature on file, but it could not be loaded for this copy", "Sara Ahmadi"},
         {"Draft"}},
        {"completed, not required, no image",
         "completed",
         false,
         std::nullopt,
         {"Sara Ahmadi"},
         {"could not be loaded", "Draft"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutsideWorld w;
        const auto signature = c.signature;
        FormPdf form(w.letterhead, w.exporter,
                     [signature](FormSubmission) -> QCoro::Task<std::optional<QByteArray>> { co_return signature; });
        FormSubmission s;
        s.titleEn = "Consent";
        s.status = c.status;
        s.requiresSignature = c.needsSignature;
        s.signerName = QStringLiteral(" Sara Ahmadi ");
        s.signerRelation = FormSignerRelation::parent;
        s.signedAt = QDateTime(QDate(2025, 3, 6), QTime(10, 0));
        s.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
        s.notes = QStringLiteral("  Checked by front desk ");
        const test::PdfProbe pdf(OutsideWorld::bytesOf(test::run(form.generate(s, false, {}, {}, {}))),
                                 QStringLiteral("form-signature-%1").arg(&c - cases));
        const QString page = pdf.foldedText(1);
        EXPECT_TRUE(page.trimmed().startsWith("Consent")) << "no clinic name and no logo: the title comes first";
        EXPECT_TRUE(page.contains("Date: Mar 6, 2025")) << "the signing date";
        EXPECT_TRUE(page.contains("Clinic note"));
        for (const QString &t : c.present)
            EXPECT_TRUE(page.contains(t)) << t.toStdString() << "\n" << page.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(page.contains(t)) << t.toStdString();
        EXPECT_EQ(pdf.imageCount(), c.signature ? 1 : 0);
    }
}

TEST(FormPdf, MoneyTextInPersianIsALeftToRightRun)
{
    OutsideWorld w;
    EXPECT_EQ(pdfMoney(w.config, false, 1200), "$1,200");
    EXPECT_EQ(pdfMoney(w.config, true, 1200), kLre + QStringLiteral("$۱٬۲۰۰") + kPdf);
    ClinicSettings row(QStringLiteral("clinic-1"));
    row.clinicName = QStringLiteral("Pelusan Dental");
    row.currencySymbol = QStringLiteral("تومان");
    w.config.apply(row);
    EXPECT_EQ(pdfMoney(w.config, true, 1200), QStringLiteral("۱٬۲۰۰ تومان"));
}

} // namespace
} // namespace orvik
