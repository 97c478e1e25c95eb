#include "../ui_stall_watchdog.h"
#include "billing_store_fixture.h"
#include "ledger_benchmark_rows.h"
#include "domain/use_cases/billing/money_rounding.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace orvik;

namespace {
constexpr int kOwnLines = test::kLedgerBenchOwnLines;
constexpr int kOtherLines = test::kLedgerBenchOtherLines;
constexpr int kClaims = test::kLedgerBenchClaims;
constexpr int kRounds = 5;

qint64 cents(double amount)
{
    return std::llround(amount * 100);
}
} // namespace

// Not a timed test: prints what a patient's balance costs through the ledger store, and the statement totals
// over the entries read, each against a bare SUM over the same live rows, and checks all three agree to the cent.
TEST(LedgerBalanceBenchmark, DISABLED_BalanceAgainstABareSum)
{
    test::BillingStoreWorld w;
    std::function<QCoro::Task<>(db::SqlExecutor &)> fill = [](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto filling = test::fillLedgerBenchmarkRows(tx, QStringLiteral("c1"));
        co_await std::move(filling);
    };
    test::run(w.db->transaction(fill));

    test::UiStallWatchdog watchdog;
    QElapsedTimer timer;
    timer.start();
    double bare = 0;
    for (int r = 0; r < kRounds; ++r)
        bare = test::run(w.db->query(QStringLiteral("SELECT SUM(CASE type WHEN 'Charge' THEN amount ELSE -amount END) "
                                                    "FROM ledger_entries WHERE patient_id = 'p1' AND deleted = 0")))
                   .rows[0][0]
                   .toDouble();
    const double bareMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;

    timer.restart();
    double balance = 0;
    for (int r = 0; r < kRounds; ++r)
        balance = test::run(w.ledger->getPatientBalance(QStringLiteral("p1")));
    const double balanceMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    const double stallMs = watchdog.longestStallMs();

    const QList<LedgerEntry> entries = test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1")));
    const QList<InsuranceClaim> claims = test::run(w.claims->getClaimsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(claims.size(), kClaims);
    timer.restart();
    StatementTotals totals;
    for (int r = 0; r < kRounds; ++r)
        totals = StatementTotals::of(entries, claims, QStringLiteral("p1"));
    const double totalsMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;

    EXPECT_EQ(entries.size(), kOwnLines - kOwnLines / 50);
    EXPECT_EQ(cents(balance), cents(roundMoney(bare)));
    EXPECT_EQ(cents(totals.balance), cents(roundMoney(bare)));
    std::cout << entries.size() << " live lines of " << kOwnLines + kOtherLines << ", balance " << balance
              << ": bare SUM " << bareMs << " ms; getPatientBalance " << balanceMs << " ms = x" << balanceMs / bareMs
              << "; StatementTotals.of over the read lines and " << kClaims << " claims " << totalsMs << " ms = x"
              << totalsMs / bareMs << "; longest UI-thread stall during the bare and the store reads " << stallMs
              << " ms" << std::endl;
}
