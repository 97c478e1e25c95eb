#include "data/documents/claim_pdf.h"
#include "data/documents/clinical_documents_fixture.h"
#include "data/documents/insurance_statement_pdf.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/statement_pdf.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QDateTime kNow = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2));

LedgerEntry entry(const QString &id, const QString &type, double amount, const QDateTime &date,
                  const QString &description = {})
{
    LedgerEntry e;
    e.id = id;
    e.patientId = QStringLiteral("p1");
    e.type = type;
    e.amount = amount;
    e.date = date;
    e.description = description;
    return e;
}

InsuranceClaim claimOf(const QString &id, const QString &status, double total, std::optional<double> insurer = {},
                       std::optional<double> patient = {})
{
    InsuranceClaim c;
    c.id = id;
    c.patientId = QStringLiteral("p1");
    c.status = status;
    c.totalAmount = total;
    c.insurerShare = insurer;
    c.patientShare = patient;
    c.claimDate = kNow.addDays(-3);
    c.payerName = QStringLiteral("Dana Insurance");
    return c;
}

TEST(StatementPdf, RowsRunTheBalanceInDateOrder)
{
    DocumentsWorld w;
    const QList<LedgerEntry> entries = {entry("pay", "Payment", 40, kNow.addSecs(60)),
                                        entry("c1", "Charge", 100, kNow, "Crown"),
                                        entry("z", "Charge", 0, kNow.addSecs(120)),
                                        entry("zp", "Payment", 0, kNow.addSecs(180))};
    const auto rows = StatementPdf::tableRows(entries, false, w.config);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Mar 7, 2025", "Crown", "$100", "", "$100"}));
    EXPECT_EQ(rows[1], (QStringList{"Mar 7, 2025", "Payment", "", "$40", "$60"}));
    EXPECT_EQ(rows[2][2], "$0") << "a charge of 0 stands under charges";
    EXPECT_EQ(rows[3][3], "$0") << "any other entry of 0 under payments";
    EXPECT_EQ(StatementPdf::tableRows({}, false, w.config), (QList<QStringList>{{"—", "—", "", "", "$0"}}));
    const auto persian = StatementPdf::tableRows(entries, true, w.config);
    EXPECT_EQ(persian[1][4], kLre + QStringLiteral("$۶۰") + kPdf);
}

TEST(StatementPdf, DescriptionsNameTheKindWhereTheDescriptionDoesNot)
{
    struct Case {
        LedgerEntry e;
        bool reversed;
        QString en;
        QString fa;
    } cases[] = {
        {entry("a", "Charge", 50, kNow, " Filling "), false, "Filling", QStringLiteral("Filling")},
        {entry("b", "Charge", 50, kNow), false, "Charge", QStringLiteral("بدهکار")},
        {entry("c", "Adjustment", 20, kNow, "Loyalty"), false, "Discount / write-off · Loyalty",
         QStringLiteral("تخفیف / بخشودگی، Loyalty")},
        {entry("d", "Charge", 50, kNow, "Crown"), true, "Crown · Reversed",
         QStringLiteral("Crown، برگشت\u200Cخورده")},
        {entry("rev-d", "Adjustment", 50, kNow), false, "Charge reversed", QStringLiteral("برگشت هزینه")},
        {entry("f", "Payment", -30, kNow), false, "Refund", QStringLiteral("استرداد")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StatementPdf::rowDescription(c.e, false, c.reversed), c.en) << c.e.id.toStdString();
        EXPECT_EQ(StatementPdf::rowDescription(c.e, true, c.reversed), c.fa) << c.e.id.toStdString();
    }
}

TEST(StatementPdf, SummaryLines)
{
    DocumentsWorld w;
    using L = QList<plain_pdf::BlockLine>;
    EXPECT_EQ(StatementPdf::summary(StatementTotals(100, 30), false, w.config),
              (L{{false, "Account balance: $100"}, {false, "Awaiting insurance: $30"}, {true, "Balance due: $70"}}));
    EXPECT_EQ(StatementPdf::summary(StatementTotals(-10, 30), false, w.config),
              (L{{false, "Awaiting insurance: $30"}, {true, "Credit balance: $10"}}));
    EXPECT_EQ(StatementPdf::summary(StatementTotals(0, 0), false, w.config), (L{{true, "Balance due: $0"}}));
    EXPECT_EQ(StatementPdf::summary(StatementTotals(-10, 0), false, w.config), (L{{true, "Credit balance: $10"}}));
}

TEST(StatementPdf, AgingBuckets)
{
    using B = std::array<double, 4>;
    EXPECT_EQ(StatementPdf::agingBuckets({}, kNow, 0), (B{0, 0, 0, 0}));
    EXPECT_EQ(StatementPdf::agingBuckets(
                  {entry("c", "Charge", 100, kNow.addSecs(-60)), entry("p", "Payment", 40, kNow.addSecs(-30))}, kNow, 0),
              (B{60, 0, 0, 0}));
    // ages 30, 60, 90 and 91 days
    const QList<LedgerEntry> aged = {entry("a", "Charge", 1, kNow.addDays(-30)), entry("b", "Charge", 2, kNow.addDays(-60)),
                                     entry("c", "Charge", 4, kNow.addDays(-90)), entry("d", "Charge", 8, kNow.addDays(-91))};
    EXPECT_EQ(StatementPdf::agingBuckets(aged, kNow, 0), (B{1, 2, 4, 8}));
    // 30 awaited from insurers comes off the youngest first: all of a (10) and 20 of b (50)
    const QList<LedgerEntry> owed = {entry("b", "Charge", 50, kNow.addDays(-45)), entry("a", "Charge", 10, kNow.addDays(-2)),
                                     entry("old", "Charge", 40, kNow.addDays(-100))};
    EXPECT_EQ(StatementPdf::agingBuckets(owed, kNow, 30), (B{0, 30, 0, 40}));
    // a charge and its reversal are out of the aging
    const QList<LedgerEntry> pair = {entry("x", "Charge", 70, kNow.addDays(-5)), entry("rev-x", "Adjustment", 70, kNow),
                                     entry("y", "Charge", 25, kNow.addDays(-40))};
    EXPECT_EQ(StatementPdf::agingBuckets(pair, kNow, 0), (B{0, 25, 0, 0}));
}

TEST(PaymentReceiptPdf, LinesAndRows)
{
    DocumentsWorld w;
    PaymentReceiptPdf pdf(w.letterhead, w.exporter);
    PaymentReceipt minimal;
    minimal.number = QStringLiteral("R-0A1B2C3D");
    minimal.patientName = QStringLiteral("Sara Ahmadi");
    minimal.amountPaid = 40;
    minimal.date = kNow;
    const auto lines = pdf.lines(minimal, false);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], (PaymentReceiptPdf::Line{"Receipt no.", "R-0A1B2C3D"}));
    EXPECT_EQ(lines[1].first, "Patient");
    EXPECT_EQ(lines[2], (PaymentReceiptPdf::Line{"Paid on", "Mar 7, 2025"}));
    EXPECT_EQ(lines[3], (PaymentReceiptPdf::Line{"Balance after this payment", "$0"}));

    PaymentReceipt full = minimal;
    full.reference = QStringLiteral("TRK-77");
    full.note = QStringLiteral("Crown");
    full.requestedAmount = 50;
    full.balanceAfter = -20;
    const auto all = pdf.lines(full, false);
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[1], (PaymentReceiptPdf::Line{"Reference", "TRK-77"}));
    EXPECT_EQ(all[4], (PaymentReceiptPdf::Line{"For", "Crown"}));
    EXPECT_EQ(all[5], (PaymentReceiptPdf::Line{"Amount requested", "$50"}));
    EXPECT_EQ(all[6], (PaymentReceiptPdf::Line{"Credit after this payment", "$20"}));

    const auto persian = pdf.rows(full, true);
    EXPECT_EQ(persian[0], (QStringList{kLre + "R-0A1B2C3D" + kPdf, QStringLiteral("شمارهٔ رسید")}))
        << "value first: the label stands at the right";
    EXPECT_EQ(pdf.rows(full, false)[0], (QStringList{"Receipt no.", "R-0A1B2C3D"}));
}

TEST(ClaimPdf, PaidInFullByThePatient)
{
    const InsuranceClaim claim = claimOf("k1", "draft", 500);
    const LedgerEntry charge = entry("c", "Charge", 500, kNow.addDays(-1));
    const LedgerEntry payment = entry("p", "Payment", 500, kNow);
    InsuranceClaim shared = claim;
    shared.insurerShare = 0;
    InsuranceClaim zero = claim;
    zero.totalAmount = 0;
    struct Case {
        const char *name;
        InsuranceClaim claim;
        QList<LedgerEntry> entries;
        bool paid;
    } cases[] = {
        {"paid 500 of 500", claim, {charge, payment}, true},
        {"an insurer share recorded", shared, {charge, payment}, false},
        {"payments of only 400", claim, {charge, entry("p", "Payment", 400, kNow)}, false},
        {"another charge unpaid", claim, {charge, payment, entry("c2", "Charge", 80, kNow)}, false},
        {"an insurer payment in force", claim, {charge, payment, entry("claim-k1", "Payment", 100, kNow)}, false},
        {"a total of 0", zero, {charge, payment}, false},
        {"a payment and its reversal both out", claim, {charge, payment, entry("p2", "Payment", 500, kNow),
                                                        entry("rev-p2", "Payment", -500, kNow)}, true},
        {"a reversed payment pays nothing", claim, {charge, entry("p2", "Payment", 500, kNow),
                                                    entry("rev-p2", "Payment", -500, kNow)}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClaimPdf::patientPaidInFull(c.claim, c.entries), c.paid) << c.name;

    EXPECT_TRUE(ClaimPdf::showsReimbursementNote(claim, false, true));
    EXPECT_FALSE(ClaimPdf::showsReimbursementNote(claim, false, false));
    InsuranceClaim noPayer = claim;
    noPayer.payerName = QStringLiteral("  ");
    EXPECT_FALSE(ClaimPdf::showsReimbursementNote(noPayer, false, true)) << "no payer name";
    EXPECT_FALSE(ClaimPdf::showsReimbursementNote(shared, false, true));
}

TEST(ClaimPdf, FieldsRowsAndTotals)
{
    DocumentsWorld w;
    ClaimPdf pdf(w.letterhead, w.exporter);
    EXPECT_EQ(ClaimPdf::_nationalId(QStringLiteral("۰۰۱۲ ۳۴-۵"), false), "0012 34-5");
    EXPECT_EQ(ClaimPdf::_nationalId(QStringLiteral("۰۰۱۲ ۳۴-۵"), true), kLre + QStringLiteral("۰۰۱۲ ۳۴-۵") + kPdf);
    EXPECT_EQ(ClaimPdf::_nationalId(QStringLiteral("0012-34"), true), kLre + QStringLiteral("۰۰۱۲-۳۴") + kPdf);
    EXPECT_EQ(ClaimPdf::_nationalId(QStringLiteral("AB12"), false), "AB12");
    EXPECT_EQ(ClaimPdf::_nationalId(QStringLiteral("AB12"), true), kLre + "AB12" + kPdf);
    EXPECT_EQ(ClaimPdf::statusLabel(" Sent ", false), "Submitted");
    EXPECT_EQ(ClaimPdf::statusLabel("whatever", true), QStringLiteral("پیش\u200Cنویس"));

    InsuranceClaim claim = claimOf("k1", "sent", 150, 100, 50);
    claim.memberId = QStringLiteral(" M-42 ");
    claim.referralNumber = QStringLiteral("REF 9");
    claim.proceduresList = InsuranceClaim::encodeProcedures(
        {{"D2391", "Something stored", 100, 16}, {"X-OWN", "Own work", 50, std::nullopt}, {"", "", 0, std::nullopt}});
    Patient patient;
    patient.firstName = QStringLiteral("Sara");
    patient.lastName = QStringLiteral("Ahmadi");
    const auto fields = pdf.headerFields(patient, claim, false);
    QStringList labels;
    for (const auto &f : fields)
        labels << f.label + "=" + f.value;
    EXPECT_EQ(labels, (QStringList{"Patient=Sara Ahmadi", "Insurer / payer=Dana Insurance", "Member ID=M-42",
                                   "Claim date=Mar 4, 2025", "Status=Submitted"}));
    const auto rows = pdf.tableRows(claim, false);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"D2391", "Composite filling — one surface", "16", "$100"}))
        << "a catalogue code prints the catalogue's name";
    EXPECT_EQ(rows[1], (QStringList{"X-OWN", "Own work", "—", "$50"}));
    EXPECT_EQ(rows[2], (QStringList{"—", "—", "—", "$0"}));
    InsuranceClaim empty = claimOf("k2", "draft", 0);
    EXPECT_EQ(pdf.tableRows(empty, false), (QList<QStringList>{{"—", "—", "—", "$0"}}));
    const auto totals = pdf.totalLines(claim, false);
    ASSERT_EQ(totals.size(), 4);
    EXPECT_EQ(totals[0].label + ": " + totals[0].value, "Total: $150");
    EXPECT_EQ(totals[3].label + ": " + totals[3].value, "Referral letter no.: REF 9");
    EXPECT_EQ(pdf.totalLines(empty, false).size(), 1);
}

TEST(InsuranceStatementPdf, TotalsRowsAndOrder)
{
    DocumentsWorld w;
    InsuranceStatementPdf pdf(w.letterhead, w.exporter);
    using L = QList<plain_pdf::BlockLine>;
    EXPECT_EQ(pdf.totalLines(InsurerStatementTotals::of({}), false),
              (L{{false, "Total billed: $0"}, {true, "Total insurer share: $0"}, {false, "Total patient share: $0"}}));
    const QList<InsuranceClaim> claims = {claimOf("a", "paid", 400, 300, 100), claimOf("b", "submitted", 250, 200),
                                          claimOf("c", "denied", 900, 800, 100), claimOf("d", "draft", 60)};
    const auto totals = InsurerStatementTotals::of(claims);
    EXPECT_EQ(totals.billed, 710);
    EXPECT_EQ(totals.deniedCount, 1);
    EXPECT_EQ(pdf.totalLines(totals, false),
              (L{{false, "Total billed: $710"}, {false, "Total insurer share: $500"},
                 {false, "Already paid by the insurer: $300"}, {true, "Insurer share due: $200"},
                 {false, "Total patient share: $100"}}));

    const auto rows = pdf.tableRows(claims, {{"p1", "Sara Ahmadi"}}, false);
    EXPECT_EQ(rows[2], (QStringList{"Mar 4, 2025", "Sara Ahmadi", "—", "—", "Denied", "$900", "—", "—"}));
    EXPECT_EQ(rows[3][6], "—") << "no insurer share";
    EXPECT_EQ(pdf.tableRows(claims, {}, false)[0][1], "—") << "a patient without a name";
    EXPECT_EQ(pdf.tableRows({}, {}, false),
              (QList<QStringList>{{"—", "—", "—", "—", "—", "$0", "$0", "$0"}}));

    InsuranceClaim served = claimOf("s", "draft", 1);
    served.claimDate = kNow;
    served.dateOfService = kNow.addDays(-20);
    InsuranceClaim later = claimOf("l", "draft", 1);
    later.claimDate = kNow.addDays(-10);
    const auto sorted = InsuranceStatementPdf::oldestFirst({later, served});
    EXPECT_EQ(sorted[0].id, "s") << "by the date of service, not the claim date";
    EXPECT_EQ(InsuranceStatementPdf::claimCountLine(12, true), QStringLiteral("تعداد مطالبات: ۱۲"));
}

} // namespace
} // namespace orvik
