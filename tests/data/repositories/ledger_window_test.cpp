// The ledger's reads for the screen: the head of a patient's ledger in one go, and the pages after it.
#include "billing_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
LedgerEntry line(const QString &id, const QString &patient, const QString &type, double amount, qint64 secs)
{
    LedgerEntry e;
    e.id = id;
    e.patientId = patient;
    e.type = type;
    e.amount = amount;
    e.date = QDateTime::fromSecsSinceEpoch(secs);
    return e;
}
} // namespace

TEST(LedgerWindow, TheHeadAndThePagesFollowTheLedgerOrderAndTheBalance)
{
    test::BillingStoreWorld w;
    const qint64 t = 1767225600;
    const QList<LedgerEntry> lines{
        line("b", "p1", "Charge", 100.10, t + 60), line("a", "p1", "Charge", 50, t + 60),
        line("c", "p1", "Payment", 30.05, t + 120), line("d", "p1", "Adjustment", 5, t),
        line("rev-c", "p1", "Payment", -30.05, t + 180), line("x", "p2", "Charge", 999, t + 240),
        line("e", "p1", "Payment", 1, t - 60),
    };
    for (const LedgerEntry &e : lines)
        test::run(w.ledger->addLedgerEntry(e));
    test::run(w.ledger->deleteLedgerEntry(QStringLiteral("e")));

    const LedgerWindow head = test::run(w.ledger->getLedgerWindow(QStringLiteral("p1"), 3));
    EXPECT_EQ(head.balance, test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))));
    EXPECT_DOUBLE_EQ(head.balance, 145.10);
    EXPECT_EQ(head.count, 5);
    EXPECT_EQ(head.reversals.keys(), QStringList{QStringLiteral("rev-c")});
    EXPECT_EQ(head.reversals.value(QStringLiteral("rev-c")), QDateTime::fromSecsSinceEpoch(t + 180));
    QStringList ids;
    for (const LedgerEntry &e : head.lines)
        ids << e.id;
    // newest first; within one second by id
    EXPECT_EQ(ids, (QStringList{"rev-c", "c", "a"}));

    const LedgerEntry &last = head.lines.last();
    QStringList rest;
    for (const LedgerEntry &e : test::run(w.ledger->getLedgerPage(QStringLiteral("p1"), {last.date, last.id}, 3)))
        rest << e.id;
    EXPECT_EQ(rest, (QStringList{"b", "d"}));

    const LedgerWindow none = test::run(w.ledger->getLedgerWindow(QStringLiteral("nobody"), 3));
    EXPECT_EQ(none, LedgerWindow{});
}
