#include "palette_world_fixture.h"

#include "core/async/clock.h"
#include "core/prefs/preferences_store.h"
#include "domain/access/access.h"
#include "domain/access/access_fixture.h"
#include "l10n/app_localizations.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;
using test::PaletteWorld;
using test::patient;
using test::visit;

namespace {

QStringList ids(const QList<PaletteCommandData> &commands)
{
    QStringList out;
    for (const auto &c : commands)
        out << c.id;
    return out;
}

QStringList titles(const QList<PaletteRow> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << (r.kind == PaletteRow::Kind::spinner ? QStringLiteral("(spinner)") : r.title);
    return out;
}

} // namespace

TEST(CommandPalette, MoveHighlightWrapsAtBothEnds)
{
    const struct {
        int current, step, count, expected;
    } rows[] = {
        {0, -1, 5, 4},  {4, +1, 5, 0}, {2, +1, 5, 3},  {9, +1, 5, 0},
        {-3, -1, 5, 4}, {0, +1, 0, 0}, {3, -1, -2, 0}, {0, +1, 1, 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(paletteMoveHighlight(r.current, r.step, r.count), r.expected)
            << r.current << " " << r.step << " " << r.count;
}

TEST(CommandPalette, BlankQueryListsRecentFirstThenTheCatalogue)
{
    PaletteWorld w;
    // a screen this member may not see keeps its place but lists nothing
    w.prefs->setStringList(kCommandPaletteRecentKey, {"nav:/board", "nav:/ai/radiograph", "act:book", "nav:/today"});
    auto palette = w.open();
    for (const QString &query : {QString(), QStringLiteral("   ")}) {
        palette->setQuery(query);
        const QStringList ranked = ids(palette->rankedCommands());
        ASSERT_GE(ranked.size(), 4);
        EXPECT_EQ(ranked.mid(0, 4), (QStringList{"nav:/board", "nav:/today", "nav:/home", "nav:/admin/devices"}));
        EXPECT_FALSE(ranked.contains(QStringLiteral("nav:/ai/radiograph")));
        EXPECT_FALSE(palette->state().searching);
        const QStringList rows = titles(palette->rows());
        EXPECT_EQ(rows.first(), QStringLiteral("Go to"));
        EXPECT_FALSE(rows.contains(QStringLiteral("Patients")));
    }
}

TEST(CommandPalette, TypedQueryRanksWithTheRecencyBonusOverTheWholeRecentList)
{
    PaletteWorld w;
    const struct {
        QStringList recent;
        QStringList ranked;
    } rows[] = {
        {{}, {"nav:/lab-cases", "nav:/lab-cases-due"}},
        {{"nav:/lab-cases-due"}, {"nav:/lab-cases-due", "nav:/lab-cases"}},
        // hidden and action ids still count in the list's length
        {{"nav:/ai/radiograph", "nav:/lab-cases-due"}, {"nav:/lab-cases-due", "nav:/lab-cases"}},
        {{"nav:/ai/radiograph", "act:book", "nav:/lab-cases-due"}, {"nav:/lab-cases", "nav:/lab-cases-due"}},
    };
    for (const auto &row : rows) {
        w.prefs->setStringList(kCommandPaletteRecentKey, row.recent);
        auto palette = w.open();
        palette->setQuery(QStringLiteral("lab"));
        EXPECT_EQ(ids(palette->rankedCommands()), row.ranked) << row.recent.join(',').toStdString();
    }
}

TEST(CommandPalette, ArrowsWrapTypingResetsAndEnterWithoutRowsDoesNothing)
{
    PaletteWorld w;
    auto palette = w.open();
    const int count = static_cast<int>(palette->rankedCommands().size());
    ASSERT_GT(count, 2);
    palette->moveHighlight(-1);
    EXPECT_EQ(palette->state().highlight, count - 1);
    palette->moveHighlight(+1);
    EXPECT_EQ(palette->state().highlight, 0);
    palette->moveHighlight(+1);
    palette->setQuery(QStringLiteral("r"));
    EXPECT_EQ(palette->state().highlight, 0);

    palette->setQuery(QStringLiteral("zzqqxxj"));
    w.searchSettles();
    EXPECT_TRUE(palette->rows().isEmpty());
    palette->moveHighlight(+1);
    palette->runHighlighted();
    EXPECT_TRUE(w.pushed.isEmpty());
    EXPECT_EQ(w.closes, 0);
}

TEST(CommandPalette, PatientSearchWaitsForAPauseAndShowsAtMostEight)
{
    PaletteWorld w;
    for (int i = 0; i < 10; ++i)
        w.roster << patient(QStringLiteral("p%1").arg(i), QStringLiteral("Sara%1").arg(i), QStringLiteral("Kamali"),
                            QStringLiteral("0912000000%1").arg(i));
    auto palette = w.open();
    palette->setQuery(QStringLiteral("sa"));
    EXPECT_TRUE(palette->state().searching);
    EXPECT_EQ(titles(palette->rows()).mid(0, 2), (QStringList{"Patients", "(spinner)"}));
    w.clock.advance(249ms);
    EXPECT_TRUE(w.searched.isEmpty());
    w.clock.advance(1ms);
    EXPECT_EQ(w.searched, QStringList{"sa"});
    w.clock.advance(500ms);
    test::drainEvents();
    EXPECT_FALSE(palette->state().searching);
    EXPECT_EQ(palette->state().patients.size(), 8);
    const QList<PaletteRow> rows = palette->rows();
    EXPECT_EQ(rows[1].title, QStringLiteral("Sara0 Kamali"));
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("\u206609120000000\u2069"));
    EXPECT_EQ(rows[1].badge, QStringLiteral("S"));
    EXPECT_TRUE(rows[1].highlighted);
}

TEST(CommandPalette, ClearingBeforeThePauseRunsNoSearchAndTheLabRoleNeverSearches)
{
    PaletteWorld w;
    w.roster << patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"));
    auto palette = w.open();
    palette->setQuery(QStringLiteral("sa"));
    w.clock.advance(100ms);
    palette->setQuery(QString());
    EXPECT_FALSE(palette->state().searching);
    w.clock.advance(1s);
    test::drainEvents();
    EXPECT_TRUE(w.searched.isEmpty());
    EXPECT_FALSE(palette->state().searching);

    w.lab = true;
    auto labPalette = w.open();
    labPalette->setQuery(QStringLiteral("sara"));
    EXPECT_FALSE(labPalette->state().searching);
    w.clock.advance(1s);
    test::drainEvents();
    EXPECT_TRUE(w.searched.isEmpty());
    EXPECT_TRUE(labPalette->state().patients.isEmpty());
}

TEST(CommandPalette, ResultForAQueryNoLongerTypedIsDropped)
{
    PaletteWorld w;
    w.roster << patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"))
             << patient(QStringLiteral("p2"), QStringLiteral("Omid"), QStringLiteral("Rahimi"));
    auto palette = w.open();
    palette->setQuery(QStringLiteral("sa"));
    w.clock.advance(250ms); // the first search runs until 750 ms
    w.clock.advance(100ms);
    palette->setQuery(QStringLiteral("om"));
    w.clock.advance(250ms); // the second runs from 600 ms to 1100 ms
    w.clock.advance(150ms);
    test::drainEvents();
    EXPECT_EQ(w.searched, (QStringList{"sa", "om"}));
    EXPECT_TRUE(palette->state().patients.isEmpty());
    EXPECT_TRUE(palette->state().searching);
    w.clock.advance(350ms);
    test::drainEvents();
    ASSERT_EQ(palette->state().patients.size(), 1);
    EXPECT_EQ(palette->state().patients[0].id, QStringLiteral("p2"));
    EXPECT_FALSE(palette->state().searching);
}

TEST(CommandPalette, RunningScreensKeepsANewestFirstListOfTwelveAcrossRestarts)
{
    PaletteWorld w;
    {
        auto palette = w.open();
        palette->setQuery(QStringLiteral("my production"));
        palette->runHighlighted();
        EXPECT_EQ(w.pushed, QStringList{"/reports/mine"});
        EXPECT_EQ(w.closes, 1);
        palette->setQuery(QStringLiteral("waitlist"));
        palette->runHighlighted();
        palette->setQuery(QStringLiteral("my production"));
        palette->runHighlighted();
        EXPECT_EQ(w.stored(), (QStringList{"nav:/reports/mine", "nav:/waitlist"}));
        EXPECT_EQ(palette->state().recent, w.stored());
    }
    {
        auto palette = w.open(); // a restart reads the stored list
        EXPECT_EQ(ids(palette->rankedCommands()).mid(0, 3),
                  (QStringList{"nav:/reports/mine", "nav:/waitlist", "nav:/home"}));
        for (int i = 0; i < 10; ++i)
            palette->record(QStringLiteral("nav:/x%1").arg(i));
        ASSERT_EQ(w.stored().size(), 12);
        EXPECT_EQ(w.stored().first(), QStringLiteral("nav:/x9"));
        EXPECT_EQ(w.stored().last(), QStringLiteral("nav:/waitlist"));
        palette->record(QStringLiteral("nav:/x10")); // the thirteenth pushes the oldest out
        EXPECT_EQ(w.stored().size(), 12);
        EXPECT_EQ(w.stored().first(), QStringLiteral("nav:/x10"));
        EXPECT_EQ(w.stored().last(), QStringLiteral("nav:/reports/mine"));
    }
}

TEST(CommandPalette, PatientActionsGoRecordAndCloseUnderTheirIds)
{
    PaletteWorld w;
    const Patient sara = patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"));
    const struct {
        PaletteAction action;
        const char *route;
        const char *id;
    } rows[] = {
        {PaletteAction::profile, "/patients/p1", "act:profile"},
        {PaletteAction::paymentRequests, "/patients/p1/payment-requests", "act:paymentRequests"},
        {PaletteAction::chart, "/patients/p1/chart", "act:chart"},
        {PaletteAction::plans, "/patients/p1/treatment-plans", "act:plans"},
        {PaletteAction::present, "/patients/p1/present", "act:present"},
    };
    for (const auto &row : rows) {
        auto palette = w.open();
        palette->focusPatient(sara);
        palette->chooseAction(row.action);
        EXPECT_EQ(w.pushed.last(), QString::fromLatin1(row.route));
        EXPECT_EQ(w.stored().first(), QString::fromLatin1(row.id));
    }
    EXPECT_EQ(w.closes, 5);

    auto palette = w.open();
    palette->focusPatient(sara);
    palette->chooseAction(PaletteAction::book);
    EXPECT_EQ(w.booked, QStringList{"p1"});
    EXPECT_EQ(w.stored().first(), QStringLiteral("act:book"));
    EXPECT_EQ(w.closes, 6);
}

TEST(CommandPalette, CancelledPaymentKeepsThePaletteOnThePatient)
{
    PaletteWorld w;
    auto palette = w.open();
    palette->focusPatient(patient(QStringLiteral("p1"), QString(), QStringLiteral("Kamali")));
    test::drainEvents();
    w.paymentTakes = false;
    palette->chooseAction(PaletteAction::payment);
    test::drainEvents();
    EXPECT_EQ(w.paid, QStringList{"p1"});
    EXPECT_EQ(w.closes, 0);
    EXPECT_TRUE(w.stored().isEmpty());
    EXPECT_TRUE(palette->state().focused);

    w.paymentTakes = true;
    palette->chooseAction(PaletteAction::payment);
    test::drainEvents();
    EXPECT_EQ(w.closes, 1);
    EXPECT_EQ(w.stored(), QStringList{"act:payment"});

    // back returns to the search view as it was
    palette->back();
    EXPECT_FALSE(palette->state().focused);
}

TEST(CommandPalette, NoShowIsOfferedForTodaysEarlierOpenVisit)
{
    PaletteWorld w;
    const QDateTime today = w.clock.now().toLocalTime();
    const QDateTime morning(today.date(), QTime(8, 0));
    const QDateTime noon(today.date(), QTime(12, 0));
    const Patient sara = patient(QStringLiteral("p1"), QString(), QStringLiteral("Kamali"));

    w.visits = {visit(QStringLiteral("done"), morning, QStringLiteral("completed")),
                visit(QStringLiteral("tomorrow"), morning.addDays(1))};
    {
        auto palette = w.open();
        palette->focusPatient(sara);
        EXPECT_TRUE(titles(palette->rows()).contains(QStringLiteral("(spinner)")));
        w.visitsArrive();
        EXPECT_FALSE(palette->state().actionsLoading);
        EXPECT_FALSE(palette->patientActions().contains(PaletteAction::noShow));
    }
    w.visits = {visit(QStringLiteral("late"), noon), visit(QStringLiteral("early"), morning.addSecs(1800))};
    auto palette = w.open();
    palette->focusPatient(sara);
    w.visitsArrive();
    ASSERT_TRUE(palette->state().noShowTarget);
    EXPECT_EQ(palette->state().noShowTarget->id, QStringLiteral("early"));
    EXPECT_EQ(titles(palette->rows()),
              (QStringList{"Quick actions", "Profile", "Book Appointment", "Take payment", "Payment requests",
                           "Tooth chart", "Treatment plans", "Present the plan", "Mark no-show"}));
    EXPECT_TRUE(palette->rows()[1].brand);
    palette->chooseAction(PaletteAction::noShow);
    test::drainEvents();
    EXPECT_EQ(w.noShows, QStringList{"early"});
    EXPECT_EQ(w.stored(), QStringList{"act:noshow"});
    EXPECT_EQ(w.closes, 1);
}

TEST(CommandPalette, EmptyFirstNameShowsAQuestionMark)
{
    PaletteWorld w;
    w.roster << patient(QStringLiteral("p1"), QString(), QStringLiteral("Kamali"));
    auto palette = w.open();
    palette->setQuery(QStringLiteral("kam"));
    w.searchSettles();
    ASSERT_EQ(palette->state().patients.size(), 1);
    EXPECT_EQ(palette->rows()[1].badge, QStringLiteral("?"));
    EXPECT_EQ(palette->rows()[1].title, QStringLiteral(" Kamali"));
}
