// The balance read in SQL against the rule over the entries as the ledger reads them (kept here): the same
// double, bit for bit, over generated ledgers.
#include "billing_store_fixture.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace orvik;

namespace {

struct Line {
    QString id;
    QString type;
    double amount;
    qint64 date;
    bool deleted;
};

QString idOf(int kind, int i)
{
    switch (kind) {
    case 0: return QStringLiteral("le-%1").arg(i);
    case 1: return QStringLiteral("tp-item%1").arg(i);
    case 2: return QStringLiteral("pr-req%1-%2").arg(i % 7).arg(i);
    case 3: return QStringLiteral("claim-cl%1").arg(i);
    default: return QStringLiteral("x%1").arg(i);
    }
}

// Charges, payments, refunds, discounts and debit adjustments with sub-cent amounts, half cents and
// negative zero; reversals (exact and not), request and claim payments, voided lines and equal dates.
std::vector<Line> generated(quint32 seedValue, int count)
{
    QRandomGenerator random(seedValue);
    static const char *const types[] = {"Charge", "Payment", "Adjustment", "Charge", "Payment", "charge", ""};
    static const double odd[] = {-0.0, 0.0, 0.005, -0.005, 0.015, 1e-9, 1.0 / 3.0, 0.1, 0.2, 0.3, 1e6 + 0.005};
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) {
        Line l;
        const int kind = int(random.bounded(4));
        l.id = idOf(kind, i);
        l.type = QString::fromLatin1(types[random.bounded(int(std::size(types)))]);
        if (random.bounded(5) == 0)
            l.amount = odd[random.bounded(int(std::size(odd)))];
        else
            l.amount = double(random.bounded(2000000)) / 100.0 - (random.bounded(6) == 0 ? 5000.0 : 0.0);
        // many lines on the same day: the order among them is the ledger's own
        l.date = 1767225600 + qint64(random.bounded(40)) * 86400;
        l.deleted = random.bounded(15) == 0;
        lines.push_back(l);
        if (random.bounded(6) == 0) {
            // a reversal of the line just made: a charge becomes an adjustment, the rest negate
            Line rev = l;
            rev.id = ledgerReversalIdFor(l.id);
            rev.type = l.type == QStringLiteral("Charge") ? QStringLiteral("Adjustment") : l.type;
            rev.amount = l.type == QStringLiteral("Charge") ? l.amount : -l.amount;
            if (random.bounded(3) == 0)
                rev.amount += 0.01; // a correction that does not cancel exactly
            rev.date = l.date + qint64(random.bounded(3)) * 86400;
            rev.deleted = false;
            lines.push_back(rev);
        }
    }
    return lines;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(LedgerBalanceSql, TheSqlBalanceIsTheLandedRulesDoubleOverGeneratedLedgers)
{
    test::BillingStoreWorld w;
    struct Case {
        const char *patient;
        quint32 seed;
        int lines;
    };
    const Case cases[] = {{"p-empty", 1, 0},   {"p-one", 2, 1},      {"p-few", 3, 12},     {"p-some", 4, 150},
                          {"p-many", 5, 2500}, {"p-other", 6, 700},  {"p-more", 7, 1200},  {"p-odd", 8, 333}};
    for (const Case &c : cases)
        for (const Line &l : generated(c.seed, c.lines))
            test::run(w.db->execute(
                QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                               "updated_at, deleted) VALUES (?, ?, ?, ?, ?, '', 'c1', 1, ?)"),
                {l.id + QLatin1Char('-') + QString::fromLatin1(c.patient), QString::fromLatin1(c.patient), l.type,
                 l.amount, l.date, l.deleted ? 1 : 0},
                {}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.patient);
        const QString patient = QString::fromLatin1(c.patient);
        const double landed = ledgerBalance(test::run(w.ledger->getLedgerForPatient(patient)));
        const double balance = test::run(w.ledger->getPatientBalance(patient));
        EXPECT_TRUE(sameBits(balance, landed)) << balance << " against " << landed;
    }
    EXPECT_TRUE(sameBits(test::run(w.ledger->getPatientBalance(QStringLiteral("nobody"))), 0.0));
}

TEST(LedgerBalanceSql, HandWorkedSignsAndRounding)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, double>> lines; // type, amount
        double balance;
    };
    const Case cases[] = {
        {"a charge raises, a payment lowers", {{"Charge", 100.0}, {"Payment", 30.0}}, 70.0},
        {"a refund is a negative payment", {{"Charge", 50.0}, {"Payment", 80.0}, {"Payment", -30.0}}, 0.0},
        {"a discount lowers, a debit adjustment raises", {{"Charge", 100.0}, {"Adjustment", 10.0}, {"Adjustment", -5.0}}, 95.0},
        {"only the exact type is a charge", {{"charge", 10.0}, {"", 5.0}}, -15.0},
        {"negative zero is zero", {{"Payment", 0.0}, {"Charge", -0.0}}, 0.0},
        {"half a cent rounds away from zero", {{"Charge", 0.005}}, 0.01},
        {"a reversal pair cancels", {{"Charge", 42.42}, {"Adjustment", 42.42}}, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::BillingStoreWorld w;
        int i = 0;
        for (const auto &[type, amount] : c.lines)
            test::run(w.db->execute(
                QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                               "updated_at) VALUES (?, 'p1', ?, ?, ?, '', 'c1', 1)"),
                {QStringLiteral("l%1").arg(i), QString::fromLatin1(type), amount, qint64(1767225600 + 60 * i++)}, {}));
        const double balance = test::run(w.ledger->getPatientBalance(QStringLiteral("p1")));
        EXPECT_TRUE(sameBits(balance, c.balance)) << balance;
    }
}
