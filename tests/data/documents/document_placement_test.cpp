#include "data/documents/document_outside_fixture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QDateTime kNow = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2));

// The hit of `word` on the line of `anchor` (the first hit of the anchor).
test::PdfWord onLineOf(const test::PdfProbe &pdf, const QString &word, const test::PdfWord &anchor)
{
    test::PdfWord best;
    double gap = 1e9;
    for (const auto &w : pdf.find(word))
        if (w.page == anchor.page && qAbs(w.box.center().y() - anchor.box.center().y()) < gap) {
            gap = qAbs(w.box.center().y() - anchor.box.center().y());
            best = w;
        }
    EXPECT_LT(gap, 4) << word.toStdString() << " is not on the line of " << anchor.text.toStdString();
    return best;
}

// The hit of `word` in the first row under a header word.
test::PdfWord cellBelow(const test::PdfProbe &pdf, const QString &word, const test::PdfWord &header)
{
    test::PdfWord best;
    for (const auto &w : pdf.find(word))
        if (w.page == header.page && w.box.top() > header.box.bottom()
            && (best.text.isEmpty() || w.box.top() < best.box.top()))
            best = w;
    EXPECT_FALSE(best.text.isEmpty()) << word.toStdString() << " under " << header.text.toStdString();
    return best;
}

test::PdfWord first(const test::PdfProbe &pdf, const QString &word)
{
    const auto hits = pdf.find(word);
    EXPECT_FALSE(hits.isEmpty()) << word.toStdString();
    return hits.isEmpty() ? test::PdfWord{} : hits.first();
}

// Left to right, each word on the line of the first.
void expectLeftToRight(const test::PdfProbe &pdf, const QStringList &words)
{
    const test::PdfWord anchor = first(pdf, words.first());
    double last = -1;
    for (const QString &w : words) {
        const auto hit = onLineOf(pdf, w, anchor);
        EXPECT_GT(hit.box.left(), last) << w.toStdString();
        last = hit.box.left();
    }
}

Patient sara()
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Ahmadi");
    return p;
}

LedgerEntry entry(const QString &id, const QString &type, double amount, const QDateTime &date)
{
    return LedgerEntry{id, QStringLiteral("p1"), type, amount, date, QString(), std::nullopt};
}

TEST(DocumentPlacement, StatementTablesRunRightToLeftInPersian)
{
    OutsideWorld w;
    const QList<LedgerEntry> entries = {entry("c", "Charge", 100, kNow.addDays(-1))};
    const test::PdfProbe fa(OutsideWorld::bytesOf(test::run(w.statement.generate(sara(), entries, true, "", QList<InsuranceClaim>{}))),
                            "placement-statement-fa");
    // poppler loses letters of "بستانکار" and "تاریخ", so the date column is found by its cell's year
    expectLeftToRight(fa, {QStringLiteral("مانده"), QStringLiteral("بدهکار"), QStringLiteral("شرح")});
    EXPECT_GT(cellBelow(fa, QStringLiteral("۱۴۰۳"), first(fa, QStringLiteral("شرح"))).box.left(),
              first(fa, QStringLiteral("شرح")).box.right());
    // the aging table: "بیش از ۹۰ روز" at the left, "۰ تا ۳۰ روز" at the right
    const auto over = first(fa, QStringLiteral("بیش"));
    EXPECT_LT(over.box.left(), 200);
    const test::PdfProbe en(OutsideWorld::bytesOf(test::run(w.statement.generate(sara(), entries, false, "", QList<InsuranceClaim>{}))),
                            "placement-statement-en");
    expectLeftToRight(en, {"Date", "Description", "Charges", "Payments", "Balance"});
    // money columns are aligned right in English: the balance's amount ends at the table's right edge
    const auto balanceHeader = first(en, "Balance");
    double rightmost = 0;
    for (const auto &hit : en.find("$100"))
        if (hit.box.top() > balanceHeader.box.bottom() && hit.box.top() < balanceHeader.box.bottom() + 25)
            rightmost = std::max(rightmost, hit.box.right());
    EXPECT_NEAR(rightmost, balanceHeader.box.right(), 2);
}

TEST(DocumentPlacement, InsuranceStatementColumnsAndHeaderBand)
{
    OutsideWorld w;
    PayerContract contract;
    contract.payerNameEn = QStringLiteral("Dana");
    InsuranceClaim c;
    c.id = "a";
    c.patientId = "p1";
    c.status = "paid";
    c.totalAmount = 300;
    c.insurerShare = 200;
    c.claimDate = kNow;
    for (const bool isFa : {false, true}) {
        const test::PdfProbe pdf(OutsideWorld::bytesOf(test::run(
                                     w.insurance.generate(contract, StatementWindow{}, {c}, {{"p1", "Sara"}}, isFa))),
                                 isFa ? "placement-insurance-fa" : "placement-insurance-en");
        const QStringList order = isFa ? QStringList{QStringLiteral("وضعیت"), QStringLiteral("بیمار")}
                                       : QStringList{"Date", "Patient", "Status", "Billed"};
        expectLeftToRight(pdf, order);
        const auto patient = first(pdf, isFa ? QStringLiteral("بیمار") : QStringLiteral("Patient"));
        const QImage page = pdf.pageImage(1, 72);
        // in the cell's padding beside the header word: the band
        const QPoint probe(isFa ? int(patient.box.right()) + 3 : int(patient.box.left()) - 3,
                           int(patient.box.center().y()));
        EXPECT_EQ(QColor(page.pixel(probe)), QColor(238, 238, 238)) << "fa " << isFa;
        // the date column is the first: at the left in English, at the right in Persian (found by the cell's
        // year, as poppler loses letters of "تاریخ")
        const auto date = isFa ? cellBelow(pdf, QStringLiteral("۱۴۰۳"), patient) : first(pdf, "Date");
        // eight columns in the flexes 1.1 … 1.1: the date column is 1.1 / 8.9 of the content width
        const double content = 595.28 - 2 * 56.69;
        const double dateWidth = content * 1.1 / 8.9;
        if (isFa) {
            EXPECT_GT(date.box.center().x(), 595.28 - 56.69 - dateWidth);
        } else {
            EXPECT_LT(date.box.right(), 56.69 + dateWidth);
        }
    }
}

TEST(DocumentPlacement, ClaimTableReversedTotalsAtTheRightEdge)
{
    OutsideWorld w;
    InsuranceClaim c;
    c.id = "k";
    c.patientId = "p1";
    c.status = "draft";
    c.totalAmount = 120;
    c.insurerShare = 80;
    c.claimDate = kNow;
    c.proceduresList = InsuranceClaim::encodeProcedures({{"D1110", "Cleaning", 120, std::nullopt}});
    for (const bool isFa : {false, true}) {
        const test::PdfProbe pdf(OutsideWorld::bytesOf(test::run(w.claim.generate(c, "", isFa, sara()))),
                                 isFa ? "placement-claim-fa" : "placement-claim-en");
        if (isFa)
            expectLeftToRight(pdf, {QStringLiteral("هزینه"), QStringLiteral("دندان"), QStringLiteral("خدمت"), QStringLiteral("کد")});
        else
            expectLeftToRight(pdf, {"Code", "Procedure", "Tooth", "Fee"});
        // the total lines stand in a block at the end side of the page (the left in Persian), each line aligned
        // to the block's right edge in both languages
        const double rightEdge = 595.28 - 56.69;
        if (isFa) {
            // a Persian line ends at the right with its label
            const auto total = first(pdf, QStringLiteral("جمع")), share = first(pdf, QStringLiteral("سهم"));
            EXPECT_NEAR(total.box.right(), share.box.right(), 1.5);
            EXPECT_LT(total.box.right(), 595.28 / 2);
        } else {
            double total = 0, share = 0;
            for (const auto &hit : pdf.find("$120"))
                total = std::max(total, hit.box.right());
            for (const auto &hit : pdf.find("$80"))
                share = std::max(share, hit.box.right());
            EXPECT_NEAR(total, rightEdge, 3);
            EXPECT_NEAR(share, rightEdge, 3);
        }
    }
}

TEST(DocumentPlacement, ReceiptValueFirstInPersian)
{
    OutsideWorld w;
    PaymentReceipt r;
    r.number = QStringLiteral("R-0A1B2C3D");
    r.patientName = QStringLiteral("Sara Ahmadi");
    r.amountPaid = 40;
    r.date = kNow;
    const test::PdfProbe fa(OutsideWorld::bytesOf(test::run(w.receipt.generate(r, true))), "placement-receipt-fa");
    const auto number = first(fa, "R-0A1B2C3D");
    EXPECT_EQ(number.text, "R-0A1B2C3D") << "one left-to-right run";
    const auto label = onLineOf(fa, QStringLiteral("رسید"), number);
    EXPECT_GT(label.box.left(), number.box.right()) << "the label at the right";
    const test::PdfProbe en(OutsideWorld::bytesOf(test::run(w.receipt.generate(r, false))), "placement-receipt-en");
    const auto enNumber = first(en, "R-0A1B2C3D");
    EXPECT_LT(onLineOf(en, "Receipt", enNumber).box.right(), enNumber.box.left());
}

TEST(DocumentPlacement, ReorderListHeadersInPersian)
{
    OutsideWorld w;
    const test::PdfProbe fa(OutsideWorld::bytesOf(test::run(w.reorder.generate(
                                true, {InventoryItem{"1", "Gloves", 2, 5, "box", std::nullopt}}))),
                            "placement-reorder-fa");
    const auto name = first(fa, QStringLiteral("کالا"));
    const auto unit = onLineOf(fa, QStringLiteral("واحد"), name);
    for (const QString &h : {QStringLiteral("موجودی"), QStringLiteral("سفارش")}) {
        const auto other = onLineOf(fa, h, name);
        EXPECT_LT(other.box.right(), name.box.left()) << h.toStdString();
        EXPECT_GT(other.box.left(), unit.box.right()) << h.toStdString();
    }
    EXPECT_EQ(first(fa, QStringLiteral("۸")).page, 1);
}

TEST(DocumentPlacement, DaySheetTimeAtTheRightInPersian)
{
    DaySheetBoard board;
    board.date = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    board.appointments = {{QDateTime(QDate(2025, 3, 7), QTime(9, 5)), "Sara", "3", std::nullopt, "arrived"}};
    const test::PdfProbe fa(pdf::renderPdf(DaySheetPdf::buildDocument(
                                PdfFonts::regular(), board, PdfFonts::bold(), "-", {"a", "b", "c", "d", "e"}, true,
                                [](const QString &) { return QStringLiteral("Arrived"); }, "Day")),
                            "placement-day-sheet-fa");
    const auto time = first(fa, QStringLiteral("۰۹:۰۵"));
    EXPECT_LT(onLineOf(fa, "Sara", time).box.right(), time.box.left());
    EXPECT_LT(onLineOf(fa, "Arrived", time).box.right(), onLineOf(fa, "Sara", time).box.left());
    EXPECT_GT(time.box.left(), 400);
}

TEST(DocumentPlacement, MountColumnZeroAtTheLeftInBothLanguages)
{
    const QColor orange(0xF5, 0x7C, 0x00);
    for (const bool isFa : {false, true}) {
        OutsideWorld w;
        QList<MountPdfSlot> mountSlots = {{0, 0, "UR", pngOf(QSize(60, 80), orange), RadiographType::periapical},
                                     {1, 0, "UL", std::nullopt, RadiographType::periapical}};
        const test::PdfProbe pdf(OutsideWorld::bytesOf(test::run(
                                     w.radiographs.radiographMount("", 2, isFa, "FMX", "Sara", 1, mountSlots))),
                                 isFa ? "placement-mount-fa" : "placement-mount-en");
        const QImage page = pdf.pageImage(1, 72);
        int left = 10000, right = -1;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c(page.pixel(x, y));
                if (qAbs(c.red() - orange.red()) < 20 && qAbs(c.green() - orange.green()) < 20 && c.blue() < 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, 0) << "fa " << isFa;
        EXPECT_LT(right, page.width() / 2) << "the film of column 0 stands at the left, fa " << isFa;
        const auto empty = first(pdf, isFa ? QStringLiteral("خالی") : QStringLiteral("Empty"));
        EXPECT_GT(empty.box.left(), page.width() / 2);
    }
}

TEST(RadiographPdf, MountLayoutFollowsTheFormula)
{
    QHash<QPair<int, int>, double> fmx;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 3; ++r)
            fmx.insert({c, r}, 0.75);
    const MountPdfLayout layout = RadiographPdf::mountPdfLayout(fmx, 7, 3);
    // portrait: min(547.2756 / 7 − 6, (683.8898 − 54) / 4) = 72.18; landscape: min(793.8898 / 7 − 6, 383.2756 / 4)
    EXPECT_TRUE(layout.landscape);
    EXPECT_NEAR(layout.pictureWidth, 95.8189, 1e-3);
    ASSERT_EQ(layout.rowHeights.size(), 3);
    EXPECT_NEAR(layout.rowHeights[0], 127.7585, 1e-3);

    const MountPdfLayout mixed = RadiographPdf::mountPdfLayout({{{0, 0}, 2.0}, {{1, 0}, 0.75}, {{0, 5}, 0.1}}, 2, 1);
    EXPECT_NEAR(mixed.rowHeights[0] / mixed.pictureWidth, 4.0 / 3.0, 1e-9) << "the periapical's factor; row 5 ignored";
    const MountPdfLayout bare = RadiographPdf::mountPdfLayout({}, 1, 2);
    EXPECT_NEAR(bare.rowHeights[1], bare.pictureWidth, 1e-9) << "a row without mountSlots has the factor 1";
    EXPECT_FALSE(bare.landscape);

    EXPECT_EQ(RadiographPdf::slotAspect({0, 0, "", std::nullopt, RadiographType::panoramic}), 2.0);
    EXPECT_EQ(RadiographPdf::slotAspect({0, 0, "", std::nullopt, RadiographType::bitewing}), 4.0 / 3.0);
    EXPECT_EQ(RadiographPdf::slotAspect({0, 0, "", pngOf(QSize(60, 80), Qt::gray), RadiographType::panoramic}), 0.75);
    QByteArray turned;
    QBuffer buffer(&turned);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (writer.supportsOption(QImageIOHandler::ImageTransformation)) {
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(writer.write(picture));
        EXPECT_NEAR(RadiographPdf::slotAspect({0, 0, "", turned, RadiographType::periapical}), 80.0 / 60.0, 1e-9)
            << "an orientation tag that turns the film by 90 degrees swaps its sides";
    }
}

TEST(RadiographPdf, ConsultHeadingsAndSeverity)
{
    OutsideWorld w;
    EXPECT_EQ(RadiographPdf::_severityLabel(QStringLiteral("SEVERE"), false), QStringLiteral("Severe"));
    EXPECT_EQ(RadiographPdf::_severityLabel(QStringLiteral("Mild"), true), QStringLiteral("خفیف"));
    EXPECT_EQ(RadiographPdf::_severityLabel(QStringLiteral("critical"), false), std::nullopt);
    EXPECT_EQ(RadiographPdf::_severityLabel(std::nullopt, false), std::nullopt);
    EXPECT_EQ(w.radiographs.consultLineHeading({16, "Decay", "", "", QStringLiteral("moderate")}, false),
              "Tooth 16 · Decay (Moderate)");
    EXPECT_EQ(w.radiographs.consultLineHeading({16, "", "", "", QStringLiteral("x")}, true), QStringLiteral("دندان ۱۶"));
}

TEST(RadiographPdf, ReportPagesRunningHeaderAndSignature)
{
    OutsideWorld w;
    RadiographReportInput in;
    in.captured = QDate(2025, 3, 5);
    in.imageBytes = pngOf(QSize(300, 200), Qt::darkGray);
    in.patientName = QStringLiteral("Sara Ahmadi");
    in.filmTypeLabel = QStringLiteral("Periapical");
    const test::PdfProbe single(OutsideWorld::bytesOf(test::run(w.radiographs.radiographReport(in))), "report-single");
    ASSERT_EQ(single.pages(), 1);
    const QString page = single.text(1);
    EXPECT_TRUE(page.contains("Page 1 of 1"));
    EXPECT_TRUE(page.contains("Nothing recorded."));
    EXPECT_FALSE(page.contains("Radiograph Report · Sara Ahmadi")) << "no running header on a single page";

    for (int i = 0; i < 40; ++i)
        in.measurements.append({"Length", QString::number(i + 1) + " mm"});
    in.dentistName = QStringLiteral("Dr Rezaei");
    const test::PdfProbe longer(OutsideWorld::bytesOf(test::run(w.radiographs.radiographReport(in))), "report-long");
    ASSERT_GE(longer.pages(), 2);
    EXPECT_FALSE(longer.text(1).contains("Radiograph Report · Sara Ahmadi"));
    EXPECT_TRUE(longer.text(2).contains("Radiograph Report · Sara Ahmadi · Captured: Mar 5, 2025"));
    const auto stamp = first(longer, "stamp");
    const auto registration = first(longer, "Registration");
    const auto dentist = first(longer, "Rezaei");
    EXPECT_EQ(stamp.page, registration.page) << "the signature block is never split";
    EXPECT_EQ(stamp.page, dentist.page);
    EXPECT_LT(dentist.box.right(), stamp.box.left()) << "name at the start, box at the end";

    in.fa = true;
    const test::PdfProbe fa(OutsideWorld::bytesOf(test::run(w.radiographs.radiographReport(in))), "report-fa");
    const auto hash = first(fa, "#");
    EXPECT_GT(hash.box.left(), onLineOf(fa, QStringLiteral("نوع"), hash).box.right()) << "# at the right";
}

TEST(BookingPosterPdf, QrCodeCarriesTheLinkAndHoursStandBelow)
{
    const QString link = QStringLiteral("https://book.orvik.app/c/pelusan?ref=poster");
    auto poster = [&](std::optional<QString> phone, const QString &name) {
        return test::PdfProbe(
            pdf::renderPdf(BookingPosterPdf::buildDocument(PdfFonts::regular(), PdfFonts::bold(), "", phone, "Book",
                                                           "Scan", false, "Or visit:", link, QStringLiteral("9–18"),
                                                           "Working Hours")),
            name);
    };
    const test::PdfProbe bare = poster(std::nullopt, "poster-no-phone");
    EXPECT_EQ(bare.pages(), 1);
    EXPECT_EQ(bare.imageCount(), 0) << "the code is drawn as vector squares";
    EXPECT_TRUE(bare.text(1).trimmed().startsWith("Book")) << "without a clinic name the heading comes first";
    const auto url = first(bare, link);
    const auto hours = first(bare, "Working");
    // 24 points of space between the link's line and the hours' line (line boxes, give or take the leading)
    const double gapNoPhone = hours.box.top() - url.box.bottom();
    const test::PdfProbe withPhone = poster(QStringLiteral(" 021 8877 6655 "), "poster-phone");
    const auto phone = first(withPhone, "8877");
    const auto hours2 = first(withPhone, "Working");
    const double gapPhone = hours2.box.top() - phone.box.bottom();
    EXPECT_NEAR(gapNoPhone - gapPhone, 18, 2.5) << "24 points below the link, 6 below the phone";

    // the drawn modules are the code's: sample each module's centre at 4 points per module or more
    const QrMatrix matrix = QrMatrix::encode(link);
    ASSERT_GT(matrix.size, 0);
    const QImage page = bare.pageImage(1, 144);
    // the code's top-left module: the code is centred, and its box (16 points of padding) ends 26 points above the
    // instruction; search a window around that corner at 2 pixels a point
    const auto scan = first(bare, "Scan");
    const double expectedTop = scan.box.top() - 26 - 16 - 1 - 260, expectedLeft = (595.28 - 260) / 2;
    int top = -1, left = -1;
    for (int y = int((expectedTop - 12) * 2); y < int((expectedTop + 12) * 2) && top < 0; ++y)
        for (int x = int((expectedLeft - 12) * 2); x < int((expectedLeft + 12) * 2); ++x)
            if (qGray(page.pixel(x, y)) < 60) {
                top = y;
                left = x;
                break;
            }
    ASSERT_GE(top, 0);
    const double module = 260.0 * 2 / matrix.size;
    int mismatches = 0;
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x) {
            const QPoint at(int(left + (x + 0.5) * module), int(top + (y + 0.5) * module));
            if ((qGray(page.pixel(at)) < 128) != matrix.at(x, y))
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(BookingPosterPdf, ZbarReadsExactlyTheLink)
{
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (scripts/setup installs zbar-tools)";
    const QString link = QStringLiteral("https://book.orvik.app/c/pelusan?ref=poster");
    const test::PdfProbe pdf(pdf::renderPdf(BookingPosterPdf::buildDocument(
                                 PdfFonts::regular(), PdfFonts::bold(), "Pelusan Dental", std::nullopt, "Book", "Scan",
                                 true, "Or visit:", link, std::nullopt, "")),
                             "poster-scan");
    const QString png = test::testOutputDir() + "/poster-scan-page.png";
    ASSERT_TRUE(pdf.pageImage(1, 144).save(png));
    EXPECT_EQ(test::runTool(zbar, {"--quiet", "--raw", png}).trimmed(), link);
}

} // namespace
} // namespace orvik
