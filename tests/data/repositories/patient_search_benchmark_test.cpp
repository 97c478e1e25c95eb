#include "../ui_stall_watchdog.h"
#include "core/text/text_search.h"
#include "data/repositories/patient_store_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace orvik;

namespace {
constexpr int kPatients = 100000;
constexpr int kRounds = 5;

const char *const kFirstNames[] = {"محمد", "علی", "رضا", "حسین", "مهدی", "فاطمه", "زهرا", "مریم", "سارا", "نرگس",
                                   "امیر", "محمدرضا", "حمید", "کاظم", "یاسمن", "نیلوفر", "مصطفی", "پریسا", "بهاره",
                                   "سعید", "Ali", "Sara", "David", "Maryam", "John", "Neda", "Reza", "Leila"};
const char *const kLastNames[] = {"رضایی", "محمدی", "حسینی", "احمدی", "کریمی", "موسوی", "جعفری", "کاظمی", "رحیمی",
                                  "صادقی", "نوری", "یزدانی", "قاسمی", "اکبری", "سلیمانی", "عباسی", "محمدپور",
                                  "زارع", "فرهادی", "Karimi", "Smith", "Ahmadi", "Rostami", "Brown"};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

// Not a timed test: prints what a patient search and the roster cost against bare reads of the same rows in the
// same file: the first search of a three-letter Persian prefix and the next keystroke against a bare LIKE over
// the folded names, the roster's update after one patient's change against a bare single-row read, and the
// longest the UI thread waited for its events meanwhile.
TEST(PatientSearchBenchmark, DISABLED_SearchAndRosterAgainstBareReads)
{
    test::PatientStoreWorld w;
    std::function<QCoro::Task<>(db::SqlExecutor &)> fill = [](db::SqlExecutor &tx) -> QCoro::Task<> {
        const int firsts = int(std::size(kFirstNames));
        const int lasts = int(std::size(kLastNames));
        for (int i = 0; i < kPatients; ++i) {
            auto inserting = tx.execute(
                QStringLiteral("INSERT INTO patients (id, first_name, last_name, phone_number, national_id, clinic_id, "
                               "created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'c1', 1, 1)"),
                {QStringLiteral("p%1").arg(i), QString::fromUtf8(kFirstNames[i % firsts]),
                 QString::fromUtf8(kLastNames[(i / firsts + i) % lasts]),
                 QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0')),
                 QStringLiteral("%1").arg(1000000000LL + i * 7919LL)},
                {});
            co_await std::move(inserting);
        }
    };
    test::run(w.db->transaction(fill));
    test::UiStallWatchdog watchdog;

    const QString prefix = QStringLiteral("محم");
    const QString next = QStringLiteral("محمد");
    const QString like = QStringLiteral("%") + normalizeSearchText(prefix) + QStringLiteral("%");
    const QString bareSql = QStringLiteral("SELECT p.* FROM patient_search AS s JOIN patients AS p ON p.id = s.id WHERE "
                                           "s.live = 1 AND s.names LIKE ?");
    // the longest UI-thread stall of each measured step, the bare reads' own apart
    QStringList stalls;
    auto stallOf = [&](const char *what) {
        stalls << QStringLiteral("%1 %2 ms").arg(QString::fromLatin1(what)).arg(watchdog.longestStallMs(), 0, 'f', 1);
        watchdog.reset();
    };
    QElapsedTimer timer;
    timer.start();
    int bareHits = 0;
    for (int r = 0; r < kRounds; ++r)
        bareHits = test::run(w.db->query(bareSql, {like})).size();
    const double bare = msSince(timer) / kRounds;
    stallOf("bare LIKE");

    double first = 0;
    double keystroke = 0;
    double firstStall = 0;
    double nextStall = 0;
    int hits = 0;
    int nextHits = 0;
    for (int r = 0; r < kRounds; ++r) {
        // a committed change of the table: nothing of an earlier search is reused
        test::run(w.db->execute(QStringLiteral("UPDATE patients SET deleted = 0 WHERE id = 'p0'"), {},
                                {QStringLiteral("patients")}));
        watchdog.reset();
        timer.restart();
        hits = test::run(w.patients->searchPatients(prefix)).size();
        first += msSince(timer);
        firstStall = std::max(firstStall, watchdog.longestStallMs());
        watchdog.reset();
        timer.restart();
        nextHits = test::run(w.patients->searchPatients(next)).size();
        keystroke += msSince(timer);
        nextStall = std::max(nextStall, watchdog.longestStallMs());
    }
    stalls << QStringLiteral("first search %1 ms").arg(firstStall, 0, 'f', 1)
           << QStringLiteral("next keystroke %1 ms").arg(nextStall, 0, 'f', 1);
    watchdog.reset();
    first /= kRounds;
    keystroke /= kRounds;
    EXPECT_EQ(hits, bareHits);

    // The roster, watched as the patient list watches it.
    int emissions = 0;
    qsizetype listed = 0;
    Subscription watching = w.patients->watchAllPatients().listen([&](const QList<Patient> &all) {
        ++emissions;
        listed = all.size();
    });
    ASSERT_TRUE(test::waitUntil([&] { return emissions > 0; }, 600000));
    EXPECT_EQ(listed, kPatients);
    stallOf("roster load");
    timer.restart();
    double bareRow = 0;
    for (int r = 0; r < kRounds; ++r)
        test::run(w.db->query(QStringLiteral("SELECT * FROM patients WHERE id = ?"), {QStringLiteral("p%1").arg(r * 7)}));
    bareRow = msSince(timer) / kRounds;
    double rosterUpdate = 0;
    for (int r = 0; r < kRounds; ++r) {
        const QString id = QStringLiteral("p%1").arg(r * 7);
        // written without an announcement, then told to the roster as a commit would tell it
        test::run(w.db->execute(QStringLiteral("UPDATE patients SET last_name = ? WHERE id = ?"),
                                {QStringLiteral("آرین%1").arg(r), id}, {}));
        timer.restart();
        test::run(w.patients->applyRosterChanges({id}));
        rosterUpdate += msSince(timer);
    }
    rosterUpdate /= kRounds;
    stallOf("roster update, watched");
    watching.cancel();
    double rosterAlone = 0;
    for (int r = 0; r < kRounds; ++r) {
        const QString id = QStringLiteral("p%1").arg(r * 11 + 1);
        test::run(w.db->execute(QStringLiteral("UPDATE patients SET last_name = ? WHERE id = ?"),
                                {QStringLiteral("آرش%1").arg(r), id}, {}));
        timer.restart();
        test::run(w.patients->applyRosterChanges({id}));
        rosterAlone += msSince(timer);
    }
    rosterAlone /= kRounds;
    stallOf("roster update, alone");

    std::cout << kPatients << " patients; \"" << prefix.toStdString() << "\" finds " << hits << ", \""
              << next.toStdString() << "\" " << nextHits << "\n"
              << "bare LIKE over the folded names " << bare << " ms\n"
              << "first search " << first << " ms = x" << first / bare << "\n"
              << "next keystroke " << keystroke << " ms = x" << keystroke / bare << "\n"
              << "bare single-row read " << bareRow << " ms\n"
              << "roster update after one change, no watcher " << rosterAlone << " ms = x" << rosterAlone / bareRow
              << "\n"
              << "roster update after one change, with the 100,000-patient list sent to a watcher " << rosterUpdate
              << " ms = x" << rosterUpdate / bareRow << "\n"
              << "longest UI-thread stall: " << stalls.join(QStringLiteral("; ")).toStdString() << std::endl;
}
