#include "presentation/features/providers/bloc/providers_cubit.h"

#include "core/logging/app_logger.h"

#include <QPointer>

namespace orvik {

namespace {

const QString kProvidersLog = QStringLiteral("Providers");

} // namespace

ProvidersCubit::ProvidersCubit(ProvidersActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
}

void ProvidersCubit::emitState(ProvidersState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void ProvidersCubit::setBusy(const QString &id, bool busy)
{
    ProvidersState next = state_;
    if (busy)
        next.busy.insert(id);
    else
        next.busy.remove(id);
    emitState(std::move(next));
}

QCoro::Task<> ProvidersCubit::load()
{
    QPointer<ProvidersCubit> self(this);
    const auto read = actions_.read;
    const int ticket = ++reads_;
    QList<Provider> providers;
    try {
        auto reading = read();
        providers = co_await std::move(reading);
    } catch (const std::exception &e) {
        AppLogger::warning(kProvidersLog, QStringLiteral("provider read failed: %1").arg(QString::fromUtf8(e.what())));
        providers.clear();
    }
    if (!self || ticket != self->reads_)
        co_return;
    ProvidersState next = self->state_;
    next.loading = false;
    next.providers = std::move(providers);
    self->emitState(std::move(next));
}

QCoro::Task<bool> ProvidersCubit::save(Provider provider, bool isNew)
{
    const QString busyId = isNew ? QString() : provider.id;
    const auto call = actions_.save;
    auto writing = write(QPointer<ProvidersCubit>(this), busyId, [call, provider] { return call(provider); });
    co_return co_await std::move(writing);
}

QCoro::Task<bool> ProvidersCubit::remove(QString id)
{
    const auto call = actions_.remove;
    auto writing = write(QPointer<ProvidersCubit>(this), id, [call, id] { return call(id); });
    co_return co_await std::move(writing);
}

QCoro::Task<bool> ProvidersCubit::write(QPointer<ProvidersCubit> self, QString busyId,
                                        std::function<QCoro::Task<>()> call)
{
    if (!self || self->state_.busy.contains(busyId))
        co_return false;
    self->setBusy(busyId, true);
    std::exception_ptr failure;
    try {
        auto calling = call();
        co_await std::move(calling);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return !failure;
    self->setBusy(busyId, false);
    if (failure) {
        emit self->failed(failure);
        co_return false;
    }
    auto reloading = self->load();
    co_await std::move(reloading);
    co_return true;
}

} // namespace orvik
