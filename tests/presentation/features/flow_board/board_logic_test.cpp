#include "presentation/features/flow_board/rules/board_logic.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDate kMonday(2026, 3, 9);

QDateTime on(QDate day, int hour = 9, int minute = 0, int second = 0)
{
    return QDateTime(day, QTime(hour, minute, second));
}

Appointment visit(QString status, QString answer = QStringLiteral("unconfirmed"), QString chair = QStringLiteral("Op 1"),
                  QDateTime start = on(kMonday))
{
    Appointment a;
    a.id = QStringLiteral("a1");
    a.visitStatus = std::move(status);
    a.confirmationStatus = std::move(answer);
    a.operatoryId = std::move(chair);
    a.startTime = std::move(start);
    return a;
}

BoardAdvance stepOf(QString from, QString to, QString answer = QStringLiteral("unconfirmed"),
                    QSet<QString> items = {})
{
    return {.appointmentId = QStringLiteral("a1"),
            .start = on(kMonday),
            .fromStatus = std::move(from),
            .toStatus = std::move(to),
            .answerBefore = std::move(answer),
            .planId = items.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("plan1")),
            .plannedItemIds = std::move(items)};
}

} // namespace

TEST(BoardRollover, MovesOnlyABoardThatShowsTheOldToday)
{
    struct Row {
        const char *name;
        QDateTime now;
        QDate shown;
        std::optional<QDate> expected;
    };
    const QDate tuesday = kMonday.addDays(1);
    const Row rows[] = {
        {"past midnight the board on Monday moves to Tuesday", on(tuesday, 0, 0, 30), kMonday, tuesday},
        {"past midnight a board on Wednesday stays", on(tuesday, 0, 0, 30), kMonday.addDays(2), std::nullopt},
        {"still Monday nothing changes", on(kMonday, 23, 59, 59), kMonday, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boardRollover(on(kMonday, 8), row.now, on(row.shown, 0)), row.expected);
    }
}

TEST(BoardChairs, ConfiguredChairsFirstThenBookedOnesInOrderOfFirstVisit)
{
    const QStringList configured{QStringLiteral("Op 1"), QStringLiteral("Op 2")};
    const QList<Appointment> day{visit("scheduled", "sent", "Op 2"), visit("scheduled", "sent", "Hygiene 1"),
                                 visit("scheduled", "sent", "Hygiene 1"), visit("scheduled", "sent", "Op 1")};
    EXPECT_EQ(boardChairs(configured, day),
              (QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2"), QStringLiteral("Hygiene 1")}));
    EXPECT_EQ(boardChairs(configured, {}), configured);
    // names are compared exactly
    EXPECT_EQ(boardChairs(configured, {visit("scheduled", "sent", "op 1")}).size(), 3);
}

TEST(BoardVisitIsToday, ComparesLocalDates)
{
    EXPECT_TRUE(boardVisitIsToday(on(kMonday, 0, 0), on(kMonday, 23, 59)));
    EXPECT_FALSE(boardVisitIsToday(on(kMonday, 23, 59), on(kMonday.addDays(1), 0, 0)));
}

TEST(BoardTapFor, FollowsTheTapTableOnTodayAndOpensTheMenuOtherwise)
{
    struct Row {
        const char *status;
        BoardTap declined;
        BoardTap otherwise;
    };
    using K = BoardTapKind;
    const auto adv = [](const char *s) { return BoardTap{K::advance, QString::fromLatin1(s)}; };
    const BoardTap menu{K::menu, std::nullopt};
    const Row rows[] = {
        {"scheduled", {K::confirmDeclined, QStringLiteral("arrived")}, adv("arrived")},
        {"confirmed", {K::confirmDeclined, QStringLiteral("arrived")}, adv("arrived")},
        {"arrived", adv("in_chair"), adv("in_chair")},
        {"in_chair", adv("completed"), adv("completed")},
        {"completed", adv("checked_out"), adv("checked_out")},
        {"checked_out", menu, menu},
        {"no_show", menu, menu},
        {"cancelled", menu, menu},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        const QString status = QString::fromLatin1(row.status);
        EXPECT_EQ(boardTapFor(visit(status, "declined"), true, status), row.declined);
        EXPECT_EQ(boardTapFor(visit(status, "sent"), true, status), row.otherwise);
        EXPECT_EQ(boardTapFor(visit(status, "declined"), false, status), menu);
        EXPECT_EQ(boardTapFor(visit(status, "sent"), false, status), menu);
    }
}

TEST(BoardTapFor, ComparesNormalisedStatusesAndStaleCardsWriteNothing)
{
    struct Row {
        const char *name;
        std::optional<Appointment> now;
        QString shown;
        BoardTap expected;
    };
    using K = BoardTapKind;
    const Row rows[] = {
        {"a card that showed checked_in advances an arrived visit", visit("arrived"), "checked_in",
         {K::advance, QStringLiteral("in_chair")}},
        {"a card that showed scheduled for a visit checked in elsewhere is stale", visit("arrived"), "scheduled",
         {K::stale, std::nullopt}},
        {"a visit no longer on its day is stale", std::nullopt, "scheduled", {K::stale, std::nullopt}},
        {"cancelled_by_patient asks before checking in", visit("scheduled", "cancelled_by_patient"), "scheduled",
         {K::confirmDeclined, QStringLiteral("arrived")}},
        {"the same visit already arrived advances without a question", visit("arrived", "cancelled_by_patient"),
         "arrived", {K::advance, QStringLiteral("in_chair")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boardTapFor(row.now, true, row.shown), row.expected);
    }
}

TEST(BoardStepAfterAsking, GoesAheadOnlyWhileTheVisitIsUnchangedAndToday)
{
    const Appointment before = visit("scheduled", "declined");
    struct Row {
        const char *name;
        std::optional<Appointment> after;
        bool today;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"unchanged", visit("scheduled", "declined"), true, QStringLiteral("arrived")},
        {"the answer changed meanwhile", visit("scheduled", "confirmed"), true, QStringLiteral("arrived")},
        {"deleted during the question", std::nullopt, true, std::nullopt},
        {"moved to another day during the question", visit("scheduled", "declined"), false, std::nullopt},
        {"checked in elsewhere during the question", visit("arrived", "declined"), true, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boardStepAfterAsking(before, row.today, row.after), row.expected);
    }
}

TEST(BoardConfirmationToRestore, PutsBackOnlyWhatTheUndoItselfChanged)
{
    struct Row {
        const char *name;
        QString recorded, afterUndo, beforeUndo;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"the undo's status write confirmed a sent answer", "sent", "confirmed", "sent", QStringLiteral("sent")},
        {"somebody declined after the step", "sent", "declined", "declined", std::nullopt},
        {"the answer did not change", "sent", "sent", "sent", std::nullopt},
        {"synonyms count as their canonical value", "sent", "confirmed", "SENT", QStringLiteral("sent")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boardConfirmationToRestore(stepOf("confirmed", "arrived", row.recorded), row.afterUndo,
                                             row.beforeUndo),
                  row.expected);
    }
}

TEST(BoardUndoPlan, UndoesOnlyWhileTheVisitStaysWhereTheStepLeftIt)
{
    const BoardAdvance step = stepOf("in_chair", "completed", "sent", {"i1", "i2", "i3"});
    const QHash<QString, QString> items{{"i1", "In-Progress"}, {"i2", "Completed"}, {"i4", "In-Progress"}};
    struct Row {
        const char *name;
        std::optional<QString> current;
        BoardUndoItems expected;
    };
    const Row rows[] = {
        {"still completed: the items still in progress go back", QStringLiteral("completed"), {{"i1"}, true}},
        {"checked out since the completion", QStringLiteral("checked_out"), {{}, false}},
        {"the visit is gone", std::nullopt, {{}, false}},
        {"a synonym of the status written", QStringLiteral("complete"), {{"i1"}, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boardUndoPlan(step, items, row.current), row.expected);
    }
    EXPECT_EQ(boardUndoPlan(stepOf("scheduled", "arrived"), {}, QStringLiteral("arrived")), (BoardUndoItems{{}, true}));
}

TEST(BoardLayoutFor, FollowsTheBodyWidthAndTheChairs)
{
    struct Row {
        int width, chairs;
        int needed;
        BoardLayout expected;
    };
    const Row rows[] = {
        {900, 3, 776, BoardLayout::fill},
        {900, 4, 1028, BoardLayout::scroll},
        {599, 1, 272, BoardLayout::list},
        {599, 8, 2036, BoardLayout::list},
        {600, 0, 272, BoardLayout::fill},
        {1027, 4, 1028, BoardLayout::scroll},
        {1028, 4, 1028, BoardLayout::fill},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " wide, " << row.chairs << " chairs");
        EXPECT_EQ(boardNeededWidth(row.chairs), row.needed);
        EXPECT_EQ(boardLayoutFor(row.width, row.chairs), row.expected);
    }
}
