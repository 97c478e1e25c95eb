#include "billing_fixture.h"

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/insurance_receivables.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::claim;
using orvik::test::entry;
using orvik::test::localAt;

namespace {

const QDateTime kNow = localAt(2026, 6, 30, 12);

// whole 24-hour days back, whatever daylight saving does to the local clock
QDateTime daysAgo(int days)
{
    return kNow.toUTC().addDays(-days);
}

ArLedgerEntry row(const char *patient, const char *type, double amount, int days)
{
    return {QString::fromLatin1(patient), QString::fromLatin1(type), amount, daysAgo(days)};
}

InsuranceClaim payerClaim(const char *id, const char *payer, const char *status, std::optional<double> share,
                          QDateTime serviceDay)
{
    InsuranceClaim c = claim(id, status, share);
    c.payerId = payer ? std::optional(QString::fromLatin1(payer)) : std::nullopt;
    c.dateOfService = serviceDay;
    c.claimDate = serviceDay;
    return c;
}

} // namespace

TEST(ArAging, OldestChargesArePaidFirst)
{
    const QList<ArLedgerEntry> rows = {row("p1", "Charge", 50, 10), row("p1", "Payment", 120, 1),
                                       row("p1", "Charge", 100, 90)};
    const QList<ArResidue> residues = arResidues(rows, kNow);
    ASSERT_EQ(residues.size(), 1);
    EXPECT_EQ(residues[0].patientId, QStringLiteral("p1"));
    EXPECT_DOUBLE_EQ(residues[0].amount, 30);
    EXPECT_EQ(residues[0].ageDays, 10);

    const QList<ArPatientAging> byPatient = ageReceivablesByPatient(rows, kNow);
    ASSERT_EQ(byPatient.size(), 1);
    EXPECT_DOUBLE_EQ(byPatient[0].current, 30);
    EXPECT_EQ(byPatient[0].over90 + byPatient[0].days61to90 + byPatient[0].days31to60, 0.0);
}

TEST(ArAging, CreditsStayWithTheirPatient)
{
    const QList<ArLedgerEntry> rows = {
        row("credit-only", "Payment", 40, 3),
        row("surplus", "Charge", 20, 50),
        row("surplus", "Payment", 100, 5),
        row("owes", "Charge", 70, 5),
        row("owes", "Payment", -10, 2), // a refund gives credit back
        row("exact-half-cent", "Charge", 0.005, 1),
    };
    const QList<ArResidue> residues = arResidues(rows, kNow);
    ASSERT_EQ(residues.size(), 1) << "only the patient without credit owes; 0.005 left over is no residue";
    EXPECT_EQ(residues[0].patientId, QStringLiteral("owes"));
    EXPECT_DOUBLE_EQ(residues[0].amount, 70);
}

TEST(ArAging, BucketsByAge)
{
    struct Case {
        const char *name;
        int days;
        double ArPatientAging::*bucket;
    };
    const Case cases[] = {
        {"30 days is current", 30, &ArPatientAging::current},
        {"31 days", 31, &ArPatientAging::days31to60},
        {"60 days", 60, &ArPatientAging::days31to60},
        {"61 days", 61, &ArPatientAging::days61to90},
        {"90 days", 90, &ArPatientAging::days61to90},
        {"91 days", 91, &ArPatientAging::over90},
        {"future-dated is current", -3, &ArPatientAging::current},
    };
    for (const Case &c : cases) {
        const auto aging = ageReceivablesByPatient({row("p", "Charge", 10, c.days)}, kNow);
        ASSERT_EQ(aging.size(), 1) << c.name;
        EXPECT_EQ(aging[0].*c.bucket, 10.0) << c.name;
        EXPECT_EQ(aging[0].current + aging[0].days31to60 + aging[0].days61to90 + aging[0].over90, 10.0) << c.name;
    }
    // a charge 30 days and 23 hours old is still 30 whole days
    EXPECT_EQ(arResidues({{QStringLiteral("p"), QStringLiteral("Charge"), 10, daysAgo(31).addSecs(3600)}}, kNow)[0].ageDays,
              30);
}

TEST(ArAging, ClinicTotalsAndOverdue)
{
    const QList<ArLedgerEntry> rows = {row("a", "Charge", 100, 95), row("a", "Charge", 40, 45),
                                       row("b", "Charge", 25, 70),  row("b", "Charge", 5, 2),
                                       row("c", "Charge", 10, 10),  row("c", "Payment", 10, 1)};
    const ArAging all = ageReceivables(kNow, rows);
    EXPECT_EQ(all, (ArAging{5, 40, 25, 100, 170, true}));
    EXPECT_EQ(qHash(all), qHash(ArAging{5, 40, 25, 100, 170, true}));

    EXPECT_EQ(ageReceivables(kNow, QList<ArLedgerEntry>{row("c", "Charge", 10, 10), row("c", "Payment", 10, 1)}),
              (ArAging{0, 0, 0, 0, 0, true}));
    EXPECT_EQ(ageReceivables(kNow, std::nullopt, 500.0), (ArAging{500, 0, 0, 0, 500, false}));
    EXPECT_EQ(ArAging::unaged(500), (ArAging{500, 0, 0, 0, 500, false}));
    EXPECT_THROW(ageReceivables(kNow, std::nullopt), StateError);

    const QList<ArPatientOverdue> overdue = overdueByPatient(rows, kNow, 60);
    ASSERT_EQ(overdue.size(), 2);
    EXPECT_EQ(overdue[0].patientId, QStringLiteral("a"));
    EXPECT_EQ(overdue[0].amount, 100.0);
    EXPECT_EQ(overdue[1].patientId, QStringLiteral("b"));
    EXPECT_EQ(overdue[1].amount, 25.0);
}

TEST(InsuranceReceivables, ClaimPaymentIds)
{
    struct Case {
        const char *id;
        std::optional<QString> claimId;
    };
    const Case cases[] = {
        {"claim-A~2", QStringLiteral("A")},
        {"claim-A", QStringLiteral("A")},
        {"claim-A~x", QStringLiteral("A~x")},
        {"claim-", std::nullopt},
        {"claim-A~12~3", QStringLiteral("A~12")},
        {"claim-~2", QStringLiteral("~2")},
        {"claim-A~", QStringLiteral("A~")},
        {"pr-A", std::nullopt},
        {"rev-claim-A", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(claimIdOfPayment(QString::fromLatin1(c.id)), c.claimId) << c.id;

    const QList<LedgerEntry> entries = {entry("claim-A", "Payment", 50), entry("claim-A~2", "Payment", 20),
                                        entry("claim-B", "Payment", 70), entry("rev-claim-B", "Payment", -70),
                                        entry("c1", "Charge", 100)};
    const auto inForce = claimPaymentsInForce(entries);
    EXPECT_EQ(inForce.size(), 1) << "a reversed payment is not in force";
    ASSERT_EQ(inForce.value(QStringLiteral("A")).size(), 2);
    EXPECT_EQ(inForce.value(QStringLiteral("A"))[1].id, QStringLiteral("claim-A~2"));
}

TEST(InsuranceReceivables, PerPayer)
{
    FakeClock clock(kNow.toUTC());
    const StatementWindow june{QDate(2026, 6, 1), QDate(2026, 7, 1), QStringLiteral("June 2026")};
    QList<InsuranceClaim> claims = {
        payerClaim("s1", "asia", "submitted", 100, daysAgo(30)),
        payerClaim("s2", "asia", "submitted", 60, daysAgo(31)),
        payerClaim("s3", "asia", "Sent", 40, daysAgo(61)),
        payerClaim("s4", "asia", "submitted", std::nullopt, daysAgo(5)),
        payerClaim("d1", "asia", "draft", 10, daysAgo(5)),
        payerClaim("p1", "asia", "paid", 80, daysAgo(20)),
        payerClaim("p2", "asia", "paid", 90, daysAgo(20)),
        payerClaim("z1", "tamin", "submitted", 0, daysAgo(1)),
        payerClaim("x1", "dana", "denied", 50, daysAgo(1)),
        payerClaim("c1", "custom:1", "submitted", 500, daysAgo(1)),
        payerClaim("c2", "custom:1", "draft", std::nullopt, daysAgo(2)),
        payerClaim("blank", "  ", "submitted", 300, daysAgo(1)),
        payerClaim("none", nullptr, "submitted", 300, daysAgo(1)),
    };
    claims[9].claimDate = daysAgo(1);
    claims[9].payerName = QStringLiteral("Old Name");
    claims[10].claimDate = kNow;
    claims[10].payerName = QStringLiteral("Clinic Mutual");

    const QList<LedgerEntry> entries = {
        entry("claim-p1", "Payment", 30, june.start.startOfDay()), // at the start: counts
        entry("claim-p1~2", "Payment", 50, june.end.startOfDay()), // at the end: does not
        entry("claim-p1~3", "Payment", 7.5, localAt(2026, 6, 30, 23, 59)),
        entry("claim-p2", "Payment", 90, localAt(2026, 6, 10)), // reversed below
        entry("rev-claim-p2", "Payment", -90, localAt(2026, 6, 11)),
        entry("claim-s1", "Payment", 100, localAt(2026, 6, 12)), // not a paid claim: ignored
    };

    const QList<PayerReceivable> out = insuranceReceivables(claims, entries, june, clock);
    ASSERT_EQ(out.size(), 3) << "the payer with only denied claims yields nothing";

    const PayerReceivable &custom = out[0];
    EXPECT_EQ(custom.outstanding, 500.0);
    EXPECT_EQ(custom.nameEn, QStringLiteral("Clinic Mutual")) << "the newest claim's stored name";
    EXPECT_EQ(custom.nameFa, QStringLiteral("Clinic Mutual"));
    EXPECT_EQ(custom.draftCount, 1);

    const PayerReceivable &asia = out[1];
    EXPECT_EQ(asia.nameEn, QStringLiteral("Asia Insurance"));
    EXPECT_EQ(asia.nameFa, QStringLiteral("بیمه آسیا"));
    EXPECT_EQ(asia.claimCount, 3);
    EXPECT_EQ(asia.outstanding, 200.0);
    EXPECT_EQ(asia.days0to30, 100.0);
    EXPECT_EQ(asia.days31to60, 60.0);
    EXPECT_EQ(asia.over60, 40.0);
    EXPECT_EQ(asia.unsplitCount, 1);
    EXPECT_EQ(asia.draftCount, 1);
    EXPECT_EQ(asia.paidIn, 37.5);

    const PayerReceivable &tamin = out[2];
    EXPECT_EQ(tamin.claimCount, 1) << "a share of 0 still counts a claim";
    EXPECT_EQ(tamin.outstanding, 0.0);
    EXPECT_EQ(tamin.nameFor(true), QStringLiteral("تأمین\u200Cاجتماعی"));

    PayerReceivable onlyEnglish;
    onlyEnglish.nameEn = QStringLiteral("X");
    onlyEnglish.nameFa = QStringLiteral("  ");
    EXPECT_EQ(onlyEnglish.nameFor(true), QStringLiteral("X"));

    // an unknown payer without stored names is shown by its id
    InsuranceClaim bare = payerClaim("u1", "custom:2", "submitted", 5, kNow);
    const auto named = insuranceReceivables({bare}, {}, june, clock);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].nameEn, QStringLiteral("custom:2"));

    // the clock, not the window, ages the claims
    clock.setNow(daysAgo(-40));
    EXPECT_EQ(insuranceReceivables({claims[0]}, {}, june, clock)[0].over60, 100.0);
}

TEST(InsuranceReceivables, ReversedPaymentLeavesAPaidClaimAtZero)
{
    FakeClock clock(kNow.toUTC());
    const StatementWindow june{QDate(2026, 6, 1), QDate(2026, 7, 1), QStringLiteral("June 2026")};
    const QList<InsuranceClaim> claims = {payerClaim("p", "sina", "paid", 80, daysAgo(3)),
                                          payerClaim("s", "sina", "submitted", 20, daysAgo(3))};
    const QList<LedgerEntry> entries = {entry("claim-p", "Payment", 80, localAt(2026, 6, 5)),
                                        entry("rev-claim-p", "Payment", -80, localAt(2026, 6, 6))};
    const auto out = insuranceReceivables(claims, entries, june, clock);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].paidIn, 0.0);
    EXPECT_EQ(out[0].outstanding, 20.0);
    EXPECT_TRUE(insuranceReceivables({claims[0]}, entries, june, clock).isEmpty())
        << "no counts and nothing paid in: no receivable";
}

TEST(InsuranceReceivables, ClaimsWithoutAPayer)
{
    const StatementWindow june{QDate(2026, 6, 1), QDate(2026, 7, 1), QStringLiteral("June 2026")};
    QList<InsuranceClaim> claims = {
        payerClaim("b", nullptr, "submitted", 10, localAt(2026, 5, 3)),
        payerClaim("a", " ", "submitted", 10, localAt(2026, 5, 3)),
        payerClaim("c", nullptr, "submitted", 10, localAt(2026, 4, 1)),
        payerClaim("d", nullptr, "paid", 10, localAt(2026, 4, 1)),
        payerClaim("e", "asia", "submitted", 10, localAt(2026, 4, 1)),
    };
    claims[0].totalAmount = 0.1;
    claims[1].totalAmount = 0.2;
    claims[2].totalAmount = 100;
    claims[2].dateOfService.reset(); // falls back to its claim date
    claims[2].claimDate = localAt(2026, 5, 20);
    const UnfiledReceivables u =
        unfiledReceivables(claims, {entry("claim-d", "Payment", 12.5, localAt(2026, 6, 2))}, june);
    ASSERT_EQ(u.claims.size(), 3);
    EXPECT_EQ(u.claims[0].id, QStringLiteral("a"));
    EXPECT_EQ(u.claims[1].id, QStringLiteral("b"));
    EXPECT_EQ(u.claims[2].id, QStringLiteral("c"));
    EXPECT_EQ(u.billed(), 100.3);
    EXPECT_EQ(u.paidIn, 12.5);
}
