#pragma once

#include "domain/entities/appointment.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

// What a tap on a board card does.
enum class BoardTapKind { advance, confirmDeclined, menu, stale };

// One step the board wrote, kept for its undo.
struct BoardAdvance {
    QString appointmentId;
    QDateTime start; // names the day on which the visit is looked up again
    QString fromStatus; // normalised
    QString toStatus;
    QString answerBefore; // normalised
    std::optional<QString> planId; // only with planned item ids
    QSet<QString> plannedItemIds;
    bool operator==(const BoardAdvance &) const = default;
};

struct BoardTap {
    BoardTapKind kind = BoardTapKind::stale;
    std::optional<QString> next; // for advance and confirmDeclined
    bool operator==(const BoardTap &) const = default;
};

struct BoardUndoItems {
    QSet<QString> itemIds; // back to "Planned"
    bool ok = false;
    bool operator==(const BoardUndoItems &) const = default;
};

// What the status sheet was closed with: a visit status, or the patient's answer.
struct BoardStatusChoice {
    bool isVisit = true;
    QString value;
    bool operator==(const BoardStatusChoice &) const = default;
};

// How the chair columns are laid out.
enum class BoardLayout { list, fill, scroll };

// The local calendar date of a time.
QDate boardLocalDate(const QDateTime &time);

// The day to move to once midnight has passed, when the board still shows the old today.
std::optional<QDate> boardRollover(const QDateTime &today, const QDateTime &now, const QDateTime &shown);
// The configured chairs in order, then booked chairs no longer configured, in order of first visit.
QStringList boardChairs(const QStringList &configured, const QList<Appointment> &appointments);
bool boardVisitIsToday(const QDateTime &start, const QDateTime &now);
BoardTap boardTapFor(const std::optional<Appointment> &appointment, bool isToday, const QString &shownStatus);
// The status to write once the declined-answer question was answered yes.
std::optional<QString> boardStepAfterAsking(const Appointment &before, bool isToday,
                                            const std::optional<Appointment> &after);
std::optional<QString> boardConfirmationToRestore(const BoardAdvance &advance, const QString &afterUndo,
                                                  const QString &beforeUndo);
BoardUndoItems boardUndoPlan(const BoardAdvance &advance, const QHash<QString, QString> &itemStatuses,
                             const std::optional<QString> &currentStatus);

// The board's geometry, part of its layout rule.
inline constexpr int kBoardColumnMin = 240; // a column of the fill layout, at the least
inline constexpr int kBoardColumnWidth = 280; // a column of the scroll layout
inline constexpr int kBoardColumnGap = 12;
inline constexpr int kBoardPadding = 16;
inline constexpr int kBoardNarrowBelow = 600; // a narrower body shows one list
inline constexpr int kBoardStripWidth = 5; // the status strip along a card's start edge
inline constexpr int kBoardDayBarWidth = 640; // the widest the day bar grows

// The width the columns need: 240 each, 12 apart, 16 padding on either side.
int boardNeededWidth(int chairs);
BoardLayout boardLayoutFor(int bodyWidth, int chairs);

} // namespace orvik
