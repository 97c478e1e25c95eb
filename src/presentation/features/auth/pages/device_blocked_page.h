#pragma once

#include "core/async/stream.h"
#include "data/device/device_gate.h"
#include "domain/entities/device_record.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QProgressBar;
class QTimer;

namespace orvik {

class AppLocalizations;
class BusyButton;
class SignInFrame;
class GateSymbolView;

// What the gate page asks of the application shell, which lives above this layer.
struct DeviceBlockedActions {
    // Asks the gate again and, when it no longer denies this device, resumes the clinic's sync.
    std::function<QCoro::Task<>()> recheck;
    // The clinic's device rows.
    std::function<QCoro::Task<QList<DeviceRecord>>()> fetchDevices;
    // This installation's device id.
    std::function<QCoro::Task<QString>()> installId;
    // Signs the user out (the router then shows the sign-in page).
    std::function<void(QWidget *page)> signOut;
};

// The page of a device the clinic does not let in: why, a re-check every minute and on request, and sign-out.
// It never navigates: the router's guard moves the user once the gate lifts or the user is signed out.
class DeviceBlockedPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietInterval{60000};

    DeviceBlockedPage(DeviceBlockedActions actions, QWidget *parent = nullptr, DeviceGate *gate = nullptr,
                      std::chrono::milliseconds quietInterval = kQuietInterval);
    ~DeviceBlockedPage() override;

    // The view shown: blocked for a reason of its own, or no longer denied, reads as waiting for approval.
    enum class View { removing, revoked, checking, approval };
    View view() const { return view_; }
    static View viewFor(DeviceGateView gateView);

    // What "This device: " is followed by (the platform text when this machine is not found among the rows).
    QString thisDeviceLabel() const;

    bool retrying() const { return retrying_; }
    bool quietCheckRunning() const { return quietRunning_; }
    bool loadingDevices() const { return loadingDevices_; }
    const std::optional<QString> &devicesError() const { return devicesError_; }
    QTimer *quietTimer() const { return quietTimer_; }

    // "Try again" and the minute's tick.
    void retry();
    void checkQuietly();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> runRecheck(QPointer<DeviceBlockedPage> self);
    static QCoro::Task<> runRetry(QPointer<DeviceBlockedPage> self);
    static QCoro::Task<> runQuietCheck(QPointer<DeviceBlockedPage> self);
    static QCoro::Task<> askInstallId(QPointer<DeviceBlockedPage> self);
    static QCoro::Task<> loadDevices(QPointer<DeviceBlockedPage> self);
    void rebuild();
    void requestListIfNeeded();
    void startLoadingDevices();

    std::shared_ptr<const DeviceBlockedActions> actions_;
    DeviceGate *gate_;
    View view_ = View::checking;
    bool retrying_ = false;
    bool quietRunning_ = false;
    std::optional<QList<DeviceRecord>> devices_;
    std::optional<QString> devicesError_;
    bool loadingDevices_ = false;
    std::optional<QString> installId_;
    bool installIdAsked_ = false;
    bool installIdAnswered_ = false;
    std::optional<View> lastListView_;

    QTimer *quietTimer_ = nullptr;
    SignInFrame *frame_ = nullptr;
    GateSymbolView *symbol_ = nullptr;
    QLabel *message_ = nullptr;
    QWidget *approvalBlock_ = nullptr;
    QLabel *deviceLine_ = nullptr;
    QLabel *hint_ = nullptr;
    QWidget *progressBlock_ = nullptr;
    QWidget *tryAgainBlock_ = nullptr;
    BusyButton *tryAgain_ = nullptr;
    QPushButton *logOut_ = nullptr;
    std::vector<Subscription> rebuildOn_;
};

} // namespace orvik
