// The balance read in SQL against the rule over the entries as the ledger reads them (kept here): the same
// double, bit for bit, over generated ledgers.
#include "billing_store_fixture.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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

namespace {

// Claims of one patient with every status spelling and share the awaited sum meets.
void insertClaims(test::BillingStoreWorld &w, const QString &patient, quint32 seedValue, int count)
{
    QRandomGenerator random(seedValue);
    static const char *const statuses[] = {"submitted", "Sent", " SUBMITTED ", "paid", "Draft", "denied", ""};
    static const double shares[] = {0.0, -0.0, -12.5, 0.005, 0.004, 1.0 / 3.0, 0.1, 0.2, 1e6 + 0.005};
    for (int i = 0; i < count; ++i) {
        QVariant share;
        switch (random.bounded(5)) {
        case 0: share = QVariant(); break;
        case 1: share = shares[random.bounded(int(std::size(shares)))]; break;
        case 2: share = random.bounded(8) == 0 ? std::numeric_limits<double>::infinity() : 7.77; break;
        default: share = double(random.bounded(500000)) / 100.0;
        }
        test::run(w.db->execute(
            QStringLiteral("INSERT INTO insurance_claims (id, patient_id, claim_date, status, procedures_list, "
                           "insurer_share, clinic_id, updated_at, deleted) VALUES (?, ?, ?, ?, '', ?, 'c1', 1, ?)"),
            {QStringLiteral("cl-%1-%2").arg(patient).arg(i), patient, 1767225600 + qint64(random.bounded(20)) * 86400,
             QString::fromLatin1(statuses[random.bounded(int(std::size(statuses)))]), share,
             random.bounded(10) == 0 ? 1 : 0},
            {}));
    }
}

void insertLedger(test::BillingStoreWorld &w, const QString &patient, quint32 seedValue, int count)
{
    for (const Line &l : generated(seedValue, count))
        test::run(w.db->execute(
            QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                           "updated_at, deleted) VALUES (?, ?, ?, ?, ?, '', 'c1', 1, ?)"),
            {l.id + QLatin1Char('-') + patient, patient, l.type, l.amount, l.date, l.deleted ? 1 : 0}, {}));
}

Patient member(const char *id, const char *status)
{
    Patient p;
    p.id = QString::fromLatin1(id);
    p.status = QString::fromLatin1(status);
    return p;
}

} // namespace

// The household read in SQL against FamilyBalance::of over each member's statement totals from the ledger and
// the claims as the stores read them.
TEST(LedgerBalanceSql, TheFamilyBalanceIsTheLandedRulesOverTheMembersLedgersAndClaims)
{
    test::BillingStoreWorld w;
    struct Seeded {
        const char *patient;
        quint32 seed;
        int lines;
        int claims;
    };
    const Seeded seeded[] = {{"f-head", 11, 400, 30}, {"f-child", 12, 60, 8},    {"f-archived", 13, 90, 12},
                             {"f-credit", 14, 25, 0}, {"f-claims", 15, 0, 40},   {"f-outside", 16, 300, 30},
                             {"f-big", 17, 2000, 200}, {"f-settled", 18, 0, 0}};
    for (const Seeded &s : seeded) {
        insertLedger(w, QString::fromLatin1(s.patient), s.seed, s.lines);
        insertClaims(w, QString::fromLatin1(s.patient), s.seed + 100, s.claims);
    }
    // a credit and a settled archived member, and one line of half a cent
    test::run(w.db->execute(QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, "
                                           "clinic_id, updated_at) VALUES ('cr', 'f-credit', 'Payment', 900, 1767225600, "
                                           "'', 'c1', 1), ('half', 'f-settled', 'Charge', 0.004, 1767225600, '', 'c1', 1)"),
                            {}, {}));

    const struct {
        const char *name;
        QList<Patient> members;
    } households[] = {
        {"a household with an archived member",
         {member("f-head", "active"), member("f-child", "active"), member("f-archived", "archived")}},
        {"credit and claims only", {member("f-credit", "active"), member("f-claims", "Archived ")}},
        {"a large ledger", {member("f-big", "inactive"), member("f-head", "active")}},
        {"a settled archived member", {member("f-settled", "archived")}},
        {"a member without lines", {member("nobody", "archived"), member("f-child", "active")}},
        {"no members", {}},
    };
    for (const auto &h : households) {
        SCOPED_TRACE(h.name);
        QHash<QString, StatementTotals> totals;
        for (const Patient &p : h.members)
            totals.insert(p.id, StatementTotals::of(test::run(w.ledger->getLedgerForPatient(p.id)),
                                                    test::run(w.claims->getClaimsForPatient(p.id)), p.id));
        const FamilyBalance landed = FamilyBalance::of(h.members, totals);
        const FamilyBalance read = test::run(w.ledger->getFamilyBalance(h.members));
        EXPECT_TRUE(sameBits(read.due, landed.due)) << read.due << " against " << landed.due;
        EXPECT_TRUE(sameBits(read.awaitingInsurance, landed.awaitingInsurance))
            << read.awaitingInsurance << " against " << landed.awaitingInsurance;
        EXPECT_TRUE(sameBits(read.credit, landed.credit)) << read.credit << " against " << landed.credit;
        EXPECT_EQ(read.includesArchived, landed.includesArchived);
    }
}

TEST(LedgerBalanceSql, HandWorkedFamilyFigures)
{
    test::BillingStoreWorld w;
    test::run(w.db->execute(
        QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, updated_at, "
                       "deleted) VALUES ('a1', 'a', 'Charge', 120, 1, '', 'c1', 1, 0), ('a2', 'a', 'Payment', 20, 2, '', "
                       "'c1', 1, 0), ('a3', 'a', 'Charge', 500, 3, '', 'c1', 1, 1), ('b1', 'b', 'Payment', 35.5, 1, '', "
                       "'c1', 1, 0), ('c1', 'c', 'Charge', 10, 1, '', 'c1', 1, 0)"),
        {}, {}));
    test::run(w.db->execute(
        QStringLiteral("INSERT INTO insurance_claims (id, patient_id, claim_date, status, procedures_list, insurer_share, "
                       "clinic_id, updated_at, deleted) VALUES ('k1', 'a', 1, 'submitted', '', 30, 'c1', 1, 0), ('k2', "
                       "'a', 2, 'paid', '', 40, 'c1', 1, 0), ('k3', 'c', 1, 'Sent', '', 25, 'c1', 1, 0), ('k4', 'a', 3, "
                       "'submitted', '', 50, 'c1', 1, 1)"),
        {}, {}));
    // a owes 100 with 30 awaited: 70 due; b has 35.50 of credit; c owes 10 but 25 is awaited: nothing due
    const FamilyBalance f =
        test::run(w.ledger->getFamilyBalance({member("a", "active"), member("b", "archived"), member("c", "active")}));
    EXPECT_EQ(f.due, 70.0);
    EXPECT_EQ(f.awaitingInsurance, 55.0);
    EXPECT_EQ(f.credit, 35.5);
    EXPECT_TRUE(f.includesArchived);
}
