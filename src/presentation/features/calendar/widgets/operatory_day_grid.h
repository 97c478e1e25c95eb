#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/provider.h"
#include "presentation/features/calendar/rules/day_grid_plan.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QScrollArea;

namespace orvik {

// What the day grid calls; an absent callback turns its gesture off (the page leaves the writing ones out
// for a member who may only look).
struct DayGridCallbacks {
    std::function<void(const QDateTime &start, const QString &chair)> onEmptySlotTap;
    std::function<void(const Appointment &)> onOpen;
    std::function<void(const Appointment &, const QString &status)> onStatusChange;
    std::function<void(const Appointment &, const QDateTime &start, const QDateTime &end)> onMove;
};

class OperatoryDayGrid;

// The hour labels on the start side of the grid, painted.
class DayGridAxis : public QWidget {
    Q_OBJECT
public:
    explicit DayGridAxis(OperatoryDayGrid *grid, QWidget *parent = nullptr);
    QStringList labels() const;
    // Where the nth label is drawn.
    QRectF labelBox(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OperatoryDayGrid *grid_;
};

// The chair columns: headers, shading, hour lines and every block, painted and hit-tested by geometry.
class DayGridCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DayGridCanvas(OperatoryDayGrid *grid, QWidget *parent = nullptr);

    // The box of a block, of a column's grid area and of a ghost's tab, in the canvas's own coordinates.
    QRectF blockRect(int block) const;
    QRectF columnRect(int column) const;
    QRectF ghostTabRect(int block) const;
    QRectF moveHandleRect(int block) const;
    QRectF resizeStripRect(int block) const;
    // The block that takes a press at the point, or -1 (inert ghosts and ghost bodies let it through).
    int blockAt(const QPointF &point) const;
    int columnAt(const QPointF &point) const;
    // What assistive technology calls the block: its body text, or for a ghost its name and off status.
    QString accessibleNameOf(int block) const;
    QList<int> focusOrder() const { return focusOrder_; }
    int focusedBlock() const;
    bool dragging() const { return dragged_ >= 0; }
    int draggedBlock() const { return dragged_; }
    double dragDistance() const { return dragDistance_; }
    bool resizing() const { return resizing_; }

    // The drag gesture, as the pointer drives it.
    void startDrag(int block, bool resizing);
    void updateDrag(double dy);
    void commitDrag();
    void cancelDrag();
    void planChanged();

    QSize sizeHint() const override;

signals:
    void dragStateChanged(bool dragging);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    QRectF toView(const QRectF &logical) const;
    void paintHeader(QPainter &p, int column) const;
    void paintBlock(QPainter &p, int block, const QRectF &box) const;
    void paintBody(QPainter &p, int block, const QRectF &body, bool ghost, bool withHandle) const;
    void paintGhostTab(QPainter &p, int block) const;
    void onLongPress();
    void moveFocus(int step);
    void announceFocus();

    OperatoryDayGrid *grid_;
    QList<int> focusOrder_;
    int focus_ = -1; // position in focusOrder_
    int dragged_ = -1;
    bool resizing_ = false;
    double dragDistance_ = 0;
    double dragOrigin_ = 0;
    int pressed_ = -1;
    QPointF pressPoint_;
    bool longPressed_ = false;
    QTimer longPress_;
};

// The day laid out by chair: a time axis on the start side and a column per chair with a block per visit.
// It owns no data: the page gives it the day, its visits (after the provider filter) and the providers, and
// hears every change through the callbacks; the next list it is given redraws it.
class OperatoryDayGrid : public QWidget {
    Q_OBJECT
public:
    explicit OperatoryDayGrid(QWidget *parent = nullptr);

    void setDay(const QDate &date, const QList<Appointment> &appointments, const QMap<QString, Provider> &providers,
                const DayGridClinic &clinic);
    void setCallbacks(DayGridCallbacks callbacks);

    const DayGridPlan &plan() const { return plan_; }
    const QList<Appointment> &appointments() const { return appointments_; }
    const QMap<QString, Provider> &providers() const { return providers_; }
    const DayGridCallbacks &callbacks() const { return callbacks_; }
    QDate date() const { return date_; }
    DayGridAxis *axis() const { return axis_; }
    DayGridCanvas *canvas() const { return canvas_; }
    QScrollArea *verticalScroll() const { return vertical_; }
    QScrollArea *horizontalScroll() const { return horizontal_; }
    QWidget *closedNotice() const { return closed_; }
    bool persian() const;
    QString hourLabel(int hour) const;
    QString timeLabel(const QTime &time) const;
    // An unlisted chair's header text: its name and the suffix.
    QString unlistedHeader(const QString &chair) const;
    double axisWidth() const { return axisWidth_; }
    double bottomPad() const { return bottomPad_; }
    double labelHeight() const { return labelHeight_; }

    // Asks for a status in the glass sheet; none when dismissed.
    static QCoro::Task<std::optional<QString>> pickStatus(QWidget *context, QString current);

    // The status picker of a block (a long press or its key), and a tap in empty time.
    void pickStatusFor(int block);
    void tapEmpty(int column, double y);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void retranslate();

    QDate date_;
    QList<Appointment> appointments_;
    QMap<QString, Provider> providers_;
    DayGridClinic clinic_;
    DayGridCallbacks callbacks_;
    DayGridPlan plan_;
    double axisWidth_ = 52;
    double bottomPad_ = 8;
    double labelHeight_ = 0;
    bool scrollLocked_ = false;

    QWidget *closed_ = nullptr;
    QLabel *closedText_ = nullptr;
    QScrollArea *vertical_ = nullptr;
    QScrollArea *horizontal_ = nullptr;
    QWidget *body_ = nullptr;
    DayGridAxis *axis_ = nullptr;
    DayGridCanvas *canvas_ = nullptr;
};

} // namespace orvik
