#pragma once

#include "presentation/features/devices/bloc/device_board.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class DeviceCardGrid;
class DirectedText;
class IconView;
class RudodazaDetailScaffold;

// The clinic's devices, one card per machine: those waiting for approval, those in use, the removed ones. The
// owner approves, names, removes and allows again; everyone else sees the same list without actions.
class DevicesPage : public QWidget {
public:
    // mayManage: asked at every redraw, whether the viewer may act on devices.
    DevicesPage(DeviceBoardActions actions, std::function<bool()> mayManage, QWidget *parent = nullptr);

    DeviceBoard &board() const { return *board_; }
    DeviceCardGrid *awaitingGrid() const { return awaitingGrid_; }
    DeviceCardGrid *holdersGrid() const { return holdersGrid_; }
    DeviceCardGrid *removedGrid() const { return removedGrid_; }

    QCoro::Task<> confirmApprove(DeviceGroup group);
    QCoro::Task<> confirmRemove(DeviceGroup group);
    QCoro::Task<> confirmAllowAgain(DeviceGroup group);
    QCoro::Task<> promptRename(DeviceGroup group);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void retranslate();
    void render();
    QList<QWidget *> cardsOf(const QList<DeviceGroup> &groups, bool mayManage);
    void report(const DeviceActionReport &report);
    QCoro::Task<> goBack();

    DeviceBoard *board_ = nullptr;
    std::function<bool()> mayManage_;
    RudodazaDetailScaffold *frame_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QLabel *intro_ = nullptr;
    IconView *lockIcon_ = nullptr;
    QLabel *lockLine_ = nullptr;
    QWidget *empty_ = nullptr;
    QWidget *sections_ = nullptr;
    QLabel *awaitingTitle_ = nullptr;
    QLabel *awaitingNote_ = nullptr;
    QWidget *awaitingSection_ = nullptr;
    DeviceCardGrid *awaitingGrid_ = nullptr;
    DeviceCardGrid *holdersGrid_ = nullptr;
    QWidget *removedSection_ = nullptr;
    QLabel *removedTitle_ = nullptr;
    QLabel *removedNote_ = nullptr;
    DeviceCardGrid *removedGrid_ = nullptr;
    QLabel *emptyTitle_ = nullptr;
    QLabel *emptyMessage_ = nullptr;
};

} // namespace orvik
