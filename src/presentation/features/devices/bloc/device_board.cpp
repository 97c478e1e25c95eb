#include "presentation/features/devices/bloc/device_board.h"

#include "core/async/fire_and_forget.h"
#include "l10n/app_localizations.h"
#include "presentation/features/devices/rules/device_labels.h"

#include <algorithm>

namespace orvik {

QString deviceActionReportText(const AppLocalizations &texts, const DeviceActionReport &report)
{
    switch (report.action) {
    case DeviceAction::approve:
        if (report.failed())
            return deviceActionFailure(texts, report.error, texts.deviceApproveFailed());
        return report.approval == DeviceApprovalOutcome::removed ? texts.deviceRemovedMeanwhile()
                                                                 : texts.deviceApproved();
    case DeviceAction::rename:
        return report.failed() ? deviceActionFailure(texts, report.error, texts.deviceRenameFailed())
                               : texts.deviceRenamed();
    case DeviceAction::remove:
        return report.failed() ? deviceActionFailure(texts, report.error, texts.deviceRemoveFailed())
                               : texts.deviceRemoved();
    case DeviceAction::allowAgain:
        return report.failed() ? deviceActionFailure(texts, report.error, texts.deviceAllowFailed())
                               : texts.deviceAllowed();
    }
    return {};
}

QList<DeviceGroup> DeviceBoardState::holders() const
{
    QList<DeviceGroup> out;
    for (const DeviceGroup &group : live)
        if (!deviceAwaitsApproval(group))
            out << group;
    return out;
}

bool DeviceBoardState::isThisDevice(const DeviceGroup &group) const
{
    if (!thisDeviceId || thisDeviceId->isEmpty())
        return false;
    for (const DeviceRecord &row : group.devices)
        if (row.deviceId == *thisDeviceId)
            return true;
    return false;
}

DeviceBoard::DeviceBoard(DeviceBoardActions actions, QObject *parent) : QObject(parent), actions_(std::move(actions))
{
}

DeviceBoard::~DeviceBoard() = default;

void DeviceBoard::start()
{
    if (started_)
        return;
    started_ = true;
    QPointer<DeviceBoard> self(this);
    if (actions_.watchDevices)
        subscriptions_.push_back(actions_.watchDevices().listen(
            [self](const QList<DeviceRecord> &rows) {
                if (self)
                    self->onRows(rows);
            },
            [self](std::exception_ptr) {
                // a failure before any list reads as a clinic without devices; a later one keeps the rows
                if (self && !self->state_.rows) {
                    self->state_.rows = QList<DeviceRecord>{};
                    self->changed();
                }
            }));
    if (actions_.watchMembers)
        subscriptions_.push_back(actions_.watchMembers().listen([self](const QList<ClinicMember> &members) {
            if (!self)
                return;
            QHash<QString, ClinicMember> byUser;
            for (const ClinicMember &member : members)
                byUser.insert(member.userId, member);
            self->state_.members = std::move(byUser);
            self->changed();
        }));
    if (actions_.watchProviders)
        subscriptions_.push_back(actions_.watchProviders().listen([self](const QList<Provider> &providers) {
            if (!self)
                return;
            self->state_.providerLabels = deviceProviderLabels(providers);
            self->changed();
        }));
    if (actions_.deviceId)
        fireAndForget(readDeviceId(self, actions_.deviceId), QStringLiteral("Devices"),
                      QStringLiteral("installation id"));
}

QCoro::Task<> DeviceBoard::readDeviceId(QPointer<DeviceBoard> self, std::function<QCoro::Task<QString>()> read)
{
    QString id;
    try {
        id = co_await read();
    } catch (...) {
        co_return; // no card is marked as this device
    }
    if (!self)
        co_return;
    self->state_.thisDeviceId = id;
    self->changed();
}

void DeviceBoard::onRows(const QList<DeviceRecord> &rows)
{
    QList<DeviceRecord> kept;
    for (const DeviceRecord &row : rows)
        kept << row;
    state_.rows = kept;
    state_.live = DeviceRules::liveDevices(kept);
    state_.awaiting = DeviceRules::awaitingApproval(kept);
    state_.removed = DeviceRules::removedDevices(kept);
    state_.anyApproved = std::any_of(kept.cbegin(), kept.cend(), [](const DeviceRecord &r) { return r.approvedAt.has_value(); });
    changed();
}

void DeviceBoard::changed()
{
    emit stateChanged();
}

QCoro::Task<bool> DeviceBoard::approve(DeviceGroup group)
{
    const auto call = actions_.approve;
    const QString rowId = group.holder.id;
    return run(this, DeviceAction::approve, rowId,
               [call, rowId]() -> QCoro::Task<std::optional<DeviceApprovalOutcome>> { co_return co_await call(rowId); });
}

QCoro::Task<bool> DeviceBoard::rename(DeviceGroup group, QString text)
{
    const QString name = DeviceRules::normalizeName(text).value_or(QString());
    if (name == group.displayName().value_or(QString()))
        return []() -> QCoro::Task<bool> { co_return false; }();
    const auto call = actions_.rename;
    const QString rowId = group.holder.id;
    return run(this, DeviceAction::rename, rowId,
               [call, rowId, name]() -> QCoro::Task<std::optional<DeviceApprovalOutcome>> {
                   co_await call(rowId, name);
                   co_return std::nullopt;
               });
}

QCoro::Task<bool> DeviceBoard::remove(DeviceGroup group)
{
    const auto call = actions_.revoke;
    const QString rowId = group.holder.id;
    return run(this, DeviceAction::remove, rowId, [call, rowId]() -> QCoro::Task<std::optional<DeviceApprovalOutcome>> {
        co_await call(rowId);
        co_return std::nullopt;
    });
}

QCoro::Task<bool> DeviceBoard::allowAgain(DeviceGroup group)
{
    const auto call = actions_.allow;
    const QString rowId = group.holder.id;
    return run(this, DeviceAction::allowAgain, rowId,
               [call, rowId]() -> QCoro::Task<std::optional<DeviceApprovalOutcome>> {
                   co_await call(rowId);
                   co_return std::nullopt;
               });
}

QCoro::Task<bool> DeviceBoard::run(QPointer<DeviceBoard> self, DeviceAction action, QString rowId, Call call)
{
    if (!self || self->state_.busyRowId)
        co_return false;
    self->state_.busyRowId = rowId;
    self->changed();
    DeviceActionReport report;
    report.action = action;
    try {
        report.approval = co_await call();
    } catch (...) {
        report.error = std::current_exception();
    }
    if (!self)
        co_return true; // the page is gone: nothing to show
    self->state_.busyRowId.reset();
    self->changed();
    emit self->actionFinished(report);
    co_return true;
}

} // namespace orvik
