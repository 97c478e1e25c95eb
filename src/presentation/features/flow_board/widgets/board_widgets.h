#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/patient_tag.h"
#include "presentation/shared/theme/material_icon.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace orvik {

class DirectedText;
class IconView;
class RecurringBadge;
class ScaleDownLabel;
class ScheduleTexts;
class TodayStatusButton;
class TextButton;
class WrapLayout;

// A patient's answer to the confirmation request, on the flow board and the triage page.
QString boardAnswerLabel(const ScheduleTexts &texts, const QString &answer);
MaterialIcon boardAnswerIcon(const QString &answer);

// "Can't come" as a chip; any other answer as a small icon and a muted label.
class BoardAnswerLabel : public QWidget {
public:
    explicit BoardAnswerLabel(QWidget *parent = nullptr);
    void setAnswer(const QString &answer);
    QString answer() const { return answer_; }
    QString text() const;
    bool isChip() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QString answer_;
    TodayStatusButton *chip_ = nullptr;
    IconView *icon_ = nullptr;
    ScaleDownLabel *label_ = nullptr;
};

// The patient's name as the board writes it: first and last name, else the patient id.
QString boardPatientName(const Appointment &appointment);

// One visit of the board. The whole card is one button while it has a tap action; the menu button sits in
// its top end corner while it has a menu action.
class BoardCard : public QAbstractButton {
public:
    struct Input {
        Appointment appointment;
        QDateTime now;
        bool today = false;
        QList<PatientTag> tags;
        QString tapHint;
        bool actions = false; // tap and menu
    };
    BoardCard(std::function<void(const Appointment &)> onTap, std::function<void(const Appointment &)> onMenu,
              QWidget *parent = nullptr);
    void setInput(const Input &input);
    const Input &input() const { return input_; }
    QToolButton *menuButton() const { return menu_; }
    BoardAnswerLabel *answerLabel() const { return answer_; }
    // The waiting time shown, empty when none is.
    QString waitText() const;
    QString statusText() const;
    int contentEndMargin() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void render();
    void placeMenu();

    Input input_;
    bool hovered_ = false;
    QWidget *content_ = nullptr;
    ScaleDownLabel *time_ = nullptr;
    RecurringBadge *recurring_ = nullptr;
    DirectedText *name_ = nullptr;
    QWidget *tags_ = nullptr;
    WrapLayout *tagLayout_ = nullptr;
    QString tagsKey_;
    TodayStatusButton *status_ = nullptr;
    BoardAnswerLabel *answer_ = nullptr;
    QWidget *wait_ = nullptr;
    IconView *waitIcon_ = nullptr;
    ScaleDownLabel *waitText_ = nullptr;
    QToolButton *menu_ = nullptr;
};

// The head of a chair column: the chair's name as a heading and its number of visits.
class BoardChairHeader : public QWidget {
public:
    explicit BoardChairHeader(QWidget *parent = nullptr);
    void setChair(const QString &name, int count);
    QString name() const { return name_; }
    QString countText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QString name_;
    int count_ = 0;
    QLabel *title_ = nullptr;
    QLabel *count_label_ = nullptr;
};

// The day switcher: previous and next day around the date, and "Back to today" under it on other days.
class BoardDayBar : public QWidget {
public:
    BoardDayBar(std::function<void(int days)> onStep, std::function<void()> onBackToToday, QWidget *parent = nullptr);
    void setDay(const QDate &day, bool today);
    QString dateText() const;
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    TextButton *backToTodayButton() const { return back_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QDate day_;
    bool today_ = true;
    QToolButton *previous_ = nullptr;
    QToolButton *next_ = nullptr;
    QLabel *date_ = nullptr;
    TextButton *back_ = nullptr;
};

} // namespace orvik
