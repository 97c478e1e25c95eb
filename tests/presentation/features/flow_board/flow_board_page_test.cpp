#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "data/repositories/plan_completion_fixture.h"
#include "core/async/clock.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/visit_status.h"
#include "domain/access/permissions.h"
#include "presentation/features/flow_board/flow_board_page.h"
#include "presentation/features/flow_board/widgets/board_status_sheet.h"
#include "presentation/features/flow_board/widgets/board_widgets.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;
using test::run;

namespace {

// Completing a visit starts its plan items, as the application's starter does.
struct PlanStarter final : PlanVisitStarter {
    explicit PlanStarter(std::shared_ptr<OfflineTreatmentPlanRepository> p) : plans(std::move(p)) { }
    QCoro::Task<> startVisit(QString planId, int visitNumber) override
    {
        auto starting = plans->startVisit(planId, visitNumber);
        co_await std::move(starting);
    }
    std::shared_ptr<OfflineTreatmentPlanRepository> plans;
};
struct QuietListener final : AppointmentChangeListener {
    QCoro::Task<> onChanged(std::optional<Appointment>, Appointment) override { co_return; }
    QCoro::Task<> onDeleted(Appointment) override { co_return; }
};

const QDate kDay(2026, 3, 10);

QDateTime at(int hour, int minute = 0, QDate day = kDay)
{
    return QDateTime(day, QTime(hour, minute));
}

// The board over the real appointment, plan, patient and tag stores of a test database, with a driven
// device clock and driven timers.
struct BoardWorld : test::PlanCompletionWorld {
    std::shared_ptr<OfflineAppointmentRepository> visits =
        OfflineAppointmentRepository::create(db, *engine, std::make_shared<PlanStarter>(plans), std::make_shared<QuietListener>());
    std::shared_ptr<OfflinePatientRepository> patients = OfflinePatientRepository::create(db, *engine);
    std::shared_ptr<OfflinePatientTagRepository> patientTags = OfflinePatientTagRepository::create(db, *engine);
    FakeClock timers;
    QDateTime device = at(10, 0);
    int statusWrites = 0;
    int answerWrites = 0;
    std::function<Stream<QList<Appointment>>(QDateTime)> watchOverride;
    QStringList chairs{QStringLiteral("Op 1"), QStringLiteral("Op 2"), QStringLiteral("Hygiene 1")};

    BoardWorld() : test::PlanCompletionWorld(QStringLiteral("board-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)))
    {
        signInAsOwnerWithChartRight();
        FlowBoardPage::deviceClock = [this] { return device; };
        setAccessibleNavigationForTests(false);
    }
    ~BoardWorld()
    {
        FlowBoardPage::deviceClock = [] { return QDateTime::currentDateTime(); };
        setAccessibleNavigationForTests(std::nullopt);
    }

    FlowBoardActions actions()
    {
        FlowBoardActions a;
        a.watchDay = [this](QDateTime day) { return watchOverride ? watchOverride(day) : visits->watchAppointmentsForDate(day); };
        a.readDay = [this](QDateTime day) { return visits->getAppointmentsForDate(day); };
        a.setVisitStatus = [this](QString id, QString status) -> QCoro::Task<> {
            ++statusWrites;
            auto writing = visits->setVisitStatus(id, status);
            co_await std::move(writing);
        };
        a.setConfirmationStatus = [this](QString id, QString answer) -> QCoro::Task<> {
            ++answerWrites;
            auto writing = visits->setConfirmationStatus(id, answer);
            co_await std::move(writing);
        };
        a.allTags = [this] { return patientTags->getAllTags(); };
        a.planItems = [this](QString planId) { return plans->getItemsForPlan(planId); };
        a.setItemStatus = [this](QString id, QString status) { return plans->updateItemStatus(id, status); };
        a.chairs = [this] { return chairs; };
        a.canSchedule = [] { return Permissions::can(Capability::schedulingWrite); };
        a.timers = &timers;
        return a;
    }

    void addPatient(const QString &id, const QString &first, const QString &last)
    {
        Patient p;
        p.id = id;
        p.firstName = first;
        p.lastName = last;
        p.createdAt = QDateTime::currentDateTimeUtc();
        p.updatedAt = p.createdAt;
        run(patients->savePatient(p));
    }
    void book(const QString &id, const QString &patient, const QString &chair, const QDateTime &start,
              const QString &status, const QString &answer = QStringLiteral("unconfirmed"),
              std::optional<QString> planId = std::nullopt, std::optional<int> visit = std::nullopt,
              std::optional<QDateTime> arrived = std::nullopt)
    {
        db::Companion row(db::appointmentsTable());
        row.set(QStringLiteral("id"), id)
            .set(QStringLiteral("patient_id"), patient)
            .set(QStringLiteral("start_time"), start.toUTC())
            .set(QStringLiteral("end_time"), start.toUTC().addSecs(1800))
            .set(QStringLiteral("operatory_id"), chair)
            .set(QStringLiteral("visit_status"), status)
            .set(QStringLiteral("confirmation_status"), answer)
            .set(QStringLiteral("arrived_at"), arrived ? QVariant(arrived->toUTC()) : QVariant())
            .set(QStringLiteral("plan_id"), planId ? QVariant(*planId) : QVariant())
            .set(QStringLiteral("visit_number"), visit ? QVariant(qint64(*visit)) : QVariant())
            .set(QStringLiteral("clinic_id"), QStringLiteral("c1"))
            .set(QStringLiteral("created_at"), start.toUTC())
            .set(QStringLiteral("updated_at"), start.toUTC());
        run(db->insert(row));
    }
    QString visitStatus(const QString &id) { return row(db::appointmentsTable(), id)->text(QStringLiteral("visit_status")); }
    QString answer(const QString &id) { return row(db::appointmentsTable(), id)->text(QStringLiteral("confirmation_status")); }

    FlowBoardPage *open(QWidget &host)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new FlowBoardPage(actions(), &host);
        layout->addWidget(page);
        host.show();
        EXPECT_TRUE(test::waitUntil([&] { return page->bodyShown() != QLatin1String("loading"); }));
        test::drainEvents();
        return page;
    }
    bool cardReads(FlowBoardPage *page, const QString &id, const QString &status)
    {
        return test::waitUntil([&] {
            BoardCard *card = page->card(id);
            return card && VisitStatus::normalize(card->input().appointment.visitStatus) == status;
        });
    }
    void tap(FlowBoardPage *page, const QString &id)
    {
        page->card(id)->click();
        test::drainEvents();
    }
    void coolDown() { timers.advance(FlowBoardState::kCoolDown); test::drainEvents(); }
};

QString noticeText(QWidget *host)
{
    AppNotice *notice = AppNotice::current(host->window());
    return notice ? notice->message() : QString();
}

// Presses the Undo of the step notice, once the step's write has finished and the notice is up.
bool pressUndo(QWidget *host)
{
    const auto offered = [host] {
        AppNotice *n = AppNotice::current(host->window());
        return n && n->actionButton() && n->actionButton()->isVisibleTo(n);
    };
    if (!test::waitUntil(offered))
        return false;
    AppNotice *notice = AppNotice::current(host->window());
    notice->actionButton()->click();
    test::drainEvents();
    return true;
}

} // namespace

TEST(FlowBoardPage, TwoTapsOnOneCardWriteOneStep)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    w.tap(page, "v1");
    w.tap(page, "v1");
    ASSERT_TRUE(w.cardReads(page, "v1", "arrived"));
    w.tap(page, "v1"); // inside the 600 ms after the step
    test::drainEvents();
    EXPECT_EQ(w.statusWrites, 1);
    EXPECT_EQ(w.visitStatus("v1"), "arrived");
    w.coolDown();
    w.tap(page, "v1");
    ASSERT_TRUE(w.cardReads(page, "v1", "in_chair"));
    EXPECT_EQ(w.statusWrites, 2);
}

TEST(FlowBoardPage, TheStepNoticeNamesThePatientAndTheNewStatus)
{
    struct Row {
        const char *language;
        QString expected;
        QString undo;
    };
    const Row rows[] = {
        {"en", QStringLiteral("Marked Lirien Dastrel as Arrived"), QStringLiteral("Undo")},
        {"fa", QStringLiteral("وضعیت Lirien Dastrel «مراجعه\u200Cکرده» شد"), QStringLiteral("واگرد")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        BoardWorld w;
        w.addPatient("p1", "Lirien", "Dastrel");
        w.book("v1", "p1", "Op 1", at(9), "scheduled");
        test::PageHost host(row.language, {1280, 800});
        FlowBoardPage *page = w.open(host);
        w.tap(page, "v1");
        ASSERT_TRUE(test::waitUntil([&] { return !noticeText(&host).isEmpty(); }));
        EXPECT_EQ(noticeText(&host), row.expected);
        EXPECT_EQ(AppNotice::current(host.window())->actionButton()->text(), row.undo);
        EXPECT_TRUE(AppNotice::current(host.window())->timed());
    }
}

TEST(FlowBoardPage, ANoShowOfTodayAndAVisitOfAnotherDayOpenTheSheetEveryTime)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "no_show");
    w.book("v2", "p1", "Op 2", at(9, 0, kDay.addDays(1)), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    ModalLayer &layer = ModalLayer::of(&host);
    w.tap(page, "v1");
    ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
    EXPECT_TRUE(layer.top()->findChild<BoardStatusSheet *>());
    layer.dismissTop();
    test::drainEvents();
    w.tap(page, "v1"); // at once: no cool-down after a menu
    EXPECT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
    layer.dismissTop();
    test::drainEvents();

    page->dayBar()->nextButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->card("v2") != nullptr; }));
    EXPECT_EQ(page->card("v2")->input().tapHint, "Change status");
    w.tap(page, "v2");
    EXPECT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
    layer.dismissTop();
    test::drainEvents();
    EXPECT_EQ(w.statusWrites, 0);
}

TEST(FlowBoardPage, ChoosingInTheSheetWritesOnlyAChange)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "no_show", "sent");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    ModalLayer &layer = ModalLayer::of(&host);
    const auto choose = [&](bool isVisit, const QString &value) {
        w.tap(page, "v1");
        ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
        auto *sheet = layer.top()->findChild<BoardStatusSheet *>();
        ASSERT_TRUE(sheet);
        BoardChoiceChip *chip = sheet->chip(isVisit, value);
        ASSERT_TRUE(chip);
        chip->click();
        ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 0; }));
        test::drainEvents();
    };
    choose(true, "no_show"); // the selected chip still closes the sheet
    EXPECT_EQ(w.statusWrites, 0);
    choose(false, "declined");
    EXPECT_TRUE(test::waitUntil([&] { return w.answer("v1") == "declined"; }));
    choose(true, "cancelled");
    EXPECT_TRUE(test::waitUntil([&] { return w.visitStatus("v1") == "cancelled"; }));
    EXPECT_EQ(w.statusWrites, 1);
    EXPECT_EQ(w.answerWrites, 1);
    EXPECT_TRUE(noticeText(&host).isEmpty());
}

TEST(FlowBoardPage, CompletingAPlanVisitMovesItsItemsAndUndoPutsThemBack)
{
    BoardWorld w;
    w.seed();
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "in_chair", "confirmed", QStringLiteral("plan1"), 1);
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    w.tap(page, "v1");
    ASSERT_TRUE(w.cardReads(page, "v1", "completed"));
    EXPECT_EQ(w.lineStatus(), "In-Progress");
    ASSERT_TRUE(pressUndo(&host));
    ASSERT_TRUE(w.cardReads(page, "v1", "in_chair"));
    EXPECT_TRUE(test::waitUntil([&] { return w.lineStatus() == "Planned"; }));
    EXPECT_TRUE(test::waitUntil([&] { return AppNotice::current(host.window()) == nullptr; }));

    // once checked out after the completion, the undo writes nothing
    w.coolDown();
    w.tap(page, "v1");
    ASSERT_TRUE(w.cardReads(page, "v1", "completed"));
    run(w.visits->setVisitStatus("v1", "checked_out"));
    const int writes = w.statusWrites;
    ASSERT_TRUE(pressUndo(&host));
    EXPECT_TRUE(test::waitUntil([&] { return noticeText(&host) == "Not undone: this visit has changed since"; }));
    EXPECT_EQ(w.statusWrites, writes);
    EXPECT_EQ(w.visitStatus("v1"), "checked_out");
    EXPECT_EQ(w.lineStatus(), "In-Progress");
}

TEST(FlowBoardPage, UndoingACheckInOfAConfirmedVisitKeepsTheAnswerSent)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "confirmed", "sent");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    w.tap(page, "v1");
    ASSERT_TRUE(w.cardReads(page, "v1", "arrived"));
    ASSERT_TRUE(pressUndo(&host));
    ASSERT_TRUE(w.cardReads(page, "v1", "confirmed"));
    EXPECT_TRUE(test::waitUntil([&] { return w.answer("v1") == "sent"; }));
    EXPECT_EQ(w.visitStatus("v1"), "confirmed");
}

TEST(FlowBoardPage, TheUndoStillWorksOnceTheBoardIsClosed)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    page->card("v1")->setFocus();
    QTest::keyClick(page->card("v1"), Qt::Key_Return); // Enter on a focused card taps it
    ASSERT_TRUE(w.cardReads(page, "v1", "arrived"));
    ASSERT_TRUE(test::waitUntil([&] { return AppNotice::current(host.window()) != nullptr; }));
    delete page;
    ASSERT_TRUE(pressUndo(&host));
    EXPECT_TRUE(test::waitUntil([&] { return w.visitStatus("v1") == "scheduled"; }));
}

TEST(FlowBoardPage, ADeclinedPatientIsCheckedInOnlyAfterTheQuestion)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled", "cancelled_by_patient");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    ModalLayer &layer = ModalLayer::of(&host);
    const auto answer = [&](const char *button) {
        w.tap(page, "v1");
        ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
        auto *question = layer.top()->findChild<DirectedText *>("board:declinedQuestion");
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), "Lirien Dastrel answered that they can't make this visit. Check them in anyway?");
        layer.top()->findChild<QPushButton *>(button)->click();
        ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 0; }));
        test::drainEvents();
    };
    answer("board:declinedCancel");
    EXPECT_EQ(w.statusWrites, 0);
    w.coolDown();
    answer("board:declinedCheckIn");
    EXPECT_TRUE(w.cardReads(page, "v1", "arrived"));
    EXPECT_EQ(w.statusWrites, 1);
}

TEST(FlowBoardPage, ATapOnACardAnotherDeviceMovedOnWritesNothing)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    // the card was drawn as scheduled; the list it shows is held back while the row changes underneath
    BoardCard *card = page->card("v1");
    BoardCard::Input shown = card->input();
    run(w.visits->setVisitStatus("v1", "arrived")); // the other device's check-in, as pulled
    run(page->state().tap(shown.appointment));
    EXPECT_EQ(w.statusWrites, 0);
    EXPECT_TRUE(w.cardReads(page, "v1", "arrived"));
}

TEST(FlowBoardPage, TheLayoutFollowsTheWidthAndTheChairs)
{
    struct Row {
        const char *name;
        QSize size;
        int chairs;
        BoardLayout expected;
    };
    const Row rows[] = {
        {"wide with 3 chairs fills", {1280, 800}, 3, BoardLayout::fill},
        {"wide with 6 chairs scrolls", {1280, 800}, 6, BoardLayout::scroll},
        {"narrow is a list", {420, 860}, 3, BoardLayout::list},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BoardWorld w;
        w.chairs = {};
        for (int i = 1; i <= row.chairs; ++i)
            w.chairs << QStringLiteral("Op %1").arg(i);
        w.addPatient("p1", "Lirien", "Dastrel");
        w.book("v1", "p1", "Op 1", at(9), "scheduled");
        test::PageHost host("en", row.size);
        FlowBoardPage *page = w.open(host);
        EXPECT_EQ(page->layoutShown(), row.expected);
        if (row.expected == BoardLayout::scroll) {
            EXPECT_EQ(page->columnsScroller()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_TRUE(host.findChild<QScrollArea *>("board-column-Op 6"));
        }
        if (row.expected == BoardLayout::list) {
            EXPECT_EQ(page->listScroller()->objectName(), "board-list");
        }
    }
}

TEST(FlowBoardPage, MidnightMovesABoardOnTodayAndLeavesAnotherDay)
{
    BoardWorld w;
    w.device = at(23, 59, kDay);
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    const QDate tomorrow = kDay.addDays(1);
    w.device = at(0, 0, tomorrow).addSecs(30);
    w.timers.advance(FlowBoardState::kTick);
    test::drainEvents();
    EXPECT_EQ(page->state().day(), tomorrow);
    EXPECT_TRUE(page->state().isToday());
    EXPECT_FALSE(page->dayBar()->backToTodayButton()->isVisibleTo(page));

    // on another day the board stays; "Back to today" leads to the new date, at once on resume
    page->dayBar()->previousButton()->click();
    page->dayBar()->previousButton()->click();
    test::drainEvents();
    w.device = at(0, 0, tomorrow.addDays(1)).addSecs(5);
    page->state().applicationStateChanged(Qt::ApplicationActive);
    test::drainEvents();
    EXPECT_EQ(page->state().day(), kDay.addDays(-1));
    EXPECT_TRUE(page->dayBar()->backToTodayButton()->isVisibleTo(page));
    page->dayBar()->backToTodayButton()->click();
    test::drainEvents();
    EXPECT_EQ(page->state().day(), tomorrow.addDays(1));
}

TEST(FlowBoardPage, StreamErrorsKeepAShownListAndAFirstErrorOffersRetry)
{
    BoardWorld w;
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    std::function<void(std::exception_ptr)> fail;
    bool failFirst = true;
    w.watchOverride = [&](QDateTime day) {
        Stream<QList<Appointment>> real = w.visits->watchAppointmentsForDate(day);
        const bool failing = failFirst;
        return Stream<QList<Appointment>>([&, real, failing](auto onData, auto onError) {
            fail = onError;
            if (failing) {
                QTimer::singleShot(0, [onError] { onError(std::make_exception_ptr(std::runtime_error("disk"))); });
                return Subscription([] {});
            }
            return real.listen(onData, onError);
        });
    };
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    ASSERT_EQ(page->bodyShown(), "error");
    EXPECT_EQ(page->errorView()->findChild<QLabel *>("errorViewMessage")->text(), "Couldn't load this day's appointments");
    EXPECT_EQ(page->errorView()->retryButton()->text(), "Retry");
    failFirst = false;
    page->errorView()->retryButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->bodyShown() == "board"; }));
    fail(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_EQ(page->bodyShown(), "board");
    EXPECT_TRUE(page->card("v1"));
    // Refresh keeps the list until the new subscription delivers
    page->state().refresh();
    EXPECT_EQ(page->bodyShown(), "board");
}

TEST(FlowBoardPage, WithoutTheSchedulingRightTheBoardIsDisplayOnly)
{
    BoardWorld w;
    MemberFacts member = test::memberOf(UserRole::receptionist);
    member.clinicId = QStringLiteral("c1");
    member.overrides.insert(capabilityName(Capability::schedulingWrite), false);
    w.signInAs(member);
    w.addPatient("p1", "Lirien", "Dastrel");
    w.book("v1", "p1", "Op 1", at(9), "scheduled");
    test::PageHost host("en", {1280, 800});
    FlowBoardPage *page = w.open(host);
    EXPECT_TRUE(page->readOnlyNotice()->isVisibleTo(page));
    EXPECT_EQ(page->readOnlyNotice()->findChild<QLabel *>()->text(),
              "Your role can see the schedule but not change it. Ask an owner or manager to book, move or cancel.");
    BoardCard *card = page->card("v1");
    EXPECT_FALSE(card->input().actions);
    EXPECT_FALSE(card->menuButton()->isVisibleTo(card));
    card->click();
    test::drainEvents();
    EXPECT_EQ(w.statusWrites, 0);
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
}

namespace {

// A morning of the clinic: Persian and long names, a tag, visits in every state, one in a chair no longer configured.
void seedBusyDay(BoardWorld &w, int chairs)
{
    w.chairs = {};
    for (int i = 1; i <= chairs; ++i)
        w.chairs << (i <= 2 ? QStringLiteral("Op %1").arg(i) : QStringLiteral("Hygiene %1").arg(i - 2));
    w.addPatient("p1", QStringLiteral("سارا"), QStringLiteral("احمدی"));
    w.addPatient("p2", "Maximilian-Alexander", "Featherstonehaugh-Worthington");
    w.addPatient("p3", "Lirien", "Dastrel");
    w.addPatient("p4", QStringLiteral("علی"), QStringLiteral("رضایی"));
    w.addPatient("p5", "Neda", "Ahmadi");
    run(w.patientTags->saveTag(PatientTag{QStringLiteral("t1"), QStringLiteral("p3"), QStringLiteral("VIP"),
                                          QStringLiteral("#EF5350"), QDateTime::currentDateTimeUtc()}));
    w.book("v1", "p1", "Op 1", at(8), "checked_out", "confirmed");
    w.book("v2", "p2", "Op 1", at(9, 30), "in_chair", "confirmed", std::nullopt, std::nullopt, at(9, 40));
    w.book("v3", "p3", "Op 1", at(11), "scheduled", "cancelled_by_patient");
    w.book("v4", "p4", "Op 2", at(9), "arrived", "sent", std::nullopt, std::nullopt, at(9, 50));
    w.book("v5", "p5", "Op 2", at(10, 30), "confirmed", "sent");
    w.book("v6", "p1", "Hygiene 1", at(12), "scheduled", "left_message");
    w.book("v7", "p2", "Hygiene 1", at(8, 30), "no_show", "unconfirmed");
    w.book("v8", "p5", "Op 2", at(9, 0, kDay.addDays(1)), "scheduled", "sent");
}

} // namespace

TEST(FlowBoardPage, Looks)
{
    struct Row {
        const char *name;
        const char *language;
        Brightness brightness;
        QSize size;
        int chairs;
        BoardLayout layout;
    };
    const Row rows[] = {
        {"board_fill_en_light_1280x800", "en", Brightness::light, {1280, 800}, 3, BoardLayout::fill},
        {"board_fill_fa_dark_1280x800", "fa", Brightness::dark, {1280, 800}, 3, BoardLayout::fill},
        {"board_scroll_en_light_1280x800", "en", Brightness::light, {1280, 800}, 6, BoardLayout::scroll},
        {"board_scroll_fa_light_1280x800", "fa", Brightness::light, {1280, 800}, 6, BoardLayout::scroll},
        {"board_list_en_dark_420x860", "en", Brightness::dark, {420, 860}, 3, BoardLayout::list},
        {"board_list_fa_light_420x860", "fa", Brightness::light, {420, 860}, 3, BoardLayout::list},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BoardWorld w;
        w.device = at(10, 5);
        seedBusyDay(w, row.chairs);
        test::PageHost host(row.language, row.size, row.brightness);
        FlowBoardPage *page = w.open(host);
        ASSERT_TRUE(test::waitUntil([&] { return page->card("v7") != nullptr; }));
        EXPECT_EQ(page->layoutShown(), row.layout);
        EXPECT_FALSE(test::renderToPng(&host, row.name, row.size).isEmpty());
    }
}

TEST(FlowBoardPage, LooksOfTheSheetTheQuestionTheViewOnlyBoardAndAnotherDay)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const QString lang = QString::fromLatin1(language);
        {
            BoardWorld w;
            seedBusyDay(w, 3);
            test::PageHost host(lang, {1280, 800});
            FlowBoardPage *page = w.open(host);
            ASSERT_TRUE(test::waitUntil([&] { return page->card("v7") != nullptr; }));
            page->card("v5")->menuButton()->click();
            ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).depth() == 1; }));
            test::drainEvents();
            EXPECT_FALSE(test::renderToPng(&host, "board_sheet_" + lang + "_1280x800", {1280, 800}).isEmpty());
            ModalLayer::of(&host).dismissTop();
            test::drainEvents();
            page->card("v3")->click();
            ASSERT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).depth() == 1; }));
            test::drainEvents();
            EXPECT_FALSE(test::renderToPng(&host, "board_declined_" + lang + "_1280x800", {1280, 800}).isEmpty());
            ModalLayer::of(&host).dismissTop();
            test::drainEvents();
            page->dayBar()->nextButton()->click();
            test::drainEvents();
            ASSERT_TRUE(test::waitUntil([&] { return page->card("v8") != nullptr; }));
            EXPECT_FALSE(test::renderToPng(&host, "board_other_day_" + lang + "_1280x800", {1280, 800}).isEmpty());
        }
        {
            BoardWorld w;
            MemberFacts member = test::memberOf(UserRole::receptionist);
            member.clinicId = QStringLiteral("c1");
            member.overrides.insert(capabilityName(Capability::schedulingWrite), false);
            w.signInAs(member);
            seedBusyDay(w, 3);
            test::PageHost host(lang, {1280, 800});
            FlowBoardPage *page = w.open(host);
            ASSERT_TRUE(test::waitUntil([&] { return page->card("v7") != nullptr; }));
            EXPECT_FALSE(test::renderToPng(&host, "board_view_only_" + lang + "_1280x800", {1280, 800}).isEmpty());
        }
    }
}
