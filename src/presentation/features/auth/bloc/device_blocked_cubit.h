#pragma once

#include "core/async/stream.h"
#include "data/device/device_gate.h"
#include "domain/entities/device_record.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

class QTimer;
class QWidget;

namespace orvik {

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

struct DeviceBlockedState {
    // Blocked for a reason of its own, or no longer denied, reads as waiting for approval.
    enum class View { removing, revoked, checking, approval };

    View view = View::checking;
    bool retrying = false;
    bool quietCheckRunning = false;
    bool loadingDevices = false;
    std::optional<QList<DeviceRecord>> devices;
    std::optional<QString> devicesError;
    std::optional<QString> installId;
};

// What "This device: " is followed by: the machine's name from its row and the platform, or the platform
// text alone while the rows or the install id are unknown or the machine is not among the rows.
QString thisDeviceLabelOf(const DeviceBlockedState &state, const QString &platform, bool persian);

// The state of the page of a device the clinic does not let in: the gate's view, a quiet re-check every
// minute and one on request, and the device list the approval view names this machine from.
class DeviceBlockedCubit : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietInterval{60000};
    using View = DeviceBlockedState::View;

    explicit DeviceBlockedCubit(DeviceBlockedActions actions, DeviceGate *gate = nullptr,
                                std::chrono::milliseconds quietInterval = kQuietInterval, QObject *parent = nullptr);
    ~DeviceBlockedCubit() override;

    const DeviceBlockedState &state() const { return state_; }
    static View viewFor(DeviceGateView gateView);
    QTimer *quietTimer() const { return quietTimer_; }

    // "Try again" and the minute's tick.
    void retry();
    void checkQuietly();
    void signOut(QWidget *page) const;

signals:
    void stateChanged();

private:
    static QCoro::Task<> runRecheck(QPointer<DeviceBlockedCubit> self);
    static QCoro::Task<> runRetry(QPointer<DeviceBlockedCubit> self);
    static QCoro::Task<> runQuietCheck(QPointer<DeviceBlockedCubit> self);
    static QCoro::Task<> askInstallId(QPointer<DeviceBlockedCubit> self);
    static QCoro::Task<> loadDevices(QPointer<DeviceBlockedCubit> self);
    void emitState(DeviceBlockedState next);
    void followGate();
    void startLoadingDevices();

    std::shared_ptr<const DeviceBlockedActions> actions_;
    DeviceGate *gate_;
    DeviceBlockedState state_;
    bool installIdAsked_ = false;
    bool listRequested_ = false;
    QTimer *quietTimer_ = nullptr;
    std::vector<Subscription> followOn_;
};

} // namespace orvik
