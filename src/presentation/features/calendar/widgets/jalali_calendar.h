#pragma once

#include "presentation/features/calendar/rules/calendar_grid.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPainter;
class QPushButton;
class QToolButton;
struct RudodazaColors;

namespace orvik {

class ScheduleTexts;

// The small pill with a day's number of visits under the day's number, in every month calendar.
struct VisitCountMarker {
    // The pill's box, centred on the point across and standing on `bottom`.
    static QRectF box(const QWidget *view, double centreX, double bottom, int count, bool persian);
    static void paint(QPainter &painter, const QWidget *view, const QRectF &box, int count, bool selected, bool persian);
    // What assistive technology says instead of the pill's text: the true count, also past 99.
    static QString spoken(const ScheduleTexts &texts, int count);
};

// A month or week calendar drawn over QCalendar: the Jalali calendar from Saturday on the booking dialog and
// the Persian calendar page, the Gregorian one from Sunday on the English calendar page. One painted widget:
// the days are hit-tested, each is an accessible child named with its date (and its visits), arrow keys
// move the keyboard focus and Enter picks. It keeps no state of its owner's: the owner sets the focused
// day, the selection and the format after each signal.
class JalaliCalendar : public QWidget {
    Q_OBJECT
public:
    explicit JalaliCalendar(CalendarSystem system = CalendarSystem::jalali(), QWidget *parent = nullptr);
    ~JalaliCalendar() override;

    void setFocusedDate(const QDate &date);
    void setSelectedDate(const QDate &date);
    void setFormat(CalendarFormat format);
    // Visits on a day; without it no day shows a marker.
    void setVisitCounts(std::function<int(const QDate &)> visitCountOf);
    // Today is read from the clock when it is not set (tests and the dialog's own clock set it).
    void setToday(const QDate &today);

    QDate focusedDate() const { return focused_; }
    QDate selectedDate() const { return selected_; }
    CalendarFormat format() const { return format_; }
    const QList<CalendarCell> &cells() const { return cells_; }
    QDate keyboardDate() const { return keyboard_; }
    // The box of the nth day, in the widget's coordinates.
    QRect cellRect(int index) const;
    int cellAt(const QPoint &point) const;
    // The spoken name of the nth day: its date and, with visits, their count.
    QString cellAccessibleName(int index) const;
    int visitCount(const QDate &date) const;
    QString title() const;
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    QPushButton *formatButton() const { return toggle_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dayTapped(const QDate &selected, const QDate &focused);
    void stepped(const QDate &focused);
    void formatToggled(CalendarFormat format);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void retranslate();
    void step(int steps);
    void moveKeyboard(int days);
    bool persian() const;
    QDate today() const;
    int gridTop() const;
    int weekdayRowHeight() const;

    CalendarSystem system_;
    QDate focused_;
    QDate selected_;
    QDate keyboard_;
    std::optional<QDate> today_;
    CalendarFormat format_ = CalendarFormat::month;
    std::function<int(const QDate &)> visitCountOf_;
    QList<CalendarCell> cells_;
    int pressed_ = -1;
    QToolButton *previous_ = nullptr;
    QToolButton *next_ = nullptr;
    QLabel *title_ = nullptr;
    QPushButton *toggle_ = nullptr;
    QWidget *header_ = nullptr;
};

} // namespace orvik
