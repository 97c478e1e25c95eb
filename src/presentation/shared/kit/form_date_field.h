#pragma once

#include "presentation/shared/theme/modal_layer.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QCalendarWidget;
class QLabel;
class QToolButton;

namespace orvik {

class AppTextField;
class IconView;

// The Jalali day the three typed fields name, at Gregorian midnight: digits of any script, trimmed; the
// year 1200 to 1500, the month 1 to 12, the day within the month's length. None for anything else.
std::optional<QDate> jalaliDateFromFields(const QString &year, const QString &month, const QString &day);

// What the Gregorian picker may show: 1 January of now's year minus 120 to 1 January of now's year plus 20.
struct DatePickerRange {
    QDate first;
    QDate last;
    QDate clamp(const QDate &date) const;
};
DatePickerRange datePickerRange(const QDate &today);

// A date input: a box drawn like a text field with a calendar mark, the date (or "Pick a date"), a clear
// button while a date is set and "Required" under it when flagged. A tap, Enter or Space opens the Jalali
// entry in Persian and the calendar otherwise. It stores nothing: the caller keeps the date.
class FormDateField : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString name = QStringLiteral("date"); // object names "<name>Box", "<name>Text", "<name>Clear"
        QString label; // none when empty
        std::optional<QDate> date;
        bool error = false;
    };
    explicit FormDateField(const Args &args, QWidget *parent = nullptr);

    void setDate(std::optional<QDate> date);
    std::optional<QDate> date() const { return date_; }
    void setLabel(const QString &label);
    void setError(bool error);
    QString shownText() const;
    QWidget *box() const { return box_; }
    QToolButton *clearButton() const { return clear_; }
    // Opens the picker of the language; a chosen date is reported, a cancelled picker changes nothing.
    QCoro::Task<> pick();

signals:
    // A picked date, or none when the field was cleared. The caller sets the date it keeps.
    void changed(std::optional<QDate> date);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void render();

    std::optional<QDate> date_;
    bool error_ = false;
    QLabel *label_ = nullptr;
    QWidget *box_ = nullptr;
    QLabel *text_ = nullptr;
    QToolButton *clear_ = nullptr;
    QLabel *required_ = nullptr;
};

// The Persian entry of a date: year, month and day in Jalali numbers, a preview, Cancel and Done.
class JalaliDateDialog : public ModalPanel {
public:
    explicit JalaliDateDialog(const QDate &start, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, QDate start);

    AppTextField *yearField() const { return year_; }
    AppTextField *monthField() const { return month_; }
    AppTextField *dayField() const { return day_; }
    QString previewText() const;
    QString errorText() const;
    // Done: a valid date closes the dialog with it; otherwise "Invalid date" shows.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    AppTextField *year_ = nullptr;
    AppTextField *month_ = nullptr;
    AppTextField *day_ = nullptr;
    QLabel *preview_ = nullptr;
    QLabel *error_ = nullptr;
};

// The Gregorian picker: the toolkit's calendar held to datePickerRange.
class GregorianDateDialog : public ModalPanel {
public:
    GregorianDateDialog(const QDate &start, const QDate &today, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, QDate start, QDate today);
    QCalendarWidget *calendar() const { return calendar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCalendarWidget *calendar_ = nullptr;
};

} // namespace orvik
