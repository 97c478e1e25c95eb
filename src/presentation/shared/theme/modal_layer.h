#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

// The one in-window modal layer of a window: dialogs and sheets are panels drawn above the page under a
// barrier, not native windows, so that a notice raised inside a dialog can draw above it, Escape and a tap
// outside have one home, and one grab holds the whole screen. Menus, combo-box lists and tooltips stay
// native popups.
class ModalLayer : public QWidget {
public:
    // top: at the top centre, 24 px from the sides and 56 px from the top and bottom edges, within the
    // panel's maximum size (a launcher over the page).
    enum class Placement { centre, bottom, top };
    using Closed = std::function<void(const std::optional<QVariant> &)>;
    // A panel with this property true is not closed by a tap on the barrier.
    static constexpr const char *kKeepOnBarrierTap = "keepOnBarrierTap";
    // While a panel has this property true, nothing but the panel itself closes it: Escape, the back key
    // (Alt+Left) and a tap on the barrier are refused (ModalPanel sets it).
    static constexpr const char *kHoldsDismissal = "holdsDismissal";

    // The layer of the window the view is in, created at the first use.
    static ModalLayer &of(QWidget *context);

    // Shows the panel above everything opened before it; onClosed hears the result (none when dismissed).
    void open(QWidget *panel, Placement placement, Closed onClosed = {});
    // The same under a barrier of its own colour.
    void open(QWidget *panel, Placement placement, Closed onClosed, QColor barrier);
    // Closes the panel (and whatever was opened above it) with the result.
    void close(QWidget *panel, const std::optional<QVariant> &result = std::nullopt);
    int depth() const { return static_cast<int>(entries_.size()); }
    QWidget *top() const;
    // Closes the top panel as Escape, the back key or a tap outside would: not while it holds its dismissal.
    // True when it closed.
    bool dismissTop();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit ModalLayer(QWidget *window);
    void relayout();

    struct Entry {
        QPointer<QWidget> panel;
        Placement placement;
        Closed onClosed;
        QPointer<QWidget> focusBefore;
        QColor barrier;
    };
    std::vector<Entry> entries_;
};

// A panel of the modal layer that decides when it may be dismissed: while it holds its dismissal (busy with
// a call, or showing a value that only its own button may close), Escape, the back key and a tap on the
// barrier do nothing; it closes itself with an answer.
class ModalPanel : public QWidget {
public:
    explicit ModalPanel(QWidget *parent = nullptr);
    void setHoldsDismissal(bool holds);
    bool holdsDismissal() const;
    // Whether a tap on the barrier dismisses it when it does not hold its dismissal (default yes).
    void setClosesOnBarrierTap(bool closes);
    // Closes the panel with the answer (none: dismissed).
    void closeWith(const std::optional<QVariant> &answer = std::nullopt);
};

// Opens the panel on the window's modal layer and waits for it: the value it is closed with, or none when
// dismissed.
QCoro::Task<std::optional<QVariant>> showModalPanel(QWidget *context, QWidget *panel,
                                                    ModalLayer::Placement placement = ModalLayer::Placement::centre,
                                                    std::optional<QColor> barrier = std::nullopt);

// Opens a bottom sheet whose body is the plain glass sheet around the content; the sheet's own ground is
// transparent. The value it is closed with, or none when dismissed.
QCoro::Task<std::optional<QVariant>> showGlassModalSheet(QWidget *context, QWidget *content);

} // namespace orvik
