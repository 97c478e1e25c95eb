#pragma once

#include "presentation/features/flow_board/bloc/flow_board_state.h"
#include "presentation/features/flow_board/rules/board_logic.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class AsyncIconButton;
class BoardCard;
class BoardChairHeader;
class BoardDayBar;
class EmptyState;
class ErrorView;
class ReadOnlyNotice;
class RudodazaScaffold;

// "/board": one day's visits in one column per chair; a tap on a card of today moves the visit one step on,
// with an undo; every other change goes through the status sheet.
class FlowBoardPage : public QWidget {
public:
    explicit FlowBoardPage(FlowBoardActions actions, QWidget *parent = nullptr);
    ~FlowBoardPage() override;

    // The board's clock: the device's own time, not the server-corrected one; replaceable.
    static std::function<QDateTime()> deviceClock;

    FlowBoardState &state() const { return *state_; }
    BoardLayout layoutShown() const { return layout_; }
    BoardDayBar *dayBar() const { return dayBar_; }
    ReadOnlyNotice *readOnlyNotice() const { return readOnly_; }
    AsyncIconButton *refreshButton() const { return refresh_; }
    ErrorView *errorView() const { return error_; }
    EmptyState *emptyState() const { return empty_; }
    QScrollArea *columnsScroller() const { return columnsScroll_; }
    QScrollArea *listScroller() const { return listScroll_; }
    BoardCard *card(const QString &id) const { return cards_.value(id); }
    QList<BoardCard *> cards() const { return cards_.values(); }
    // The body state shown: "loading", "error", "empty" or "board".
    QString bodyShown() const;
    QString tapHint(const Appointment &appointment) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Column {
        QWidget *box = nullptr;
        BoardChairHeader *header = nullptr;
        QScrollArea *scroll = nullptr;
        QVBoxLayout *cards = nullptr;
    };
    void build();
    void retranslate();
    void render();
    void renderBoard();
    Column &column(const QString &chair);
    BoardChairHeader *listHeader(const QString &chair);
    void stepped(const BoardAdvance &advance, const QString &name);

    FlowBoardActions actions_;
    FlowBoardState *state_ = nullptr;
    RudodazaScaffold *frame_ = nullptr;
    AsyncIconButton *refresh_ = nullptr;
    BoardDayBar *dayBar_ = nullptr;
    ReadOnlyNotice *readOnly_ = nullptr;
    QWidget *area_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *loading_ = nullptr;
    ErrorView *error_ = nullptr;
    EmptyState *empty_ = nullptr;
    QLabel *emptyMessage_ = nullptr;
    QScrollArea *columnsScroll_ = nullptr;
    QWidget *columnsHost_ = nullptr;
    QHBoxLayout *columnsRow_ = nullptr;
    QScrollArea *listScroll_ = nullptr;
    QVBoxLayout *listColumn_ = nullptr;
    QHash<QString, Column> columns_;
    QHash<QString, BoardChairHeader *> listHeaders_;
    QHash<QString, BoardCard *> cards_;
    BoardLayout layout_ = BoardLayout::fill;
};

} // namespace orvik
