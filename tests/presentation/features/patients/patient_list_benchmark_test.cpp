#include "data/analytics/operations_service.h"
#include "data/local/config/clinic_config.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/repositories/patient_store_fixture.h"
#include "data/ui_stall_watchdog.h"
#include "core/text/text_search.h"
#include "domain/access/access_fixture.h"
#include "presentation/features/patients/bloc/patient_import_cubit.h"
#include "presentation/features/patients/patient_list_page.h"
#include "presentation/features/patients/rules/patient_import_rules.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvik;

namespace {

constexpr int kPatients = 100000;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void seed(test::PatientStoreWorld &w)
{
    auto exec = [&](const QString &sql) { test::run(w.db->execute(sql, {}, {})); };
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kPatients);
    exec(numbers + QStringLiteral(
                       "INSERT INTO patients (id, first_name, last_name, phone_number, national_id, status, clinic_id, "
                       "created_at, updated_at, deleted) SELECT 'p' || i, CASE i % 4 WHEN 0 THEN 'علی' WHEN 1 THEN 'Sara' "
                       "WHEN 2 THEN 'مریم' ELSE 'John' END || i, CASE i % 3 WHEN 0 THEN 'رضایی' WHEN 1 THEN 'Karimi' ELSE "
                       "'محمدی' END, '0912' || printf('%07d', i), printf('%010d', i * 7919), CASE i % 10 WHEN 0 THEN "
                       "'inactive' WHEN 1 THEN 'archived' ELSE 'active' END, 'c1', 1767225600, 1767225600, 0 FROM n"));
    exec(numbers + QStringLiteral("INSERT INTO patient_tags (id, patient_id, label, created_at, clinic_id, updated_at) "
                                  "SELECT 't' || i, 'p' || i, CASE i % 3 WHEN 0 THEN 'VIP' ELSE 'Diabetic' END, "
                                  "1767225600, 'c1', 1767225600 FROM n WHERE i % 5 = 0"));
    exec(numbers + QStringLiteral(
                       "INSERT INTO appointments (id, patient_id, start_time, end_time, operatory_id, status, "
                       "visit_status, confirmation_status, provider_id, clinic_id, created_at, updated_at) SELECT 'a' || i, "
                       "'p' || (i * 250), 1767225600 + i * 3600, 1767229200 + i * 3600, 'Chair 1', 'Scheduled', "
                       "'scheduled', 'unconfirmed', 'dr1', 'c1', 1767225600, 1767225600 FROM n WHERE i <= 400"));
}

} // namespace

// Not a timed test: prints what the directory costs over 100,000 patients with tags and a few hundred visits
// against bare reads of the same rows in the same file, and the longest the UI thread waited meanwhile.
TEST(PatientListBenchmark, DISABLED_OpenSearchEditScrollAndImportAgainstBareReads)
{
    sl().setAllowReassignment(true);
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::owner, true);
    test::PatientStoreWorld w;
    seed(w);
    auto tags = OfflinePatientTagRepository::create(w.db, *w.engine, w.session);
    OperationsService operations(w.db, ClinicConfig::instance());

    QElapsedTimer timer;
    timer.start();
    const int bareRows = test::run(w.db->query(QStringLiteral("SELECT * FROM patients WHERE deleted = 0"))).size();
    const double bareSelect = msSince(timer);

    timer.restart();
    test::run(operations.patientDerivedStates());
    const double derivedRead = msSince(timer);
    timer.restart();
    const int tagCount = test::run(tags->getAllTags()).size();
    const double tagRead = msSince(timer);
    int rosterSize = 0;
    timer.restart();
    {
        Subscription first = w.patients->watchAllPatients().listen([&](const QList<Patient> &all) { rosterSize = all.size(); });
        test::waitUntil([&] { return rosterSize > 0; }, 600000);
    }
    const double rosterRead = msSince(timer);

    PatientListPageActions actions;
    actions.list.watchRoster = [&] { return w.patients->watchAllPatients(); };
    actions.list.watchSignals = [&] { return operations.watchPatientListSignals(); };
    actions.list.derivedStates = [&] { return operations.patientDerivedStates(); };
    actions.list.leads = [&] { return operations.leads(); };
    actions.list.tags = [&] { return tags->getAllTags(); };
    actions.canImport = [] { return true; };
    actions.phone = [](const QString &raw) { return ClinicConfig::instance().phone(raw); };

    test::UiStallWatchdog watchdog;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    timer.restart();
    auto *page = new PatientListPage(actions, &host);
    page->delegate()->setAnimated(false);
    layout->addWidget(page);
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return page->model().rowCount() > 0; }, 600000));
    page->list()->viewport()->repaint();
    const double firstDrawn = msSince(timer);
    const double openStall = watchdog.longestStallMs();
    EXPECT_EQ(page->bloc().rosterSize(), bareRows);

    // one keystroke: the view recomputed and the list repainted
    const QString like = QStringLiteral("%") + normalizeSearchText(QStringLiteral("علی1")) + QStringLiteral("%");
    timer.restart();
    const int likeHits = test::run(w.db->query(
        QStringLiteral("SELECT p.* FROM patient_search AS s JOIN patients AS p ON p.id = s.id WHERE s.live = 1 AND "
                       "s.names LIKE ?"),
        {like})).size();
    const double bareLike = msSince(timer);
    page->searchField()->setText(QStringLiteral("علی"));
    page->bloc().add(SearchPatients{QStringLiteral("علی")});
    timer.restart();
    page->bloc().add(SearchPatients{QStringLiteral("علی1")});
    page->list()->viewport()->repaint();
    const double keystroke = msSince(timer);
    timer.restart();
    page->bloc().add(SearchPatients{QString()});
    page->list()->viewport()->repaint();
    const double cleared = msSince(timer);

    // one edited patient reaching the shown list
    Patient edited = *test::run(w.patients->getPatientById(QStringLiteral("p8")));
    edited.lastName = QStringLiteral("آرین");
    int emissions = 0;
    double storeWrite = 0;
    double storeRoster = 0;
    Subscription counting = w.patients->watchAllPatients().listen([&](const QList<Patient> &) {
        ++emissions;
        storeRoster = msSince(timer);
    });
    test::waitUntil([&] { return emissions > 0; }, 600000);
    emissions = 0;
    timer.restart();
    test::run(w.patients->savePatient(edited));
    storeWrite = msSince(timer);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QModelIndex at = page->model().indexOf(QStringLiteral("p8"));
            const PatientRowData *row = page->model().rowData(at);
            return row && row->patient->lastName == QStringLiteral("آرین");
        },
        600000));
    const double editShown = msSince(timer);
    counting.cancel();

    // the whole list by pages
    QListView *list = page->list();
    test::waitUntil([&] { return list->verticalScrollBar()->maximum() > 100000; }, 600000);
    QScrollBar *bar = list->verticalScrollBar();
    int pages = 0;
    timer.restart();
    for (int at = 0; at <= bar->maximum(); at += list->viewport()->height()) {
        bar->setValue(at);
        list->viewport()->repaint();
        ++pages;
    }
    const double perPage = msSince(timer) / std::max(1, pages);

    // a 2,000-row file's plan against the read of the stored patients it needs
    QList<QStringList> rows;
    for (int i = 0; i < 2000; ++i)
        rows << QStringList{QStringLiteral("New%1").arg(i), QStringLiteral("Person"),
                            QStringLiteral("0935%1").arg(i, 7, 10, QLatin1Char('0'))};
    timer.restart();
    const QList<Patient> stored = test::run(w.patients->getAllPatients());
    const double storedRead = msSince(timer);
    const PatientImportMapping mapping{{PatientImportField::firstName, 0},
                                       {PatientImportField::lastName, 1},
                                       {PatientImportField::phone, 2}};
    timer.restart();
    const PatientImportPlan plan =
        buildPatientImportPlan(ImportDateOrder::dayFirst, patientImportCandidates(stored, mapping, rows), mapping, rows);
    const double planBuild = msSince(timer);
    EXPECT_EQ(plan.drafts.size(), 2000);

    std::cout << kPatients << " patients, " << bareRows << " rows read bare\n"
              << "bare SELECT of the patient rows " << bareSelect << " ms\n"
              << "of it: the store's roster " << rosterRead << " ms, derived states " << derivedRead << " ms, "
              << tagCount << " tags " << tagRead << " ms\n"
              << "first drawn list (roster, derived states, leads, tags, counts, first screen painted) " << firstDrawn
              << " ms = x" << firstDrawn / bareSelect << "; longest UI-thread stall during the open " << openStall
              << " ms\n"
              << "bare LIKE over the folded names (" << likeHits << " rows) " << bareLike << " ms\n"
              << "one keystroke, recompute and repaint " << keystroke << " ms = x" << keystroke / bareLike << "\n"
              << "the search cleared (every patient back) " << cleared << " ms = x" << cleared / bareLike << "\n"
              << "one edited patient reaching the shown list " << editShown << " ms = x" << editShown / firstDrawn
              << " of the first open (the store's write " << storeWrite << " ms, its roster out after "
              << storeRoster << " ms)\n"
              << "scrolling the whole list by pages: " << pages << " pages, " << perPage << " ms a page\n"
              << "2,000-row plan against 100,000 stored patients " << planBuild << " ms = x" << planBuild / storedRead
              << " of their read (" << storedRead << " ms)\n"
              << "longest UI-thread stall overall " << watchdog.longestStallMs() << " ms" << std::endl;
    // the store's reads still under way end before the store closes
    test::waitUntil([&] { return !page->bloc().refreshing(); }, 600000);
    delete page;
}
