#pragma once

#include "data/analytics/operations_service.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class IconView;
class KitTexts;
class ScaleDownLabel;
class TodayTexts;
class WrapLayout;

// The eight visit statuses as a menu: each with its icon in its colour, a tick after the current one.
// Choosing an item (the current one too) hands over its status.
class TodayStatusMenu {
public:
    static QList<QString> statuses();
    static QMenu *build(QWidget *anchor, const KitTexts &texts, const QString &current,
                        std::function<void(const QString &status)> onChosen);
    // Opens it below the anchor.
    static QMenu *open(QWidget *anchor, const KitTexts &texts, const QString &current,
                       std::function<void(const QString &status)> onChosen);
};

// A visit status as a pill: icon and label in the status colour on a tint of it. A button only while it
// opens the status menu.
class TodayStatusButton : public QAbstractButton {
public:
    explicit TodayStatusButton(QWidget *parent = nullptr);
    void setStatus(const QString &label, const QColor &colour, const QString &iconName);
    void setOpensMenu(bool opens);
    bool opensMenu() const { return opens_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor colour_;
    QString icon_;
    bool opens_ = false;
};

// The vertical line of the timeline beside a row: the top connector (not on the first row), the status
// circle (filled once the visit is over), the connector below (not on the last).
class TodaySpine : public QWidget {
public:
    explicit TodaySpine(QWidget *parent = nullptr);
    void setValues(const QColor &colour, bool first, bool last, bool terminal);
    bool first() const { return first_; }
    bool last() const { return last_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
    bool first_ = false;
    bool last_ = false;
    bool terminal_ = false;
};

// The "now" mark between two rows: the time at the rail's width, a dot on the spine and a line.
class TodayNowLine : public QWidget {
public:
    explicit TodayNowLine(QWidget *parent = nullptr);
    void render(const TodayTexts &texts, const QDateTime &now, bool persian, int railWidth);
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScaleDownLabel *time_ = nullptr;
    QWidget *mark_ = nullptr;
    QLabel *word_ = nullptr;
};

struct TodayRowInput {
    TodayAppointment visit;
    QList<PatientTag> tags;
    std::optional<CoverageBadge> badge;
    QDateTime now;
    bool first = false;
    bool last = false;
    bool mayChangeStatus = false;
};

// One visit of the timeline: the start time, the spine and the card with the patient, the status, the
// place, the wait and the chips.
class TodayTimelineRow : public QWidget {
public:
    TodayTimelineRow(std::function<void(const QString &patientId)> onOpen,
                     std::function<void(TodayTimelineRow *row)> onStatusMenu, QWidget *parent = nullptr);
    void render(const TodayTexts &texts, const KitTexts &kit, const TodayRowInput &input, bool persian,
                int railWidth);
    const TodayAppointment &visit() const { return input_.visit; }
    TodayStatusButton *statusButton() const { return status_; }
    TodaySpine *spine() const { return spine_; }
    QString timeText() const;
    QString placeText() const;
    // Empty without a wait.
    QString waitText() const;
    QColor waitColour() const;
    QString nameText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void renderChips(const TodayRowInput &input, bool persian);

    std::function<void(const QString &)> onOpen_;
    TodayRowInput input_;
    ScaleDownLabel *time_ = nullptr;
    TodaySpine *spine_ = nullptr;
    QWidget *card_ = nullptr;
    QWidget *dot_ = nullptr;
    DirectedText *name_ = nullptr;
    TodayStatusButton *status_ = nullptr;
    DirectedText *place_ = nullptr;
    IconView *waitIcon_ = nullptr;
    ScaleDownLabel *wait_ = nullptr;
    QColor waitColour_;
    QWidget *recurring_ = nullptr;
    QWidget *chips_ = nullptr;
    WrapLayout *chipLayout_ = nullptr;
    QString chipsKey_;
    QString signature_; // what the row shows now
    QColor surface_;
};

// The day's visits in schedule order, the now line before the first one ahead. Rows are kept by
// appointment id: a new now only re-renders them.
class TodayTimeline : public QWidget {
public:
    struct Callbacks {
        std::function<void(const QString &patientId)> openPatient;
        std::function<void(const QString &appointmentId, const QString &status)> chooseStatus;
    };
    TodayTimeline(Callbacks callbacks, QWidget *parent = nullptr);
    void render(const TodayTexts &texts, const KitTexts &kit, const TodayBoard &board,
                const QList<TodayAppointment> &schedule, const QDateTime &now, bool mayChangeStatus, bool persian,
                int railWidth);
    QList<TodayTimelineRow *> rows() const;
    TodayTimelineRow *row(const QString &appointmentId) const;
    TodayNowLine *nowLine() const { return nowLine_; }
    // The position of the now line among the rows; none while it is hidden.
    std::optional<int> nowLinePosition() const;
    // The status menu last opened (tests choose from it).
    QMenu *openMenu() const { return menu_; }
    void openStatusMenu(TodayTimelineRow *row);

private:
    Callbacks callbacks_;
    QVBoxLayout *column_ = nullptr;
    TodayNowLine *nowLine_ = nullptr;
    QHash<QString, TodayTimelineRow *> rows_;
    QList<TodayTimelineRow *> order_;
    QPointer<QMenu> menu_;
};

} // namespace orvik
