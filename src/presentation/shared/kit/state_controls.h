#pragma once

#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/time_axis_rule.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orvik {

// The state of an empty page or list: the illustration (or the icon), the title (serif with the
// illustration), an optional message, action and footer; centred, scrolling when space is short.
class EmptyState : public QScrollArea {
public:
    struct Args {
        std::optional<MaterialIcon> icon;
        QWidget *illustration = nullptr; // taken over; shown instead of the icon
        QString title;
        QString message;
        QString actionLabel;
        std::function<void()> onAction;
        MaterialIcon actionIcon{QStringLiteral("add")};
        QWidget *footer = nullptr;
    };
    explicit EmptyState(const Args &args, QWidget *parent = nullptr);
    QLabel *title() const { return title_; }
    QPushButton *actionButton() const { return action_; }

private:
    QLabel *title_ = nullptr;
    QPushButton *action_ = nullptr;
};

// A failure in place of content: the error icon, the message and, with a retry, a retry button.
class ErrorView : public QWidget {
public:
    ErrorView(const QString &message, std::function<void()> onRetry = {}, const QString &retryLabel = QString(),
              QWidget *parent = nullptr);
    QPushButton *retryButton() const { return retry_; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // the given label, else the catalogue's retry word once the view sits under one
    void labelRetry();
    QString retryLabel_;
    QPushButton *retry_ = nullptr;
};

// A veil over the page while a long task runs, with its message and a cancel button (disabled without a
// cancel action). It covers its parent and follows its size.
class LoadingOverlay : public QWidget {
public:
    LoadingOverlay(const QString &message, const QString &cancelLabel, std::function<void()> onCancel,
                   QWidget *parent);
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *cancel_ = nullptr;
};

// Why editing is off: a sunken box with a lock and the reason.
class ReadOnlyNotice : public QWidget {
public:
    explicit ReadOnlyNotice(const QString &message, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The body of a sheet that lists entries above a form adding one. From 360 high the list scrolls on
// its own and the header and form stay in view; lower, everything scrolls as one.
class ListAboveFormSheet : public QScrollArea {
public:
    static constexpr int kFixedFormFrom = 360;
    ListAboveFormSheet(const QString &header, const QList<QWidget *> &items, const QList<QWidget *> &form,
                       QWidget *parent = nullptr);
    // The list's own scroller.
    QScrollArea *itemsArea() const { return items_; }
    bool formFixed() const { return fixed_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QWidget *content_ = nullptr;
    QScrollArea *items_ = nullptr;
    QWidget *itemsBody_ = nullptr;
    bool fixed_ = false;
};

// A pill with an optional icon and a label: ink on its colour at 12 %, or doneInk on doneBg without a
// colour; shrinks (never grows) to the width it is given.
class StatusChip : public QWidget {
public:
    StatusChip(const QString &label, std::optional<QColor> colour = std::nullopt,
               std::optional<MaterialIcon> icon = std::nullopt, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setColour(std::optional<QColor> colour);
    QColor ink() const;
    QColor fill() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString label_;
    std::optional<QColor> colour_;
    std::optional<MaterialIcon> icon_;
};

// A tile of one figure: icon and value on top, the label at the foot; "–" without a value.
class MetricChip : public QWidget {
public:
    struct Args {
        std::optional<MaterialIcon> icon;
        QString label;
        std::optional<QString> value;
        std::function<void()> onTap;
        bool highlight = false;
        std::optional<int> width;
    };
    explicit MetricChip(const Args &args, QWidget *parent = nullptr);
    ScaleDownLabel *valueView() const { return value_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Args args_;
    ScaleDownLabel *value_ = nullptr;
};

// The repeat mark of an appointment of a recurring series; nothing (no space) without a series.
class RecurringBadge : public QWidget {
public:
    explicit RecurringBadge(const std::optional<QString> &seriesId, int size = 14, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool shown_;
    int size_;
};

// The hour labels above the lanes of a day view, 16 high, after an empty column over the lane labels.
class RudodazaTimeAxis : public QWidget {
public:
    RudodazaTimeAxis(int labelWidth, RibbonWindow window, std::optional<double> nowFraction = std::nullopt,
                     QWidget *parent = nullptr);
    void setNowFraction(std::optional<double> fraction);
    void setWindow(RibbonWindow window);
    QSize sizeHint() const override { return QSize(400, 16); }
    // The labels as drawn now (x from this control's left).
    QList<AxisLabel> labels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int labelWidth_;
    RibbonWindow window_;
    std::optional<double> now_;
};

} // namespace orvik
