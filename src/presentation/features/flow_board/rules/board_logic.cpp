#include "presentation/features/flow_board/rules/board_logic.h"

#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"

#include <algorithm>

namespace orvik {

QDate boardLocalDate(const QDateTime &time)
{
    return time.toLocalTime().date();
}

std::optional<QDate> boardRollover(const QDateTime &today, const QDateTime &now, const QDateTime &shown)
{
    const QDate newDay = boardLocalDate(now);
    const QDate oldDay = boardLocalDate(today);
    if (newDay == oldDay)
        return std::nullopt;
    if (boardLocalDate(shown) == oldDay)
        return newDay;
    return std::nullopt;
}

QStringList boardChairs(const QStringList &configured, const QList<Appointment> &appointments)
{
    QStringList chairs = configured;
    for (const Appointment &a : appointments)
        if (!chairs.contains(a.operatoryId))
            chairs << a.operatoryId;
    return chairs;
}

bool boardVisitIsToday(const QDateTime &start, const QDateTime &now)
{
    return boardLocalDate(start) == boardLocalDate(now);
}

BoardTap boardTapFor(const std::optional<Appointment> &appointment, bool isToday, const QString &shownStatus)
{
    if (!appointment)
        return {};
    const QString status = VisitStatus::normalize(appointment->visitStatus);
    if (status != VisitStatus::normalize(shownStatus))
        return {};
    if (isToday) {
        if (const auto next = VisitStatus::next(status)) {
            const bool declined =
                ConfirmationStatus::normalize(appointment->confirmationStatus) == ConfirmationStatus::declined;
            if (declined && !VisitStatus::hasArrived(status))
                return {BoardTapKind::confirmDeclined, next};
            return {BoardTapKind::advance, next};
        }
    }
    return {BoardTapKind::menu, std::nullopt};
}

std::optional<QString> boardStepAfterAsking(const Appointment &before, bool isToday,
                                            const std::optional<Appointment> &after)
{
    const BoardTap tap = boardTapFor(after, isToday, before.visitStatus);
    if (tap.kind == BoardTapKind::advance || tap.kind == BoardTapKind::confirmDeclined)
        return tap.next;
    return std::nullopt;
}

std::optional<QString> boardConfirmationToRestore(const BoardAdvance &advance, const QString &afterUndo,
                                                  const QString &beforeUndo)
{
    const QString recorded = ConfirmationStatus::normalize(advance.answerBefore);
    if (ConfirmationStatus::normalize(beforeUndo) == recorded && ConfirmationStatus::normalize(afterUndo) != recorded)
        return recorded;
    return std::nullopt;
}

BoardUndoItems boardUndoPlan(const BoardAdvance &advance, const QHash<QString, QString> &itemStatuses,
                             const std::optional<QString> &currentStatus)
{
    if (!currentStatus || VisitStatus::normalize(*currentStatus) != VisitStatus::normalize(advance.toStatus))
        return {};
    BoardUndoItems undo{.ok = true};
    for (const QString &id : advance.plannedItemIds)
        if (itemStatuses.value(id) == QStringLiteral("In-Progress"))
            undo.itemIds.insert(id);
    return undo;
}

int boardNeededWidth(int chairs)
{
    const int n = std::max(chairs, 1);
    return kBoardColumnMin * n + kBoardColumnGap * (n - 1) + 2 * kBoardPadding;
}

BoardLayout boardLayoutFor(int bodyWidth, int chairs)
{
    if (bodyWidth < kBoardNarrowBelow)
        return BoardLayout::list;
    return bodyWidth < boardNeededWidth(chairs) ? BoardLayout::scroll : BoardLayout::fill;
}

} // namespace orvik
