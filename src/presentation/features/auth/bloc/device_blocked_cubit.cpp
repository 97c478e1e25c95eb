#include "presentation/features/auth/bloc/device_blocked_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/text/text_search.h"
#include "core/utils/money.h"
#include "data/local/session/clinic_session.h"

#include <QTimer>

namespace orvik {

namespace {
const QString kDeviceBlockedPageTag = QStringLiteral("DeviceBlockedPage");
}

QString thisDeviceLabelOf(const DeviceBlockedState &state, const QString &platform, bool persian)
{
    if (!state.devices || !state.installId)
        return platform;
    const QList<DeviceGroup> live = DeviceRules::liveDevices(*state.devices);
    for (const DeviceGroup &group : live) {
        if (!group.includesInstall(state.installId))
            continue;
        if (const auto name = group.displayName())
            return joinParts({isolatedText(*name), platform}, persian);
        return platform;
    }
    return platform;
}

DeviceBlockedCubit::View DeviceBlockedCubit::viewFor(DeviceGateView gateView)
{
    switch (gateView) {
    case DeviceGateView::removing: return View::removing;
    case DeviceGateView::revoked: return View::revoked;
    case DeviceGateView::checking: return View::checking;
    case DeviceGateView::approval:
    case DeviceGateView::blocked:
    case DeviceGateView::allowed: break;
    }
    // a device blocked for another reason also waits for the owner, who allows it in Devices
    return View::approval;
}

DeviceBlockedCubit::DeviceBlockedCubit(DeviceBlockedActions actions, DeviceGate *gate,
                                       std::chrono::milliseconds quietInterval, QObject *parent)
    : QObject(parent), actions_(std::make_shared<const DeviceBlockedActions>(std::move(actions))),
      gate_(gate ? gate : &DeviceGate::instance())
{
    state_.view = viewFor(gate_->view());
    followOn_.push_back(gate_->revision().changes().listen([this](int) { followGate(); }));
    followOn_.push_back(ClinicSession::instance().revision().changes().listen([this](int) { followGate(); }));
    quietTimer_ = new QTimer(this);
    quietTimer_->setInterval(static_cast<int>(quietInterval.count()));
    connect(quietTimer_, &QTimer::timeout, this, &DeviceBlockedCubit::checkQuietly);
    quietTimer_->start();
    followGate();
}

DeviceBlockedCubit::~DeviceBlockedCubit() = default;

void DeviceBlockedCubit::emitState(DeviceBlockedState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

void DeviceBlockedCubit::followGate()
{
    DeviceBlockedState next = state_;
    next.view = viewFor(gate_->view());
    emitState(std::move(next));
    if (state_.view != View::approval || listRequested_)
        return;
    listRequested_ = true;
    // after this frame, and only while the page is still shown
    QTimer::singleShot(0, this, &DeviceBlockedCubit::startLoadingDevices);
}

void DeviceBlockedCubit::signOut(QWidget *page) const
{
    if (actions_->signOut)
        actions_->signOut(page);
}

void DeviceBlockedCubit::retry()
{
    fireAndForget(runRetry(QPointer<DeviceBlockedCubit>(this)), kDeviceBlockedPageTag, QStringLiteral("device re-check"));
}

void DeviceBlockedCubit::checkQuietly()
{
    if (state_.quietCheckRunning || state_.retrying || gate_->removing())
        return;
    fireAndForget(runQuietCheck(QPointer<DeviceBlockedCubit>(this)), kDeviceBlockedPageTag,
                  QStringLiteral("quiet device re-check"));
}

QCoro::Task<> DeviceBlockedCubit::runRetry(QPointer<DeviceBlockedCubit> self)
{
    DeviceBlockedState busy = self->state_;
    busy.retrying = true;
    self->emitState(std::move(busy));
    std::exception_ptr failure;
    try {
        auto checking = runRecheck(self);
        co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        DeviceBlockedState done = self->state_;
        done.retrying = false;
        done.view = viewFor(self->gate_->view());
        self->emitState(std::move(done));
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DeviceBlockedCubit::runQuietCheck(QPointer<DeviceBlockedCubit> self)
{
    DeviceBlockedState busy = self->state_;
    busy.quietCheckRunning = true;
    self->emitState(std::move(busy));
    try {
        auto checking = runRecheck(self);
        co_await std::move(checking);
    } catch (...) {
        // the next tick tries again
    }
    if (self) {
        DeviceBlockedState done = self->state_;
        done.quietCheckRunning = false;
        self->emitState(std::move(done));
    }
}

QCoro::Task<> DeviceBlockedCubit::runRecheck(QPointer<DeviceBlockedCubit> self)
{
    const auto actions = self->actions_;
    DeviceGate *gate = self->gate_;
    if (actions->recheck) {
        auto checking = actions->recheck();
        co_await std::move(checking);
    }
    // a gate that lifted has resumed the sync and the router leaves the page; otherwise the row may have changed
    if (self && gate->isDeviceDenied() && self->listRequested_)
        self->startLoadingDevices();
}

void DeviceBlockedCubit::startLoadingDevices()
{
    if (state_.loadingDevices)
        return;
    DeviceBlockedState loading = state_;
    loading.loadingDevices = true;
    loading.devicesError.reset();
    emitState(std::move(loading));
    if (!installIdAsked_) {
        installIdAsked_ = true;
        fireAndForget(askInstallId(QPointer<DeviceBlockedCubit>(this)), kDeviceBlockedPageTag,
                      QStringLiteral("install id"));
    }
    fireAndForget(loadDevices(QPointer<DeviceBlockedCubit>(this)), kDeviceBlockedPageTag, QStringLiteral("device list"));
}

QCoro::Task<> DeviceBlockedCubit::askInstallId(QPointer<DeviceBlockedCubit> self)
{
    const auto actions = self->actions_;
    std::optional<QString> id;
    try {
        if (actions->installId) {
            auto asking = actions->installId();
            id = co_await std::move(asking);
        }
    } catch (...) {
        // not found among the rows: the label keeps the platform text
    }
    if (!self)
        co_return;
    DeviceBlockedState next = self->state_;
    if (id && !id->isEmpty())
        next.installId = id;
    self->emitState(std::move(next));
}

QCoro::Task<> DeviceBlockedCubit::loadDevices(QPointer<DeviceBlockedCubit> self)
{
    const auto actions = self->actions_;
    std::optional<QList<DeviceRecord>> rows;
    std::optional<QString> error;
    try {
        if (!actions->fetchDevices)
            throw StateError(QStringLiteral("no device list"));
        auto fetching = actions->fetchDevices();
        rows = co_await std::move(fetching);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // a failed fetch leaves the label at the platform text
    DeviceBlockedState next = self->state_;
    next.devices = std::move(rows);
    next.devicesError = error;
    next.loadingDevices = false;
    self->emitState(std::move(next));
}

} // namespace orvik
