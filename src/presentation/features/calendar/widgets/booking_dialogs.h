#pragma once

#include "presentation/features/calendar/rules/booking_rules.h"
#include "presentation/features/calendar/widgets/jalali_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace orvik {

class AppTextField;
class ScheduleTexts;

// The locale of the interface's language (dialogs on the window's modal layer lie outside the root view).
QLocale bookingLocale(const QWidget *view);
// A time of day as the locale writes it, Persian digits in Persian.
QString bookingTime(const QWidget *view, const QTime &time);

// The Jalali month or week calendar in a dialog: "Today" moves the selection, "Confirm" answers the selected
// day at midnight, "Cancel" nothing.
class JalaliBookingDateDialog : public QWidget {
public:
    JalaliBookingDateDialog(const QDateTime &initialDate, const QDateTime &now, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDateTime>> ask(QWidget *context, QDateTime initialDate, QDateTime now);

    JalaliCalendar *calendar() const { return calendar_; }
    QDate selected() const { return selected_; }
    QLabel *selectedLine() const { return selectedLine_; }
    QPushButton *todayButton() const { return today_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void select(const QDate &day);
    void show(const QDate &focused, CalendarFormat format);

    QDate selected_;
    QDate now_;
    JalaliCalendar *calendar_ = nullptr;
    QLabel *selectedLine_ = nullptr;
    QPushButton *today_ = nullptr;
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The English date picker: the toolkit's month calendar in a dialog, limited to the booking range.
class BoundedDateDialog : public QWidget {
public:
    BoundedDateDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDateTime>> ask(QWidget *context, QDate initial, QDate first, QDate last);
    QCalendarWidget *calendar() const { return calendar_; }
    QPushButton *confirmButton() const { return confirm_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCalendarWidget *calendar_ = nullptr;
    QPushButton *confirm_ = nullptr;
};

// A day for a booking or any date field that follows the interface's calendar: the Jalali dialog in Persian
// (any day), the bounded picker otherwise.
QCoro::Task<std::optional<QDateTime>> pickAppointmentDate(QWidget *context, QDateTime date,
                                                          std::optional<QDateTime> now = std::nullopt);

// A time of day in the locale's time format.
class TimePickDialog : public QWidget {
public:
    TimePickDialog(const QTime &time, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QTime>> ask(QWidget *context, QTime time);
    QTimeEdit *editor() const { return edit_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimeEdit *edit_ = nullptr;
};

// The custom length of a visit in minutes; a number below 1 keeps the dialog open with its error.
class DurationDialog : public QWidget {
public:
    DurationDialog(int minutes, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<int>> ask(QWidget *context, int minutes);
    AppTextField *field() const { return field_; }
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *field_ = nullptr;
};

// A booking question: a title, lines of body text and "Cancel" / "Book anyway"; true only for the latter.
class BookingQuestionDialog : public QWidget {
public:
    BookingQuestionDialog(const QString &title, const QStringList &lines, QWidget *parent = nullptr);
    static QCoro::Task<bool> ask(QWidget *context, QString title, QStringList lines);
    QString title() const { return title_; }
    QStringList lines() const { return lines_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QStringList lines_;
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The name of a clashing appointment's chair or provider.
using ClashResourceName = std::function<QString(const AppointmentClash &)>;
// The person of a clash: the joined patient's first and last name, else the patient id.
QString clashPerson(const AppointmentClash &clash);
QStringList bookingIssueLines(const ScheduleTexts &texts, const BookingDateIssue &issue,
                              const ClashResourceName &resourceName);
// The "Check these dates" dialog over every issue.
QCoro::Task<bool> confirmBookingIssues(QWidget *context, QList<BookingDateIssue> issues, ClashResourceName resourceName);
// The date and time of a start as the past-time question writes it.
QString bookingMoment(const QDateTime &start, const QLocale &locale, bool persian);
QCoro::Task<bool> confirmPastBooking(QWidget *context, QDateTime start);

} // namespace orvik
