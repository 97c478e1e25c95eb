#pragma once

#include "presentation/features/devices/rules/device_card_plan.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace orvik {

// One machine's card: its icon, title, people and detail line, and what the plan offers.
class DeviceCard : public QWidget {
public:
    struct Callbacks {
        std::function<void()> approve, remove, allowAgain, rename;
    };
    DeviceCard(const DeviceGroup &group, const QStringList &people, const DeviceCardPlan &plan, Callbacks callbacks,
               QWidget *parent);
    const DeviceCardPlan &plan() const { return plan_; }
    // The controls by name ("approve", "remove", "allowAgain", "rename"), none when the card has no such one.
    QPushButton *control(const QString &name) const;

private:
    DeviceCardPlan plan_;
};

// Cards in rows of equal columns, as many as the width allows (one per 360, 1 to 4), 14 apart.
class DeviceCardGrid : public QWidget {
public:
    explicit DeviceCardGrid(QWidget *parent = nullptr);
    // Takes the cards over, in this order; the previous ones are deleted.
    void setCards(const QList<QWidget *> &cards);
    int columns() const { return columns_; }
    QList<QWidget *> cards() const { return cards_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QList<QWidget *> cards_;
    int columns_ = 1;
};

} // namespace orvik
