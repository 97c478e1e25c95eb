// Not a timed test: what opening, scrolling and changing a 10,000-line ledger costs through the holder and the
// page, each against a bare SQL read of the same rows in the same run.
#include "ledger_world_fixture.h"

#include "../../../data/repositories/ledger_benchmark_rows.h"

#include "domain/use_cases/billing/money_rounding.h"

#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace orvik;

namespace {
constexpr int kBenchOwnLines = test::kLedgerBenchOwnLines;
constexpr int kBenchOtherLines = test::kLedgerBenchOtherLines;
constexpr int kBenchRounds = 5;

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void fillLedgerBenchmark(test::LedgerWorld &w)
{
    const QString clinic = w.world.clinicId;
    std::function<QCoro::Task<>(db::SqlExecutor &)> fill = [clinic](db::SqlExecutor &tx) -> QCoro::Task<> {
        auto filling = test::fillLedgerBenchmarkRows(tx, clinic);
        co_await std::move(filling);
    };
    test::run(w.device.db->transaction(fill));
}

double bareSum(test::LedgerWorld &w)
{
    return test::run(w.device.db->query(QStringLiteral("SELECT SUM(CASE type WHEN 'Charge' THEN amount ELSE -amount END) "
                                                       "FROM ledger_entries WHERE patient_id = 'p1' AND deleted = 0")))
        .rows[0][0]
        .toDouble();
}
} // namespace

TEST(LedgerBenchmark, DISABLED_OpenScrollAndChangeAgainstBareReads)
{
    test::LedgerWorld w;
    w.addPatient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Mohammadi"));
    fillLedgerBenchmark(w);

    QElapsedTimer timer;
    timer.start();
    double bare = 0;
    for (int r = 0; r < kBenchRounds; ++r)
        bare = bareSum(w);
    const double bareMs = msSince(timer) / kBenchRounds;

    timer.restart();
    double balance = 0;
    for (int r = 0; r < kBenchRounds; ++r)
        balance = test::run(w.ledger->getPatientBalance(QStringLiteral("p1")));
    const double balanceMs = msSince(timer) / kBenchRounds;

    double holderMs = 0;
    for (int r = 0; r < kBenchRounds; ++r) {
        LedgerBloc bloc(w.ledgerActions());
        timer.restart();
        bloc.add(LoadPatientLedger{QStringLiteral("p1")});
        test::waitUntil([&] { return bloc.loaded() != nullptr; }, 60000);
        holderMs += msSince(timer);
    }
    holderMs /= kBenchRounds;

    // the page's first painted frame with the balance and the first lines
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    auto *layout = new QVBoxLayout(&host);
    host.show();
    test::drainEvents();
    timer.restart();
    auto *page = new LedgerPage(QStringLiteral("p1"), test::ledgerPageActions(w), &host);
    layout->addWidget(page);
    test::waitUntil([&] { return page->model().rowCount() > 0; }, 60000);
    host.repaint();
    const double pageMs = msSince(timer);

    // one scroll step: the next page of lines, against a bare SELECT of the same rows
    const LedgerEntry last = page->model().rows().last().entry;
    timer.restart();
    const int before = page->model().rowCount();
    page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
    page->model().fetchMore({});
    test::waitUntil([&] { return page->model().rowCount() > before; }, 60000);
    const double scrollMs = msSince(timer);
    timer.restart();
    for (int r = 0; r < kBenchRounds; ++r)
        test::run(w.device.db->query(QStringLiteral("SELECT * FROM ledger_entries WHERE patient_id = 'p1' AND deleted = 0 AND "
                                                    "(date < ? OR (date = ? AND id > ?)) ORDER BY date DESC, id LIMIT 50"),
                                     {last.date.toSecsSinceEpoch(), last.date.toSecsSinceEpoch(), last.id}));
    const double barePageMs = msSince(timer) / kBenchRounds;

    // one added line: the balance and the pages already fetched are read again
    const int fetched = page->model().rowCount();
    timer.restart();
    w.write(w.line(QStringLiteral("added"), QStringLiteral("Charge"), 12.34, {}, -365));
    test::waitUntil([&] { return page->model().rows().first().entry.id == QStringLiteral("added"); }, 60000);
    const double changeMs = msSince(timer);

    const QList<LedgerEntry> entries = test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1")));
    EXPECT_EQ(std::llround(balance * 100), std::llround(roundMoney(bare) * 100));
    EXPECT_EQ(std::llround(page->bloc().loaded()->balance * 100), std::llround(ledgerBalance(entries) * 100));
    std::cout << entries.size() << " live lines of " << kBenchOwnLines + kBenchOtherLines + 1 << ": bare SUM " << bareMs
              << " ms; getPatientBalance " << balanceMs << " ms = x" << balanceMs / bareMs
              << "; holder to its first LedgerLoaded " << holderMs << " ms = x" << holderMs / bareMs
              << "; page to its first painted frame " << pageMs << " ms = x" << pageMs / bareMs << "; one scroll step "
              << scrollMs << " ms against a bare SELECT of the page " << barePageMs << " ms = x" << scrollMs / barePageMs
              << "; re-read after one added line (" << fetched << " lines fetched) " << changeMs << " ms = x"
              << changeMs / bareMs << std::endl;
}
