#include "data/repositories/patient_store_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvik;

namespace {
constexpr int kPatients = 100000;
constexpr int kRounds = 5;
} // namespace

// Not a timed test: prints what a patient search costs against a bare LIKE query over the same rows and names,
// once uncached (the roster read, its sort and the search keys) and once over the cached roster.
TEST(PatientSearchBenchmark, DISABLED_SearchAgainstABareLikeQuery)
{
    test::PatientStoreWorld w;
    std::function<QCoro::Task<>(db::SqlExecutor &)> fill = [](db::SqlExecutor &tx) -> QCoro::Task<> {
        for (int i = 0; i < kPatients; ++i) {
            auto inserting = tx.execute(
                QStringLiteral("INSERT INTO patients (id, first_name, last_name, phone_number, clinic_id, created_at, "
                               "updated_at) VALUES (?, ?, ?, ?, 'c1', 1, 1)"),
                {QStringLiteral("p%1").arg(i), QStringLiteral("علی%1").arg(i % 977),
                 QStringLiteral("رضایی%1").arg(i % 613), QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'))},
                {});
            co_await std::move(inserting);
        }
    };
    test::run(w.db->transaction(fill));
    const QString query = QStringLiteral("رضایی42");

    QElapsedTimer timer;
    timer.start();
    int bareHits = 0;
    for (int r = 0; r < kRounds; ++r)
        bareHits =
            test::run(w.db->query(QStringLiteral("SELECT * FROM patients WHERE deleted = 0 AND (first_name LIKE ? "
                                                 "OR last_name LIKE ? OR phone_number LIKE ?)"),
                                  {QStringLiteral("%") + query + QStringLiteral("%"),
                                   QStringLiteral("%") + query + QStringLiteral("%"),
                                   QStringLiteral("%") + query + QStringLiteral("%")}))
                .size();
    const double bare = double(timer.nsecsElapsed()) / 1e6 / kRounds;

    double uncached = 0;
    int hits = 0;
    for (int r = 0; r < kRounds; ++r) {
        // a change notification drops the roster
        test::run(w.db->execute(QStringLiteral("UPDATE patients SET deleted = 0 WHERE id = 'p0'"), {},
                                {QStringLiteral("patients")}));
        timer.restart();
        hits = test::run(w.patients->searchPatients(query)).size();
        uncached += double(timer.nsecsElapsed()) / 1e6;
    }
    uncached /= kRounds;
    timer.restart();
    for (int r = 0; r < kRounds; ++r)
        test::run(w.patients->searchPatients(query));
    const double cached = double(timer.nsecsElapsed()) / 1e6 / kRounds;

    EXPECT_EQ(hits, bareHits);
    std::cout << kPatients << " patients, " << hits << " found: bare LIKE " << bare << " ms; uncached search "
              << uncached << " ms = x" << uncached / bare << "; cached search " << cached << " ms = x" << cached / bare
              << std::endl;
}
