#pragma once

#include "core/async/stream.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/device_record.h"
#include "domain/entities/provider.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace orvik {

class AppLocalizations;

// What the devices page reads and calls; src/app fills it from the registry, tests give fakes.
struct DeviceBoardActions {
    std::function<Stream<QList<DeviceRecord>>()> watchDevices;
    std::function<Stream<QList<ClinicMember>>()> watchMembers; // empty without a roster store
    std::function<Stream<QList<Provider>>()> watchProviders; // empty without a provider store
    std::function<QCoro::Task<QString>()> deviceId; // this installation's id
    std::function<QCoro::Task<DeviceApprovalOutcome>(QString rowId)> approve;
    std::function<QCoro::Task<>(QString rowId, QString name)> rename;
    std::function<QCoro::Task<>(QString rowId)> revoke;
    std::function<QCoro::Task<>(QString rowId)> allow;
};

enum class DeviceAction { approve, rename, remove, allowAgain };

// How one device action ended: the approval's answer, or the error it failed with.
struct DeviceActionReport {
    DeviceAction action = DeviceAction::approve;
    std::optional<DeviceApprovalOutcome> approval;
    std::exception_ptr error;
    bool failed() const { return static_cast<bool>(error); }
};

// The words of the report's snack bar.
QString deviceActionReportText(const AppLocalizations &texts, const DeviceActionReport &report);

struct DeviceBoardState {
    std::optional<QList<DeviceRecord>> rows; // none until the first list (or a failure before it)
    QList<DeviceGroup> live; // not revoked
    QList<DeviceGroup> awaiting; // live, the holder waiting for approval
    QList<DeviceGroup> removed; // revoked
    bool anyApproved = false;
    QHash<QString, ClinicMember> members; // by user id
    QHash<QString, QString> providerLabels; // by provider id
    std::optional<QString> thisDeviceId;
    std::optional<QString> busyRowId; // the holder row of the machine whose action runs

    // The live machines in use: every live one but those waiting for approval, in the order of live. A
    // machine blocked for another reason is listed here, so that it can still be removed.
    QList<DeviceGroup> holders() const;
    bool isThisDevice(const DeviceGroup &group) const;
    bool idle() const { return !busyRowId.has_value(); }
    bool isBusy(const DeviceGroup &group) const { return busyRowId == group.holder.id; }
};

// The clinic's devices as machines, and the four actions on a machine, one at a time for the whole board. Each
// action acts on the machine's holder row; the changed rows come back through the device stream after the
// action's sync. UI thread only.
class DeviceBoard : public QObject {
    Q_OBJECT
public:
    explicit DeviceBoard(DeviceBoardActions actions, QObject *parent = nullptr);
    ~DeviceBoard() override;

    const DeviceBoardState &state() const { return state_; }
    // Subscribes to the three streams and reads this installation's id; returns at once.
    void start();

    // Each answers whether the action ran; none runs while another one does.
    QCoro::Task<bool> approve(DeviceGroup group);
    // Sends nothing when the normalised text equals the machine's name; an empty text clears the name.
    QCoro::Task<bool> rename(DeviceGroup group, QString text);
    QCoro::Task<bool> remove(DeviceGroup group);
    QCoro::Task<bool> allowAgain(DeviceGroup group);

signals:
    void stateChanged();
    void actionFinished(const orvik::DeviceActionReport &report);

private:
    using Call = std::function<QCoro::Task<std::optional<DeviceApprovalOutcome>>()>;
    static QCoro::Task<bool> run(QPointer<DeviceBoard> self, DeviceAction action, QString rowId, Call call);
    static QCoro::Task<> readDeviceId(QPointer<DeviceBoard> self, std::function<QCoro::Task<QString>()> read);
    void onRows(const QList<DeviceRecord> &rows);
    void changed();

    DeviceBoardActions actions_;
    DeviceBoardState state_;
    std::vector<Subscription> subscriptions_;
    bool started_ = false;
};

} // namespace orvik
