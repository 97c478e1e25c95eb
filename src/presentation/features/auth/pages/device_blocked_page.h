#pragma once

#include "presentation/features/auth/bloc/device_blocked_cubit.h"

#include <QWidget>

#include <chrono>
#include <vector>

class QLabel;
class QPushButton;

namespace orvik {

class PrimaryButton;
class RudodazaAuthScaffold;
class GateSymbolView;

// The page of a device the clinic does not let in; it renders its holder's state and sends its intents.
// It never navigates: the router's guard moves the user once the gate lifts or the user is signed out.
class DeviceBlockedPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietInterval = DeviceBlockedCubit::kQuietInterval;
    using View = DeviceBlockedState::View;

    DeviceBlockedPage(DeviceBlockedActions actions, QWidget *parent = nullptr, DeviceGate *gate = nullptr,
                      std::chrono::milliseconds quietInterval = kQuietInterval);
    ~DeviceBlockedPage() override;

    DeviceBlockedCubit &cubit() const { return *cubit_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    DeviceBlockedCubit *cubit_ = nullptr;
    RudodazaAuthScaffold *frame_ = nullptr;
    GateSymbolView *symbol_ = nullptr;
    QLabel *message_ = nullptr;
    QWidget *approvalBlock_ = nullptr;
    QLabel *deviceLine_ = nullptr;
    QLabel *hint_ = nullptr;
    QWidget *progressBlock_ = nullptr;
    QWidget *tryAgainBlock_ = nullptr;
    PrimaryButton *tryAgain_ = nullptr;
    QPushButton *logOut_ = nullptr;
};

} // namespace orvik
