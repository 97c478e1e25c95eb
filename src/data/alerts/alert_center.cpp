#include "data/alerts/alert_center.h"

#include "data/local/session/clinic_session.h"
#include "data/sync/sync_clock.h"
#include "domain/access/access.h"

namespace orvik {

namespace {

AlertCenter::Options withDefaults(AlertCenter::Options o)
{
    if (!o.canSee)
        o.canSee = [](AlertKind kind) { return Access::canSee(AlertCatalog::of(kind).surfaceId); };
    if (!o.accessRevision)
        o.accessRevision = [] { return Access::revision(); };
    if (!o.now)
        o.now = [] { return SyncClock::now(); };
    if (!o.clinicId)
        o.clinicId = [] { return ClinicSession::instance().clinicId; };
    return o;
}

} // namespace

AlertCenter &AlertCenter::instance()
{
    static AlertCenter centre;
    return centre;
}

AlertCenter::AlertCenter() : AlertCenter(Options{})
{
}

AlertCenter::AlertCenter(Options options) : options_(withDefaults(std::move(options)))
{
}

QCoro::Task<> AlertCenter::start(std::shared_ptr<AlertRepository> store, QString userId)
{
    auto stopping = stop();
    co_await std::move(stopping);
    store_ = std::move(store);
    userId_ = userId;
    started_ = true;
    alertsWatch_ = store_->watchAlerts().listen(
        [this](const QList<Alert> &alerts) {
            alerts_ = alerts;
            loaded_ = true;
            publish();
        },
        [](std::exception_ptr) {});
    if (!userId_.isEmpty())
        receiptsWatch_ = store_->watchReceipts(userId_).listen(
            [this](const QList<AlertReceipt> &receipts) {
                receipts_ = receipts;
                publish();
            },
            [](std::exception_ptr) {});
    accessListener_ = options_.accessRevision().listen([this](int) { publish(); }, [](std::exception_ptr) {});
}

QCoro::Task<> AlertCenter::stop()
{
    accessListener_.cancel();
    alertsWatch_.cancel();
    receiptsWatch_.cancel();
    store_.reset();
    userId_.clear();
    started_ = false;
    loaded_ = false;
    alerts_.clear();
    receipts_.clear();
    view_.set(AlertView{});
    co_return;
}

QList<Alert> AlertCenter::clinicAlerts() const
{
    const QString clinicId = options_.clinicId();
    QList<Alert> out;
    for (const Alert &a : alerts_)
        if (a.clinicId == clinicId)
            out << a;
    return out;
}

void AlertCenter::publish()
{
    if (!started_ || !loaded_)
        return;
    view_.set(buildAlertView(clinicAlerts(), options_.now(), receipts_, options_.canSee));
}

QList<Alert> AlertCenter::dismissed() const
{
    if (!started_)
        return {};
    return dismissedAlerts(clinicAlerts(), options_.now(), receipts_, options_.canSee);
}

QCoro::Task<> AlertCenter::dismiss(QString alertId)
{
    if (!started_ || userId_.isEmpty())
        co_return;
    const auto store = store_;
    auto writing = store->dismiss(alertId, userId_);
    co_await std::move(writing);
}

QCoro::Task<> AlertCenter::undismiss(QString alertId)
{
    if (!started_ || userId_.isEmpty())
        co_return;
    const auto store = store_;
    auto writing = store->undismiss(alertId, userId_);
    co_await std::move(writing);
}

QCoro::Task<> AlertCenter::markAllRead()
{
    if (!started_ || userId_.isEmpty())
        co_return;
    const AlertView &view = view_.value();
    QStringList unread;
    for (const Alert &a : view.alerts)
        if (!view.readIds.contains(a.id))
            unread << a.id;
    if (unread.isEmpty())
        co_return;
    const auto store = store_;
    auto writing = store->markRead(unread, userId_);
    co_await std::move(writing);
}

} // namespace orvik
