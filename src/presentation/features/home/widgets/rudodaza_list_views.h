#pragma once

#include "core/theme/rudodaza_colors.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_rows.h"

#include <QAbstractButton>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace orvik {

class DirectedText;
class RudodazaInitialsAvatar;
class ScaleDownLabel;

// The hover tint of a tappable row or link, over the whole view (from its paintEvent).
void paintHomeHover(QWidget *view, double radius);
// A one-line mono text on a rounded pill of the fill colour.
QLabel *rudodazaTotalPill(QWidget *parent, const QString &objectName, QColor RudodazaColors::*fill,
                          QColor RudodazaColors::*ink);
// The weekdays (1 Monday .. 7 Sunday) of the seven days after today on which the clinic works, tomorrow first.
QList<int> rudodazaNextWeekWorkingDays(const QDate &today, const std::function<bool(int weekday)> &worksOn);

enum class RudodazaCardTone { paper, dark };

// A rounded panel with an optional header line (the title upper-cased, then the trailing view) over its child.
class RudodazaSectionCard : public QWidget {
public:
    RudodazaSectionCard(RudodazaCardTone tone, QWidget *child, QWidget *parent = nullptr, bool padded = true);
    void setTitle(const QString &title);
    void setTrailing(QWidget *trailing);
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showHeader();
    RudodazaCardTone tone_;
    QWidget *header_ = nullptr;
    ScaleDownLabel *title_ = nullptr;
    QHBoxLayout *headerRow_ = nullptr;
    QWidget *trailing_ = nullptr;
    int headerGapIndex_ = -1;
};

enum class RudodazaPillVariant { primary, secondary, ghost, darkGhost };

// A fully rounded button; without an action it shows its look but does not react.
class RudodazaPillButton : public QAbstractButton {
public:
    RudodazaPillButton(const QString &label, RudodazaPillVariant variant, const QString &glyph = QString(),
                       QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setOnTap(std::function<void()> onTap);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RudodazaPillVariant variant_;
    QString glyph_;
    std::function<void()> onTap_;
};

class RudodazaStatusChip : public QWidget {
public:
    explicit RudodazaStatusChip(QWidget *parent = nullptr);
    void setChip(RudodazaChipStatus status, const QString &label);
    RudodazaChipStatus status() const { return status_; }
    QString label() const { return label_; }
    QColor fill() const;
    QColor ink() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RudodazaChipStatus status_ = RudodazaChipStatus::booked;
    QString label_;
};

class RudodazaQueueRow : public QWidget {
public:
    explicit RudodazaQueueRow(QWidget *parent = nullptr);
    void setData(const RudodazaQueueRowData &row);
    RudodazaPillButton *action() const { return action_; }
    ScaleDownLabel *amount() const { return amount_; }

private:
    QLabel *rank_ = nullptr;
    DirectedText *title_ = nullptr;
    DirectedText *subtitle_ = nullptr;
    ScaleDownLabel *amount_ = nullptr;
    RudodazaPillButton *action_ = nullptr;
};

// "Needs you first": the title and the total pill, then up to five ranked rows.
class RudodazaNeedsQueue : public QWidget {
public:
    explicit RudodazaNeedsQueue(QWidget *parent = nullptr);
    void setQueue(const QString &title, const std::optional<QString> &total, const QList<RudodazaQueueRowData> &rows);
    QList<RudodazaQueueRow *> rows() const;
    QLabel *total() const { return total_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_ = nullptr;
    QLabel *total_ = nullptr;
    QVBoxLayout *rowsColumn_ = nullptr;
    QList<RudodazaQueueRow *> pool_;
    QList<QWidget *> lines_;
    int shown_ = 0;
};

class RudodazaUpNextRow : public QAbstractButton {
public:
    explicit RudodazaUpNextRow(QWidget *parent = nullptr);
    void setData(const RudodazaUpNextRowData &row);
    bool tappable() const { return bool(onTap_); }
    RudodazaStatusChip *chip() const { return chip_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RudodazaInitialsAvatar *avatar_ = nullptr;
    DirectedText *name_ = nullptr;
    DirectedText *detail_ = nullptr;
    RudodazaStatusChip *chip_ = nullptr;
    std::function<void()> onTap_;
};

class RudodazaUpNextList : public QWidget {
public:
    explicit RudodazaUpNextList(QWidget *parent = nullptr);
    void setRows(const QList<RudodazaUpNextRowData> &rows);
    QList<RudodazaUpNextRow *> rows() const;

private:
    QVBoxLayout *column_ = nullptr;
    QList<RudodazaUpNextRow *> pool_;
    QList<QWidget *> lines_;
    int shown_ = 0;
};

class RudodazaFrontDeskList : public QWidget {
public:
    explicit RudodazaFrontDeskList(QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QStringList lines() const;

private:
    QVBoxLayout *column_ = nullptr;
    QList<QWidget *> pool_;
    QList<DirectedText *> texts_;
    int shown_ = 0;
};

// Bars of the coming working days standing on the bottom, with their narrow weekday names.
class RudodazaWeekStrip : public QWidget {
public:
    explicit RudodazaWeekStrip(QWidget *parent = nullptr);
    void setDays(const QList<RudodazaWeekDayData> &days);
    // The bar of each day (empty when its fill is 0).
    QList<QRectF> bars() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RudodazaWeekDayData> days_;
};

// The dark "Today's brief" panel: the clock, the lines and an optional action.
class RudodazaMorningBriefCard : public QWidget {
public:
    explicit RudodazaMorningBriefCard(QWidget *parent = nullptr);
    void setBrief(const QString &title, const QString &clock, const QStringList &bullets,
                  const std::optional<QString> &actionLabel, std::function<void()> onAction);
    QStringList bullets() const;
    RudodazaPillButton *action() const { return action_; }

private:
    RudodazaSectionCard *card_ = nullptr;
    QLabel *clock_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QList<QWidget *> pool_;
    QList<DirectedText *> texts_;
    int shown_ = 0;
    QWidget *actionGap_ = nullptr;
    RudodazaPillButton *action_ = nullptr;
};

class RudodazaGreetingHeader : public QWidget {
public:
    explicit RudodazaGreetingHeader(bool compact, QWidget *parent = nullptr);
    void setGreeting(const QString &kicker, const QString &lead, const QString &name, const QString &status);
    QString statusText() const;
    QString greetingText() const;

private:
    bool compact_;
    QLabel *kicker_ = nullptr;
    QLabel *greeting_ = nullptr;
    QWidget *statusGap_ = nullptr;
    DirectedText *status_ = nullptr;
    QString plainGreeting_;
};

// Not a text input: a box that opens the command palette, with the shortcut shown.
class RudodazaSearchField : public QAbstractButton {
public:
    RudodazaSearchField(const QString &hint, QWidget *parent = nullptr);
    void setHint(const QString &hint);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString hint_;
};

} // namespace orvik
