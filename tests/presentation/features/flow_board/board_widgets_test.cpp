#include "presentation/features/flow_board/widgets/board_status_sheet.h"
#include "presentation/features/flow_board/widgets/board_widgets.h"
#include "presentation/features/today/widgets/today_timeline.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(10, 0));

Appointment visit(QString status, QString answer = QStringLiteral("unconfirmed"))
{
    Appointment a;
    a.id = QStringLiteral("a1");
    a.patientId = QStringLiteral("p1");
    a.operatoryId = QStringLiteral("Op 1");
    a.startTime = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    a.visitStatus = std::move(status);
    a.confirmationStatus = std::move(answer);
    Patient p;
    p.id = a.patientId;
    p.firstName = QStringLiteral("Lirien");
    p.lastName = QStringLiteral("Dastrel");
    a.patient = p;
    return a;
}

BoardCard *cardIn(QWidget &host, const BoardCard::Input &input)
{
    auto *layout = new QVBoxLayout(&host);
    auto *card = new BoardCard({}, {}, &host);
    layout->addWidget(card);
    layout->addStretch(1);
    card->setInput(input);
    host.show();
    test::drainEvents();
    return card;
}

} // namespace

TEST(BoardAnswerLabel, NamesEveryAnswerAndDrawsCantComeAsAChip)
{
    struct Row {
        const char *stored;
        const char *english;
        QString persian;
        bool chip;
    };
    const Row rows[] = {
        {"sent", "Reminder sent", QStringLiteral("یادآوری ارسال شد"), false},
        {"confirmed", "Patient confirmed", QStringLiteral("بیمار تأیید کرد"), false},
        {"cancelled_by_patient", "Can't come", QStringLiteral("نمی\u200Cتواند بیاید"), true},
        {"declined", "Can't come", QStringLiteral("نمی\u200Cتواند بیاید"), true},
        {"left_message", "Left message", QStringLiteral("پیام گذاشته شد"), false},
        {"", "Not confirmed yet", QStringLiteral("هنوز تأیید نکرده"), false},
        {"whatever", "Not confirmed yet", QStringLiteral("هنوز تأیید نکرده"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored);
        test::PageHost en("en");
        auto *label = new BoardAnswerLabel(&en);
        label->setAnswer(QString::fromLatin1(row.stored));
        EXPECT_EQ(label->text(), QString::fromLatin1(row.english));
        EXPECT_EQ(label->isChip(), row.chip);
        test::PageHost fa("fa");
        auto *persian = new BoardAnswerLabel(&fa);
        persian->setAnswer(QString::fromLatin1(row.stored));
        EXPECT_EQ(persian->text(), row.persian);
    }
}

TEST(BoardCard, ShowsTheAnswerOnlyBeforeArrivalAndTheWaitOnlyOnTodayWhileWaiting)
{
    struct Row {
        const char *name;
        QString status;
        QString answer;
        bool today;
        std::optional<QDateTime> arrived;
        std::optional<QString> answerShown;
        QString wait;
    };
    const Row rows[] = {
        {"scheduled, unknown answer", "scheduled", "", true, std::nullopt, QStringLiteral("Not confirmed yet"), ""},
        {"a confirmed visit whose answer was sent", "confirmed", "sent", true, std::nullopt,
         QStringLiteral("Patient confirmed"), ""},
        {"arrived 25 minutes ago", "arrived", "declined", true, kNow.addSecs(-25 * 60), std::nullopt, "25 min"},
        {"in the chair, arrived after now", "in_chair", "sent", true, kNow.addSecs(120), std::nullopt, "0 min"},
        {"arrived, on another day's board", "arrived", "sent", false, kNow.addSecs(-600), std::nullopt, ""},
        {"arrived without an arrival time", "arrived", "sent", true, std::nullopt, std::nullopt, ""},
        {"completed", "completed", "confirmed", true, kNow.addSecs(-600), std::nullopt, ""},
        {"checked out", "checked_out", "sent", true, std::nullopt, std::nullopt, ""},
        {"missed", "no_show", "sent", true, std::nullopt, std::nullopt, ""},
        {"cancelled", "cancelled", "sent", true, std::nullopt, std::nullopt, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::PageHost host("en", {320, 200});
        Appointment a = visit(row.status, row.answer);
        a.arrivedAt = row.arrived;
        BoardCard *card = cardIn(host, {.appointment = a, .now = kNow, .today = row.today});
        EXPECT_EQ(card->answerLabel()->isVisibleTo(card), row.answerShown.has_value());
        if (row.answerShown) {
            EXPECT_EQ(card->answerLabel()->text(), *row.answerShown);
        }
        EXPECT_EQ(card->waitText(), row.wait);
    }
}

TEST(BoardCard, ACardWithoutActionsHasNoMenuAndTheNarrowEndMargin)
{
    test::PageHost host("en", {320, 200});
    BoardCard *card = cardIn(host, {.appointment = visit("scheduled"), .now = kNow, .today = true,
                                    .tapHint = QStringLiteral("Mark as Arrived")});
    EXPECT_FALSE(card->menuButton()->isVisibleTo(card));
    EXPECT_EQ(card->contentEndMargin(), 12);
    EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(card->accessibleDescription().isEmpty());

    card->setInput({.appointment = visit("scheduled"), .now = kNow, .today = true,
                    .tapHint = QStringLiteral("Mark as Arrived"), .actions = true});
    EXPECT_TRUE(card->menuButton()->isVisibleTo(card));
    EXPECT_EQ(card->contentEndMargin(), 44);
    EXPECT_EQ(card->accessibleDescription(), "Mark as Arrived");
    EXPECT_EQ(card->menuButton()->toolTip(), "Change status");
    EXPECT_GE(card->menuButton()->width(), 48);
}

TEST(BoardChairHeader, ReadsTheCountAsAPhrase)
{
    struct Row {
        const char *language;
        int count;
        QString shown;
        QString spoken;
    };
    const Row rows[] = {
        {"en", 1, "1", "1 appointment"},
        {"en", 0, "0", "0 appointments"},
        {"en", 7, "7", "7 appointments"},
        {"fa", 1, QStringLiteral("۱"), QStringLiteral("۱ نوبت")},
        {"fa", 12, QStringLiteral("۱۲"), QStringLiteral("۱۲ نوبت")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.language << " " << row.count);
        test::PageHost host(row.language);
        auto *header = new BoardChairHeader(&host);
        header->setChair(QStringLiteral("Op 2"), row.count);
        EXPECT_EQ(header->countText(), row.shown);
        EXPECT_EQ(header->findChild<QLabel *>("board:chairCount")->accessibleName(), row.spoken);
    }
}

TEST(BoardDayBar, OffersBackToTodayOnlyOnOtherDays)
{
    test::PageHost host("en", {640, 200});
    int stepped = 0;
    int back = 0;
    auto *bar = new BoardDayBar([&](int days) { stepped += days; }, [&] { ++back; }, &host);
    host.show();
    bar->setDay(QDate(2026, 3, 10), true);
    EXPECT_FALSE(bar->backToTodayButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->dateText(), "Today · Tuesday, March 10, 2026");
    bar->setDay(QDate(2026, 3, 11), false);
    EXPECT_TRUE(bar->backToTodayButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->dateText(), "Wednesday, March 11, 2026");
    bar->previousButton()->click();
    bar->nextButton()->click();
    bar->nextButton()->click();
    bar->backToTodayButton()->click();
    EXPECT_EQ(stepped, 1);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(bar->previousButton()->toolTip(), "Previous day");

    test::PageHost fa("fa", {640, 200});
    auto *persian = new BoardDayBar({}, {}, &fa);
    persian->setDay(QDate(2026, 3, 10), true);
    // Tuesday 10 March 2026 is 19 Esfand 1404
    EXPECT_EQ(persian->dateText(), QStringLiteral("امروز، سه\u200Cشنبه ۱۹ اسفند ۱۴۰۴"));
}

TEST(BoardStatusSheet, ChoosingTheSelectedChipStillClosesWithItsValue)
{
    test::PageHost host("en", {1280, 800});
    host.show();
    std::optional<std::optional<BoardStatusChoice>> answer;
    // named: the coroutine reaches its captures through the closure, which must outlive it
    auto body = [&]() -> QCoro::Task<> {
        auto showing = showBoardStatusSheet(&host, visit("arrived", "sent"));
        answer = co_await std::move(showing);
    };
    auto task = body();
    ModalLayer &layer = ModalLayer::of(&host);
    ASSERT_TRUE(test::waitUntil([&] { return layer.depth() == 1; }));
    auto *sheet = layer.top()->findChild<BoardStatusSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->chip(true, "arrived")->isChecked());
    EXPECT_TRUE(sheet->chip(false, "sent")->isChecked());
    EXPECT_EQ(sheet->summary().toStdString(), "Lirien Dastrel · 09:30 · Op 1");
    sheet->chip(true, "arrived")->click();
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, (BoardStatusChoice{true, QStringLiteral("arrived")}));
}
