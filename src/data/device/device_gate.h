#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "domain/entities/device_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class PreferencesStore;

// The backend's answer about this device for one clinic and user.
struct DeviceVerdict {
    QString clinicId;
    QString userId;
    DeviceStatus status = DeviceStatus::unknown;
    DeviceWaitReason waitReason = DeviceWaitReason::none;
    QDateTime issuedAt; // the backend's clock

    bool operator==(const DeviceVerdict &) const = default;

    // This device's own `devices` row (none: no row) read as a verdict.
    static DeviceVerdict fromDeviceRow(QString clinicId, QString userId, const std::optional<QJsonObject> &row,
                                       QDateTime issuedAt);
    QJsonObject toJson() const;
    // None for a value that is not a kept verdict.
    static std::optional<DeviceVerdict> fromJson(const QJsonObject &json);
};

// What the device gate page shows. `blocked` (blocked for another reason) and `allowed` are ours.
enum class DeviceGateView { removing, revoked, checking, approval, blocked, allowed };

// The exchange that registers this device with its facts and returns its verdict. None: nothing
// arrived (offline, no session, a refusal).
class DeviceVerdictSource {
public:
    virtual ~DeviceVerdictSource() = default;
    virtual QCoro::Task<std::optional<DeviceVerdict>> checkIn(std::optional<QJsonObject> facts) = 0;
};

struct DeviceGateOptions {
    std::shared_ptr<DeviceVerdictSource> source; // none: the backend's "device-check-in" function
    std::shared_ptr<PreferencesStore> preferences; // none: the registry's; where the verdict is kept
    Clock *clock = &Clock::system();
};

// This device's verdict, process-wide: sync, writes, the router and access checks all read it.
// UI thread only.
class DeviceGate {
public:
    using FactsProvider = std::function<QCoro::Task<std::optional<QJsonObject>>()>;

    explicit DeviceGate(DeviceGateOptions options = {});
    ~DeviceGate();

    // The process-wide gate (replaced by resetForTests).
    static DeviceGate &instance();
    static void resetForTests(DeviceGateOptions options = {});

    // Restores the verdict kept from the last run (ignored for another clinic or user) and notifies.
    QCoro::Task<> load();
    // Asks the backend; adopts the answer unless it arrived late for the same clinic and user.
    QCoro::Task<> refresh();
    void expectDeviceVerdict(const QString &clinicId, bool previouslyRemoved, const QString &userId);

    void beginDeviceRemoval();
    void endDeviceRemoval(bool signedOut);

    void startRefreshCadence();
    void stopRefreshCadence();
    // The application came back to the foreground (the cadence's resume refresh, at most every 600 s).
    void onAppResumed();

    void clearInMemory();
    // Increments the revision without another change.
    void notify();

    void setFactsProvider(FactsProvider provider);

    bool isDeviceDenied() const;
    bool isDeviceWriteDenied() const;
    bool awaitingFirstVerdict() const;
    bool removing() const;
    bool removed() const;
    // The current verdict is the one received in this run.
    bool verdictIsFresh() const;
    std::optional<DeviceVerdict> verdict() const;
    std::optional<DeviceVerdict> freshVerdict() const;
    DeviceGateView view() const;
    const Observable<int> &revision() const;

    static bool sameDeviceUser(const QString &a, const QString &b);

private:
    struct State;
    std::shared_ptr<State> d;
};

// Whether a verdict lets this device work for the clinic.
bool deviceGateLifted(const std::optional<DeviceVerdict> &verdict, const QString &clinicId);

} // namespace orvik
