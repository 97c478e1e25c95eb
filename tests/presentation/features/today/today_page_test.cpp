#include "core/errors/refusals.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access.h"
#include "domain/access/access_fixture.h"
#include "presentation/features/today/today_page.h"
#include "presentation/features/today/widgets/today_sections.h"
#include "presentation/features/today/widgets/today_timeline.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const QDate kDay(2026, 3, 10);

QDateTime at(int hour, int minute = 0, QDate day = kDay)
{
    return QDateTime(day, QTime(hour, minute));
}

TodayAppointment visit(QString id, QString name, QDateTime start, QString status, QString operatory = "2",
                       std::optional<QString> provider = QStringLiteral("Dr. Karimi"))
{
    TodayAppointment a;
    a.id = std::move(id);
    a.patientId = QStringLiteral("p-") + a.id;
    a.patientName = std::move(name);
    a.operatoryId = std::move(operatory);
    a.startTime = std::move(start);
    a.status = status;
    a.visitStatus = std::move(status);
    a.confirmationStatus = QStringLiteral("unconfirmed");
    a.providerName = std::move(provider);
    return a;
}

struct SignedIn {
    SignedIn()
    {
        sl().setAllowReassignment(true);
        fixture = std::make_unique<test::SignedInFixture>();
        *fixture->member = test::memberOf(UserRole::receptionist);
        ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
        SyncEngine::globalStatus().set(SyncSnapshot{});
    }
    ~SignedIn() { ClinicSession::instance().clinicId.clear(); }
    // a change of rights, as the session announces it
    void set(const MemberFacts &member)
    {
        *fixture->member = member;
        fixture->source->sessionRevision.set(fixture->source->sessionRevision.value() + 1);
    }
    std::unique_ptr<test::SignedInFixture> fixture;
};

// The board, the clocks and what the page called.
struct TodayWorld {
    Broadcaster<TodayBoard> boards;
    TodayBoard board;
    int watches = 0;
    FakeClock device;
    FakeClock server;
    QStringList calls;
    std::exception_ptr writeFails;
    std::exception_ptr listFails;
    QList<ExpiringCoverage> expiring;
    std::optional<int> modalDepthAtPush;
    QPointer<QWidget> window;

    TodayWorld()
    {
        device.setNow(at(10, 0).toUTC());
        server.setNow(at(10, 0).toUTC());
        board.date = QDateTime(kDay, QTime(0, 0));
        SyncClock::setBaseClock(&server);
        TodayPage::deviceClock = [this] { return device.now().toLocalTime(); };
    }
    ~TodayWorld()
    {
        SyncClock::setBaseClock(nullptr);
        TodayPage::deviceClock = [] { return QDateTime::currentDateTime(); };
    }
    void advance(std::chrono::milliseconds by)
    {
        device.advance(by);
        server.advance(by);
    }
    void deliver() { boards.add(board); }

    TodayPageActions actions()
    {
        TodayPageActions a;
        a.watchToday = [this] {
            ++watches;
            const TodayBoard now = board;
            QTimer::singleShot(0, [this, now] { boards.add(now); });
            return boards.stream();
        };
        a.setVisitStatus = [this](QString id, QString status) -> QCoro::Task<> {
            calls << QStringLiteral("status|%1|%2").arg(id, status);
            if (writeFails)
                std::rethrow_exception(writeFails);
            co_return;
        };
        a.freshBoard = [this]() -> QCoro::Task<TodayBoard> {
            calls << QStringLiteral("freshBoard");
            co_return TodayBoard(board);
        };
        a.expiringCoverages = [this](QDateTime day) -> QCoro::Task<QList<ExpiringCoverage>> {
            calls << QStringLiteral("expiring|") + day.toString(Qt::ISODate);
            if (listFails)
                std::rethrow_exception(listFails);
            co_return QList<ExpiringCoverage>(expiring);
        };
        a.presentPdf = [this](PdfExport::Builder builder, QString title) -> QCoro::Task<QString> {
            auto building = builder();
            const pdf::Document document = co_await std::move(building);
            Q_UNUSED(document);
            calls << QStringLiteral("pdf|") + title;
            co_return QStringLiteral("/tmp/day-sheet.pdf");
        };
        a.accessRevision = [] { return Access::revision(); };
        a.allowsLocation = [](const QString &) { return true; };
        a.canChangeVisitStatus = [] { return TodayPage::canChangeVisitStatus(); };
        a.book = [this](QWidget *) -> QCoro::Task<bool> {
            calls << QStringLiteral("book");
            co_return false;
        };
        a.push = [this](QWidget *, QString location) {
            modalDepthAtPush = window ? ModalLayer::of(window).depth() : -1;
            calls << QStringLiteral("push|") + location;
        };
        return a;
    }

    TodayPage *open(QWidget &host)
    {
        window = &host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new TodayPage(actions(), &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        return page;
    }
};

// A busy morning: two seen, one in the chair, one waiting 20 minutes, two ahead, one not come.
TodayBoard busyDay()
{
    TodayBoard b;
    b.date = QDateTime(kDay, QTime(0, 0));
    b.appointments = {
        visit("v1", QStringLiteral("سارا احمدی"), at(8, 0), "checked_out"),
        visit("v2", "Maximilian-Alexander Featherstonehaugh-Worthington", at(8, 30), "completed", "Hygiene 1"),
        visit("v3", QStringLiteral("علی رضایی"), at(9, 0), "scheduled"),
        visit("v4", QStringLiteral("مریم موسوی"), at(9, 30), "in_chair"),
        visit("v5", "Neda Ahmadi", at(9, 45), "arrived"),
        visit("v6", QStringLiteral("حمید نوری"), at(11, 0), "confirmed", "3", std::nullopt),
        visit("v7", "John Smith", at(11, 30), "scheduled"),
    };
    b.appointments[3].arrivedAt = at(9, 20);
    b.appointments[4].arrivedAt = at(9, 40);
    b.appointments[5].seriesId = QStringLiteral("series-1");
    b.appointments[5].confirmationStatus = QStringLiteral("confirmed");
    PatientCoverage coverage;
    coverage.id = QStringLiteral("cov-1");
    coverage.payerNameEn = QStringLiteral("Iran Insurance");
    coverage.payerNameFa = QStringLiteral("بیمه ایران");
    b.coverageBadges.insert(QStringLiteral("p-v5"), CoverageBadge{coverage, true});
    b.tagsByPatient.insert(QStringLiteral("p-v5"), {PatientTag{QStringLiteral("t1"), QStringLiteral("p-v5"),
                                                               QStringLiteral("VIP"), QStringLiteral("#EF5350"), {}}});
    b.overdueReminders = 2;
    b.remindersDueToday = 3;
    b.unconfirmedSoon = 4;
    b.waitingRequests = 1;
    b.insuranceExpiring = 1;
    return b;
}

class ScaledHost : public test::PageHost {
public:
    using test::PageHost::PageHost;
    double scale = 1.0;
    double scopedTextScale() const override { return scale; }
};

} // namespace

TEST(TodayPageState, TicksMoveNowAndOnlyANewDayOpensANewBoard)
{
    TodayWorld w;
    TodayPageState state(w.actions().watchToday, [&w] { return w.device.now().toLocalTime(); },
                         [] { return SyncClock::now(); });
    int changes = 0;
    QObject::connect(&state, &TodayPageState::changed, [&changes] { ++changes; });
    state.start();
    test::drainEvents();
    ASSERT_TRUE(state.board());
    EXPECT_EQ(w.watches, 1);
    EXPECT_EQ(state.timer()->interval(), 30000);
    EXPECT_TRUE(state.timer()->isActive());
    EXPECT_EQ(state.now(), at(10, 0));

    struct Step {
        const char *name;
        std::chrono::milliseconds advance;
        std::function<void()> act;
        int watches;
        QDateTime now;
    };
    const std::vector<Step> steps{
        {"a tick within the day takes a new now and no board", 30s, [&] { state.tick(); }, 1, at(10, 0).addSecs(30)},
        {"going to the background does nothing", 60s,
         [&] { state.applicationStateChanged(Qt::ApplicationInactive); }, 1, at(10, 0).addSecs(30)},
        {"coming back is a tick", 0s, [&] { state.applicationStateChanged(Qt::ApplicationActive); }, 1,
         at(10, 0).addSecs(90)},
        {"the first tick after midnight opens the new day", 14h, [&] { state.tick(); }, 2, at(0, 1, kDay.addDays(1)).addSecs(30)},
        {"the next tick of that day stays on its board", 30s, [&] { state.tick(); }, 2,
         at(0, 2, kDay.addDays(1))},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        w.advance(step.advance);
        step.act();
        test::drainEvents();
        EXPECT_EQ(w.watches, step.watches);
        EXPECT_EQ(state.now(), step.now);
    }
    // a failed build hides the board until the next one arrives
    w.boards.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_FALSE(state.board());
    w.deliver();
    test::drainEvents();
    EXPECT_TRUE(state.board());
}

TEST(TodayPageState, ResumeAfterMidnightShowsTheNewDayAtOnce)
{
    TodayWorld w;
    w.device.setNow(at(23, 50).toUTC());
    w.server.setNow(at(23, 50).toUTC());
    TodayPageState state(w.actions().watchToday, [&w] { return w.device.now().toLocalTime(); },
                         [] { return SyncClock::now(); });
    state.start();
    test::drainEvents();
    w.advance(20min);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    test::drainEvents();
    EXPECT_EQ(w.watches, 2);
    EXPECT_EQ(state.openedOn().date(), kDay.addDays(1));
}

TEST(TodayPage, WaitsAndTheNowLineMoveOnATickWithoutANewBoard)
{
    SignedIn signedIn;
    TodayWorld w;
    w.board = busyDay();
    w.device.setNow(at(10, 0).toUTC());
    w.server.setNow(at(10, 0).toUTC());
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    ASSERT_FALSE(page->loadingShown());
    TodayTimelineRow *waiting = page->timeline()->row(QStringLiteral("v5"));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->waitText(), QStringLiteral("20 min"));
    EXPECT_EQ(waiting->waitColour(), VisitStatusVisuals::color(page, QStringLiteral("arrived")));
    EXPECT_EQ(page->pulse()->waitText(), QStringLiteral("Longest wait 20 min"));
    EXPECT_EQ(page->pulse()->headlineText(), QStringLiteral("2 of 7 seen"));
    EXPECT_EQ(page->timeline()->nowLinePosition(), std::optional<int>(5));
    EXPECT_EQ(page->timeline()->nowLine()->timeText(), QStringLiteral("10:00"));
    EXPECT_EQ(waiting->placeText(), QStringLiteral("2 · Dr. Karimi"));
    EXPECT_EQ(page->timeline()->row(QStringLiteral("v6"))->placeText(), QStringLiteral("3"));

    // 11:05: one more visit has started, the wait has grown, the board was not read again
    TodayTimelineRow *before = page->timeline()->row(QStringLiteral("v1"));
    w.advance(65min);
    page->state().tick();
    test::drainEvents();
    EXPECT_EQ(w.watches, 1);
    EXPECT_EQ(page->timeline()->row(QStringLiteral("v1")), before) << "rows are kept across ticks";
    EXPECT_EQ(waiting->waitText(), QStringLiteral("85 min"));
    EXPECT_EQ(page->pulse()->waitText(), QStringLiteral("Longest wait 85 min"));
    EXPECT_EQ(page->timeline()->nowLinePosition(), std::optional<int>(6));
    EXPECT_EQ(page->timeline()->nowLine()->timeText(), QStringLiteral("11:05"));

    // seated: the row keeps the minutes since arrival, the pulse no longer counts a wait
    w.board.appointments[4].visitStatus = QStringLiteral("in_chair");
    w.deliver();
    test::drainEvents();
    EXPECT_EQ(waiting->waitText(), QStringLiteral("85 min"));
    EXPECT_EQ(waiting->waitColour(), VisitStatusVisuals::color(page, QStringLiteral("in_chair")));
    EXPECT_EQ(page->pulse()->waitText(), QString());
}

TEST(TodayPage, PersianDigitsAndJoinsInEveryFigure)
{
    SignedIn signedIn;
    TodayWorld w;
    w.board = busyDay();
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    TodayTimelineRow *waiting = page->timeline()->row(QStringLiteral("v5"));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->timeText(), QStringLiteral("۰۹:۴۵"));
    EXPECT_EQ(waiting->placeText(), QStringLiteral("۲، Dr. Karimi"));
    EXPECT_EQ(waiting->waitText(), QStringLiteral("۲۰ دقیقه"));
    EXPECT_EQ(page->pulse()->waitText(), QStringLiteral("بیشترین انتظار ۲۰ دقیقه"));
    EXPECT_EQ(page->pulse()->headlineText(), QStringLiteral("۲ از ۷ ویزیت شد"));
    EXPECT_EQ(page->pulse()->dateText(), QStringLiteral("سه‌شنبه ۱۹ اسفند ۱۴۰۴"));
    EXPECT_EQ(page->timeline()->nowLine()->timeText(), QStringLiteral("۱۰:۰۰"));
    const QList<TodayPulseStat *> stats = page->pulse()->stats();
    ASSERT_EQ(stats.size(), 5);
    EXPECT_EQ(stats[0]->accessibleName(), QStringLiteral("ویزیت\u200Cشده ۲"));
    EXPECT_EQ(stats[4]->accessibleName(), QStringLiteral("نیامده ۱"));
    TodayAlertPill *overdue = page->followUps()->pill(TodayAlertKey::overdueReminders);
    EXPECT_EQ(overdue->accessibleName(), QStringLiteral("عقب\u200Cافتاده ۲"));
}

TEST(TodayPage, StatusMenusFollowTheRightToChangeVisits)
{
    SignedIn signedIn;
    signedIn.set(test::memberOf(UserRole::lab));
    TodayWorld w;
    w.board = busyDay();
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    ASSERT_FALSE(page->timeline()->rows().isEmpty());
    for (TodayTimelineRow *row : page->timeline()->rows())
        EXPECT_FALSE(row->statusButton()->opensMenu());
    EXPECT_FALSE(TodayPage::canChangeVisitStatus());

    signedIn.set(test::memberOf(UserRole::receptionist));
    test::drainEvents();
    EXPECT_TRUE(TodayPage::canChangeVisitStatus());
    for (TodayTimelineRow *row : page->timeline()->rows())
        EXPECT_TRUE(row->statusButton()->opensMenu());

    // the menu lists the eight statuses, ticks the current one and writes the chosen one
    TodayTimelineRow *row = page->timeline()->row(QStringLiteral("v3"));
    row->statusButton()->click();
    test::drainEvents();
    QMenu *menu = page->timeline()->openMenu();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Scheduled\t\u2713", "Confirmed", "Arrived", "In chair", "Completed", "Checked out",
                                  "No-show", "Cancelled"}));
    test::renderToPng(menu, QStringLiteral("today_status_menu_en"), menu->sizeHint());
    menu->actions().at(2)->trigger();
    menu->close();
    test::drainEvents();
    EXPECT_TRUE(w.calls.contains(QStringLiteral("status|v3|arrived")));

    // a refused write says so and leaves the board as it was
    w.writeFails = std::make_exception_ptr(WriteBlockedException());
    row->statusButton()->click();
    test::drainEvents();
    page->timeline()->openMenu()->actions().at(3)->trigger();
    page->timeline()->openMenu()->close();
    test::drainEvents();
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->message().isEmpty());
}

TEST(TodayPage, PillsOpenTheirPagesAndTheInsurancePillTheSheet)
{
    SignedIn signedIn;
    TodayWorld w;
    w.board = busyDay();
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    TodayAlertPill *birthdays = page->followUps()->pill(TodayAlertKey::birthdaysSoon);
    EXPECT_TRUE(birthdays->muted());
    birthdays->click();
    EXPECT_EQ(w.calls.last(), QStringLiteral("push|/birthdays"));
    TodayAlertPill *overdue = page->followUps()->pill(TodayAlertKey::overdueReminders);
    EXPECT_TRUE(overdue->highlighted());
    const QList<TodayAlertPill *> shown = page->followUps()->shownPills();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.first(), overdue);
    EXPECT_EQ(shown.last(), birthdays);

    page->followUps()->pill(TodayAlertKey::insuranceExpiring)->click();
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).depth(), 1) << w.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(w.calls.last().startsWith(QStringLiteral("expiring|")));
    ModalLayer::of(&host).dismissTop();
    test::drainEvents();
}

TEST(TodayPage, AnEmptyDayShowsItsCardAndTheBookingGate)
{
    SignedIn signedIn;
    TodayWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    EXPECT_EQ(page->pulse()->headlineText(), QStringLiteral("Nothing scheduled today"));
    EXPECT_FALSE(page->pulse()->figuresShown());
    EXPECT_TRUE(page->followUps()->allClearShown());
    EXPECT_TRUE(page->emptyDay()->isVisible());
    EXPECT_FALSE(page->timeline()->isVisible());
    EXPECT_EQ(page->emptyDay()->title(), QStringLiteral("No appointments today."));
    page->emptyDay()->bookButton()->click();
    test::drainEvents();
    EXPECT_TRUE(w.calls.contains(QStringLiteral("book")));

    // a role that may not book hears why
    w.calls.clear();
    signedIn.set(test::memberOf(UserRole::lab));
    page->emptyDay()->bookButton()->click();
    test::drainEvents();
    EXPECT_FALSE(w.calls.contains(QStringLiteral("book")));
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), QStringLiteral("Your role can't book appointments. Ask an owner or manager."));
    page->emptyDay()->waitlistButton()->click();
    EXPECT_EQ(w.calls.last(), QStringLiteral("push|/waitlist"));
}

TEST(TodayPage, LooksInBothLanguages)
{
    struct Look {
        const char *name;
        const char *language;
        Brightness brightness;
        QSize size;
        bool empty;
        double scale;
    };
    const Look looks[] = {
        {"busy", "en", Brightness::light, QSize(1280, 800), false, 1.0},
        {"busy", "fa", Brightness::light, QSize(1280, 800), false, 1.0},
        {"busy", "fa", Brightness::dark, QSize(1280, 800), false, 1.0},
        {"busy", "en", Brightness::dark, QSize(420, 860), false, 1.0},
        {"busy", "fa", Brightness::light, QSize(420, 860), false, 1.0},
        {"empty", "en", Brightness::light, QSize(1280, 800), true, 1.0},
        {"empty", "fa", Brightness::dark, QSize(1280, 800), true, 1.0},
        {"scaled", "en", Brightness::light, QSize(1280, 800), false, 1.6},
        {"scaled", "fa", Brightness::light, QSize(1280, 800), false, 1.6},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(std::string(look.name) + " " + look.language);
        SignedIn signedIn;
        TodayWorld w;
        if (!look.empty)
            w.board = busyDay();
        ScaledHost host(QString::fromLatin1(look.language), look.size, look.brightness);
        host.scale = look.scale;
        TodayPage *page = w.open(host);
        ASSERT_FALSE(page->loadingShown());
        if (!look.empty) {
            const int rail = page->timeline()->rows().first()->findChild<QWidget *>(QStringLiteral("today:rowTime"))
                                 ->parentWidget()->width();
            EXPECT_EQ(rail, look.scale > 1.5 ? 99 : 62);
        }
        test::renderToPng(&host,
                          QStringLiteral("today_%1_%2_%3_%4x%5")
                              .arg(look.name, look.language,
                                   look.brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(look.size.width())
                              .arg(look.size.height()),
                          look.size);
    }
}

TEST(TodayPage, ALanguageChangeRetextsThePageWithoutRebuildingIt)
{
    SignedIn signedIn;
    TodayWorld w;
    w.board = busyDay();
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPage *page = w.open(host);
    TodayTimelineRow *row = page->timeline()->row(QStringLiteral("v5"));
    ASSERT_TRUE(row);
    const auto objects = page->findChildren<QObject *>().size();

    AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QLocale::Persian)));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    test::drainEvents();
    EXPECT_EQ(page->timeline()->row(QStringLiteral("v5")), row);
    EXPECT_EQ(page->findChildren<QObject *>().size(), objects);
    EXPECT_EQ(page->pulse()->headlineText(), QStringLiteral("۲ از ۷ ویزیت شد"));
    EXPECT_EQ(row->statusButton()->text(), QStringLiteral("مراجعه\u200Cکرده"));
    EXPECT_EQ(row->waitText(), QStringLiteral("۲۰ دقیقه"));
    EXPECT_EQ(page->followUps()->pill(TodayAlertKey::remindersDueToday)->text(), QStringLiteral("سررسید امروز"));
    EXPECT_EQ(w.watches, 1);
}
