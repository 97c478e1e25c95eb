#include "core/logging/app_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/home_fakes.h"
#include "presentation/features/home/rudodaza/data/lab_bench_cubit.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_page.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_lab_home.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QPushButton>

#include <stdexcept>

using namespace orvik;
using namespace orvik::homefakes;
using namespace std::chrono_literals;

namespace {

int benchLogged(const QString &tag, const QString &text)
{
    int n = 0;
    for (const QString &line : AppLogger::recentLines())
        if (line.contains(tag) && line.contains(text))
            ++n;
    return n;
}

LabCase benchCase(const char *id, const char *lab, const char *patient, std::optional<QDate> back,
                const char *status = "Sent")
{
    LabCase c;
    c.id = QString::fromLatin1(id);
    c.labName = QString::fromUtf8(lab);
    c.patientId = QString::fromLatin1(patient);
    if (back)
        c.expectedReturnDate = back->startOfDay();
    c.status = QString::fromLatin1(status);
    return c;
}

Patient benchPatient(const char *id, const char *first, const char *last)
{
    Patient p;
    p.id = QString::fromLatin1(id);
    p.firstName = QString::fromUtf8(first);
    p.lastName = QString::fromUtf8(last);
    return p;
}

// The bench's stores as streams the test feeds, and a clock it drives: Monday 23:58 local time.
struct FakeBench {
    FakeClock clock{localAt(kMonday, 23, 58).toUTC()};
    Broadcaster<QList<LabCase>> cases;
    Broadcaster<QList<Patient>> patients;
    int caseListens = 0;
    bool subscribeThrows = false;

    LabBenchActions actions()
    {
        LabBenchActions a;
        a.activeLabCases = [this] {
            ++caseListens;
            if (subscribeThrows)
                throw std::runtime_error("database closed");
            return cases.stream();
        };
        a.allPatients = [this] { return patients.stream(); };
        a.clock = &clock;
        return a;
    }
};

const QList<Patient> kPatients = {benchPatient("p1", "Sara", "Ahmadi"), benchPatient("p2", "Reza", "Karimi")};

// An overdue crown of yesterday, a bridge due today, one back from the lab, a seated one and one whose patient was
// deleted (due later), given in a jumbled order.
QList<LabCase> benchCases()
{
    return {
        benchCase("c4", "Nova Lab", "p2", kMonday.addDays(3), "Seated"),
        benchCase("c2", "Arya Dental Lab", "p2", kMonday),
        benchCase("c3", "Nova Lab", "p1", kMonday.addDays(-3), "Received"),
        benchCase("c5", "Nova Lab", "gone", kMonday.addDays(5)),
        benchCase("c1", "Arya Dental Lab", "p1", kMonday.addDays(-1)),
    };
}

} // namespace

TEST(LabBenchCubit, TheQueueItsCountsAndAMidnightThatMakesTodaysCaseOverdue)
{
    FakeBench bench;
    LabBenchCubit cubit(bench.actions());
    int emissions = 0;
    QObject::connect(&cubit, &LabBenchCubit::stateChanged, [&] { ++emissions; });
    cubit.start();
    EXPECT_TRUE(cubit.state()->loading);
    bench.patients.add(kPatients);
    EXPECT_EQ(emissions, 0) << "names alone build no view";
    bench.cases.add(benchCases());
    ASSERT_FALSE(cubit.state()->loading);

    const struct {
        const char *id;
        std::optional<QString> name;
        bool overdue;
        bool dueToday;
    } expected[] = {
        {"c1", QStringLiteral("Sara Ahmadi"), true, false},
        {"c2", QStringLiteral("Reza Karimi"), false, true},
        {"c5", std::nullopt, false, false},
        {"c3", QStringLiteral("Sara Ahmadi"), false, false},
        {"c4", QStringLiteral("Reza Karimi"), false, false},
    };
    QList<LabBenchRow> rows = cubit.state()->view.rows;
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.at(i).labCase.id, QString::fromLatin1(expected[i].id));
        EXPECT_EQ(rows.at(i).patientName, expected[i].name);
        EXPECT_EQ(rows.at(i).overdue, expected[i].overdue);
        EXPECT_EQ(rows.at(i).dueToday, expected[i].dueToday);
    }
    EXPECT_EQ(cubit.state()->view.stats, (LabQueueStats{1, 4, 1}));

    // the first whole minute re-derives with the same cases; midnight turns today's case overdue
    const int before = emissions;
    bench.clock.advance(2min);
    test::drainEvents();
    EXPECT_GT(emissions, before);
    rows = cubit.state()->view.rows;
    EXPECT_EQ(rows.at(0).labCase.id, QStringLiteral("c1"));
    EXPECT_EQ(rows.at(1).labCase.id, QStringLiteral("c2"));
    EXPECT_TRUE(rows.at(1).overdue);
    EXPECT_FALSE(rows.at(1).dueToday);
    EXPECT_EQ(cubit.state()->view.stats, (LabQueueStats{0, 4, 2}));
    EXPECT_EQ(cubit.state()->now->date(), kMonday.addDays(1));
    // every emission notifies, even one equal to the last
    const int settled = emissions;
    bench.cases.add(benchCases());
    EXPECT_EQ(emissions, settled + 1);
    test::run(cubit.close());
    bench.cases.add({});
    bench.clock.advance(2min);
    test::drainEvents();
    EXPECT_EQ(emissions, settled + 1) << "nothing after close";
}

TEST(LabBenchCubit, FailuresAreLoggedAndRetryShowsTheSpinnerBeforeTheNewResult)
{
    AppLogger::resetForTests();
    FakeBench bench;
    LabBenchCubit cubit(bench.actions());
    QList<std::shared_ptr<const LabBenchState>> seen;
    QObject::connect(&cubit, &LabBenchCubit::stateChanged, [&] { seen << cubit.state(); });
    cubit.start();
    bench.cases.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(cubit.state()->failed);
    EXPECT_FALSE(cubit.state()->loading);
    EXPECT_TRUE(cubit.state()->view.rows.isEmpty());
    EXPECT_EQ(benchLogged(QStringLiteral("LabBench"), QStringLiteral("lab cases could not be read")), 1);

    // the retry ends both watches, shows loading, and listens again
    seen.clear();
    test::run(cubit.retry());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first()->loading);
    EXPECT_FALSE(seen.first()->failed);
    EXPECT_EQ(bench.caseListens, 2);
    bench.patients.addError(std::make_exception_ptr(std::runtime_error("no such table")));
    EXPECT_EQ(benchLogged(QStringLiteral("LabBench"), QStringLiteral("patient names unavailable")), 1);
    bench.cases.add({benchCase("c1", "Arya Dental Lab", "p1", kMonday)});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen.last()->loading);
    ASSERT_EQ(seen.last()->view.rows.size(), 1);
    EXPECT_EQ(seen.last()->view.rows.first().patientName, std::nullopt) << "shows Unknown patient";

    // a failure after a list keeps the cases; a later name failure changes nothing
    bench.cases.addError(std::make_exception_ptr(std::runtime_error("again")));
    EXPECT_FALSE(cubit.state()->failed);
    EXPECT_EQ(cubit.state()->view.rows.size(), 1);
    EXPECT_EQ(benchLogged(QStringLiteral("LabBench"), QStringLiteral("lab cases could not be read")), 2);

    // a store that throws while subscribing fails the same way
    FakeBench broken;
    broken.subscribeThrows = true;
    LabBenchCubit other(broken.actions());
    other.start();
    EXPECT_TRUE(other.state()->failed);
    test::run(cubit.close());
    test::run(other.close());
}

TEST(LabBenchTexts, ChipsAndDueLinesInBothLanguages)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const struct {
        const char *status;
        RudodazaChipStatus tone;
        const char *en;
        const char *fa;
    } chips[] = {
        {"Sent", RudodazaChipStatus::booked, "Sent", "ارسال‌شده"},
        {"", RudodazaChipStatus::booked, "Sent", "ارسال‌شده"},
        {"received", RudodazaChipStatus::confirmed, "Received", "دریافت‌شده"},
        {"Seated", RudodazaChipStatus::completed, "Seated", "نصب‌شده"},
        {"Completed", RudodazaChipStatus::completed, "Seated", "نصب‌شده"},
    };
    for (const auto &c : chips) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(labBenchStatusChip(*en, QString::fromLatin1(c.status)).tone, c.tone);
        EXPECT_EQ(labBenchStatusChip(*en, QString::fromLatin1(c.status)).label, QString::fromUtf8(c.en));
        EXPECT_EQ(labBenchStatusChip(*fa, QString::fromLatin1(c.status)).label, QString::fromUtf8(c.fa));
    }
    LabBenchRow row;
    row.labCase = benchCase("c1", "Arya", "p1", kMonday.addDays(-1));
    row.overdue = true;
    EXPECT_EQ(labBenchDueLine(*en, row), QStringLiteral("Due back: Jan 4, 2026 · Overdue"));
    EXPECT_EQ(labBenchDueLine(*fa, row), QStringLiteral("تاریخ بازگشت: ۱۴ دی ۱۴۰۴، عقب‌افتاده"));
    row.overdue = false;
    row.dueToday = true;
    row.labCase = benchCase("c2", "Arya", "p1", kMonday);
    EXPECT_EQ(labBenchDueLine(*en, row), QStringLiteral("Due back: Jan 5, 2026 · Due today"));
    EXPECT_EQ(labBenchDueLine(*fa, row), QStringLiteral("تاریخ بازگشت: ۱۵ دی ۱۴۰۴، سررسید امروز"));
    row.dueToday = false;
    EXPECT_EQ(labBenchDueLine(*en, row), QStringLiteral("Due back: Jan 5, 2026"));
    // the name on the bench
    EXPECT_EQ(labBenchMemberName(*en, QStringLiteral("Mina"), QStringLiteral("Lotus")), QStringLiteral("Mina"));
    EXPECT_EQ(labBenchMemberName(*en, QStringLiteral(" "), QStringLiteral("Lotus")), QStringLiteral("Lotus"));
    EXPECT_EQ(labBenchMemberName(*en, std::nullopt, QString()), QStringLiteral("Lab technician"));
    EXPECT_EQ(labBenchMemberName(*fa, std::nullopt, QString()), QStringLiteral("تکنسین لابراتوار"));
}

namespace {

struct LabWorld {
    FakeBench bench;
    FakeHome home;
    QStringList opened;
    bool labCasesAllowed = true;
    std::optional<QString> displayName = QStringLiteral("Mina Rahimi");

    RudodazaHomePageServices services()
    {
        RudodazaHomePageServices s;
        s.reads = [this] { return home.actions(); };
        s.labReads = [this] { return bench.actions(); };
        s.persona = [] { return homePersonaFor(true, false, UserRole::lab); };
        s.clinicName = [] { return QStringLiteral("Lotus Dental"); };
        s.roleLabel = [](const AppLocalizations &) { return QStringLiteral("Lab"); };
        s.displayName = [this] { return displayName; };
        s.navigate = [this](const QString &route) { opened << route; };
        s.allows = [this](const QString &route) { return labCasesAllowed || route != QLatin1String("/lab-cases"); };
        s.canSee = [](const QString &) { return true; };
        s.unreadAlerts = [] { return Stream<int>::just(1); };
        return s;
    }
};

struct ShownLab {
    std::unique_ptr<test::PageHost> host;
    RudodazaHomePage *page = nullptr;
    RudodazaLabHome *lab() const { return page->labHome(); }
};

ShownLab showLab(LabWorld &world, QSize size, const QString &language = QStringLiteral("en"))
{
    ShownLab shown;
    shown.host = std::make_unique<test::PageHost>(language, size);
    shown.page = new RudodazaHomePage(world.services(), shown.host.get());
    auto *layout = new QVBoxLayout(shown.host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown.page);
    shown.host->show();
    test::drainEvents();
    return shown;
}

} // namespace

TEST(RudodazaLabHome, ALabMemberGetsTheBenchWithItsRowsAndLinks)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        LabWorld world;
        world.labCasesAllowed = allowed;
        ShownLab shown = showLab(world, QSize(1280, 800));
        ASSERT_NE(shown.lab(), nullptr) << "a lab member with the owner flag gets the bench";
        EXPECT_EQ(shown.page->cubit(), nullptr) << "no dashboard is read";
        EXPECT_EQ(shown.lab()->shown(), shown.lab()->spinner());
        world.bench.patients.add(kPatients);
        world.bench.cases.add(benchCases());
        test::drainEvents();
        RudodazaLabHome *lab = shown.lab();
        EXPECT_EQ(lab->shown(), lab->content());
        EXPECT_EQ(lab->allCasesButton()->isVisibleTo(lab), allowed);
        const QList<RudodazaKpiTile *> tiles = lab->countTiles();
        ASSERT_EQ(tiles.size(), 3);
        EXPECT_EQ(tiles.at(0)->tile().label, QStringLiteral("Active"));
        EXPECT_EQ(tiles.at(0)->tile().value, QStringLiteral("4"));
        EXPECT_EQ(tiles.at(1)->tile().value, QStringLiteral("1"));
        EXPECT_EQ(tiles.at(2)->tile().label, QStringLiteral("Overdue"));
        EXPECT_EQ(tiles.at(2)->tile().value, QStringLiteral("1"));
        const QList<LabBenchRowTile *> rows = lab->rows();
        ASSERT_EQ(rows.size(), 5);
        EXPECT_EQ(rows.at(0)->labName()->text(), QStringLiteral("Arya Dental Lab"));
        EXPECT_EQ(rows.at(0)->dueLine()->text(), QStringLiteral("Due back: Jan 4, 2026 · Overdue"));
        EXPECT_EQ(rows.at(1)->dueLine()->text(), QStringLiteral("Due back: Jan 5, 2026 · Due today"));
        EXPECT_EQ(rows.at(2)->patientName()->text(), QStringLiteral("Unknown patient"));
        EXPECT_EQ(rows.at(4)->chip()->label(), QStringLiteral("Seated"));
        for (LabBenchRowTile *row : rows)
            EXPECT_EQ(row->tappable(), allowed);
        rows.at(0)->click();
        EXPECT_EQ(world.opened, allowed ? QStringList{QStringLiteral("/lab-cases")} : QStringList{});
        QTest::keyClick(rows.at(1), Qt::Key_Return);
        EXPECT_EQ(world.opened.size(), allowed ? 2 : 0);
        EXPECT_EQ(lab->greeting()->greetingText().contains(QStringLiteral("Mina Rahimi")), true);
    }
}

TEST(RudodazaLabHome, TheErrorViewRetriesAndNoCasesSaySo)
{
    LabWorld world;
    world.displayName.reset();
    ShownLab shown = showLab(world, QSize(390, 844));
    ASSERT_NE(shown.lab(), nullptr);
    RudodazaLabHome *lab = shown.lab();
    EXPECT_FALSE(lab->wide());
    ASSERT_NE(lab->topBar(), nullptr);
    ASSERT_NE(lab->tabBar(), nullptr);
    EXPECT_TRUE(lab->greeting()->greetingText().contains(QStringLiteral("Lotus Dental")));
    world.bench.cases.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    test::drainEvents();
    ASSERT_EQ(lab->shown(), lab->errorView());
    auto *message = lab->errorView()->findChild<QLabel *>(QStringLiteral("errorViewMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Couldn't load the lab cases."));
    ASSERT_NE(lab->errorView()->retryButton(), nullptr);
    EXPECT_EQ(lab->errorView()->retryButton()->text(), QStringLiteral("Retry"));
    lab->errorView()->retryButton()->click();
    test::drainEvents();
    EXPECT_EQ(lab->shown(), lab->spinner());
    world.bench.cases.add({});
    test::drainEvents();
    EXPECT_EQ(lab->shown(), lab->content());
    EXPECT_TRUE(lab->emptyText()->isVisibleTo(lab));
    EXPECT_EQ(lab->emptyText()->text(), QStringLiteral("No active lab cases."));
    // the window widened past the bound shows the rail instead of the bars
    shown.host->resize(1200, 800);
    test::drainEvents();
    EXPECT_TRUE(lab->wide());
    EXPECT_EQ(lab->topBar(), nullptr);
}

TEST(RudodazaLabHome, LooksTable)
{
    const struct {
        const char *name;
        const char *language;
        int width;
        int height;
        bool failed;
    } cases[] = {
        {"wide", "en", 1280, 800, false},   {"wide_fa", "fa", 1280, 800, false},
        {"narrow", "en", 390, 844, false},  {"narrow_fa", "fa", 390, 844, false},
        {"error", "en", 1280, 800, true},   {"error_fa", "fa", 390, 844, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LabWorld world;
        const bool fa = QLatin1String(c.language) == QLatin1String("fa");
        ShownLab shown = showLab(world, QSize(c.width, c.height), QString::fromLatin1(c.language));
        ASSERT_NE(shown.lab(), nullptr);
        if (c.failed) {
            world.bench.cases.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
        } else {
            world.bench.patients.add(fa ? QList<Patient>{benchPatient("p1", "سارا", "احمدی"), benchPatient("p2", "رضا", "کریمی")}
                                        : kPatients);
            QList<LabCase> list = benchCases();
            if (fa)
                list[1].labName = QStringLiteral("لابراتوار آریا");
            world.bench.cases.add(list);
        }
        test::drainEvents();
        const QString path = test::renderToPng(shown.host.get(), QStringLiteral("lab_bench_") + QString::fromLatin1(c.name),
                                               QSize(c.width, c.height));
        EXPECT_FALSE(path.isEmpty());
    }
}
