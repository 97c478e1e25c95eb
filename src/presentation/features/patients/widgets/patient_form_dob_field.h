#pragma once

#include "presentation/shared/theme/modal_layer.h"

#include <QDate>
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
class TextButton;
class PrimaryButton;

// The form's date of birth: the date and the age it gives, a clear button, and the picker (the Jalali
// entry in Persian, the calendar otherwise). It keeps no value of its own beyond what the form sets.
class DobField : public QWidget {
    Q_OBJECT
public:
    explicit DobField(QWidget *parent = nullptr);

    void setValue(std::optional<QDate> value);
    std::optional<QDate> value() const { return value_; }
    // What the box reads and the age line under it ("" without a date).
    QString shownText() const;
    QString ageLine() const;
    QToolButton *clearButton() const { return clear_; }
    QWidget *box() const { return box_; }
    // Opens the picker for the language and reports a chosen date.
    QCoro::Task<> pick();

signals:
    void changed(std::optional<QDate> value);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void render();

    std::optional<QDate> value_;
    QLabel *label_ = nullptr;
    QWidget *box_ = nullptr;
    QLabel *text_ = nullptr;
    IconView *calendar_ = nullptr;
    QToolButton *clear_ = nullptr;
    QLabel *age_ = nullptr;
};

// The Persian entry of a birth date: year, month and day in Jalali numbers, a preview, Cancel and Done.
class JalaliDobDialog : public ModalPanel {
public:
    explicit JalaliDobDialog(std::optional<QDate> start, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, std::optional<QDate> start);

    AppTextField *yearField() const { return year_; }
    AppTextField *monthField() const { return month_; }
    AppTextField *dayField() const { return day_; }
    QString previewText() const;
    QString errorText() const;
    // Done: a valid date closes the dialog with it; otherwise the error shows.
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

// The English birth-date picker: the toolkit's calendar held to the plausible range.
class GregorianDobDialog : public ModalPanel {
public:
    explicit GregorianDobDialog(std::optional<QDate> start, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QDate>> ask(QWidget *context, std::optional<QDate> start);
    QCalendarWidget *calendar() const { return calendar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCalendarWidget *calendar_ = nullptr;
};

} // namespace orvik
