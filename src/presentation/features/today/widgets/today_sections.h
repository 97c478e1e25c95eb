#pragma once

#include "presentation/features/today/rules/today_view_model.h"
#include "presentation/shared/kit/controls.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace orvik {

class TodayTexts;
class WrapLayout;

// The day's progress as a ring: seen ÷ booked, the count inside with "of {booked}" below it.
class TodayProgressRing : public QWidget {
public:
    explicit TodayProgressRing(QWidget *parent = nullptr);
    void setValues(double fraction, const QString &main, const QString &sub);
    double fraction() const { return fraction_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fraction_ = 0;
    QString main_;
    QString sub_;
};

// One figure of the pulse: a dot in its colour (only when not zero), the value, the label below.
class TodayPulseStat : public QWidget {
public:
    explicit TodayPulseStat(QWidget *parent = nullptr);
    void setValue(int value, const QString &text, const QString &label, const QColor &colour);
    int value() const { return value_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int value_ = 0;
    QString text_;
    QString label_;
    QColor colour_;
};

// The pulse card: ring, date, headline, the long-wait pill and the row of figures.
class TodayPulseHeader : public QWidget {
public:
    explicit TodayPulseHeader(QWidget *parent = nullptr);
    void render(const TodayTexts &texts, const QDateTime &day, const DayPulse &pulse, bool persian);

    TodayProgressRing *ring() const { return ring_; }
    QString dateText() const;
    QString headlineText() const;
    // Empty while the wait is not long.
    QString waitText() const;
    bool figuresShown() const;
    QList<TodayPulseStat *> stats() const { return stats_; }

private:
    TodayProgressRing *ring_ = nullptr;
    DirectedText *date_ = nullptr;
    DirectedText *headline_ = nullptr;
    QWidget *waitPill_ = nullptr;
    DirectedText *waitLabel_ = nullptr;
    IconView *waitIcon_ = nullptr;
    QWidget *divider_ = nullptr;
    QWidget *figures_ = nullptr;
    QList<TodayPulseStat *> stats_;
};

// A follow-up pill: icon, label and count, in one of three looks.
class TodayAlertPill : public QAbstractButton {
public:
    TodayAlertPill(TodayAlertKey key, QWidget *parent = nullptr);
    TodayAlertKey key() const { return key_; }
    void setValues(const QString &label, int count, const QString &countText, bool highlighted);
    int count() const { return count_; }
    bool highlighted() const { return highlighted_; }
    bool muted() const { return count_ == 0 && !highlighted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TodayAlertKey key_;
    int count_ = 0;
    QString countText_;
    bool highlighted_ = false;
};

// "Follow-ups": the pills in the rules' order, or the all-clear card.
class TodayFollowUpStrip : public QWidget {
public:
    using Chosen = std::function<void(const TodayAlert &alert)>;
    TodayFollowUpStrip(Chosen onChosen, QWidget *parent = nullptr);
    void render(const TodayTexts &texts, const QList<TodayAlert> &alerts, bool allClear, bool persian);

    bool allClearShown() const;
    // The pills shown, in order.
    QList<TodayAlertPill *> shownPills() const;
    TodayAlertPill *pill(TodayAlertKey key) const;

private:
    Chosen onChosen_;
    SectionHeader *header_ = nullptr;
    QLabel *headerTitle_ = nullptr;
    QWidget *allClear_ = nullptr;
    QLabel *allClearTitle_ = nullptr;
    QLabel *allClearText_ = nullptr;
    QWidget *pillBox_ = nullptr;
    WrapLayout *pillLayout_ = nullptr;
    QList<TodayAlertPill *> pills_;
    QList<TodayAlert> alerts_;
};

// The card of a day without appointments: book one (through the booking gate) or see the waitlist.
class EmptyDayCard : public QWidget {
public:
    EmptyDayCard(std::function<void()> onBook, std::function<void()> onWaitlist, QWidget *parent = nullptr);
    void retranslate(const TodayTexts &texts, const QString &bookRefusal);
    QPushButton *bookButton() const { return book_; }
    QPushButton *waitlistButton() const { return waitlist_; }
    QString title() const;

private:
    QLabel *title_ = nullptr;
    QLabel *hint_ = nullptr;
    PrimaryButton *book_ = nullptr;
    SecondaryButton *waitlist_ = nullptr;
};

} // namespace orvik
