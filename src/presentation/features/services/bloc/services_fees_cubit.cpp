#include "presentation/features/services/bloc/services_fees_cubit.h"

#include "data/local/database/async_mutex.h"
#include "domain/catalogs/procedure_catalog_write.h"
#include "domain/repositories/clinic_settings_repository.h"

#include <QPointer>

namespace orvik {

namespace {

constexpr int kNewServiceMinutes = 30;

std::optional<double> feeOrNone(double fee)
{
    return fee > 0 ? std::optional<double>(fee) : std::nullopt;
}

} // namespace

ServicesFeesCubit::ServicesFeesCubit(ServicesFeesActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions)), queue_(std::make_shared<db::AsyncMutex>())
{
    state_.catalog = actions_.configuredCatalog ? actions_.configuredCatalog() : ProcedureCatalog::builtIn();
}

void ServicesFeesCubit::emitState(ServicesFeesState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

ServicesFeesCubit::~ServicesFeesCubit() = default;

QCoro::Task<> ServicesFeesCubit::load()
{
    QPointer<ServicesFeesCubit> self(this);
    const ServicesFeesActions actions = actions_;
    std::optional<ClinicSettings> row;
    try {
        auto reading = actions.settings->get(actions.clinicId());
        row = co_await std::move(reading);
    } catch (...) {
        row.reset(); // the configuration's catalogue stays, without a message
    }
    if (!self)
        co_return;
    ServicesFeesState next = self->state_;
    if (row)
        next.catalog = ProcedureCatalog::fromSettingsJson(row->procedureCatalogJson);
    next.loading = false;
    self->emitState(std::move(next));
}

void ServicesFeesCubit::search(const QString &text)
{
    ServicesFeesState next = state_;
    next.searchText = text;
    emitState(std::move(next));
}

QCoro::Task<bool> ServicesFeesCubit::setFee(QString code, double fee)
{
    const CatalogEdit edit = [code, fee](const std::optional<QString> &text) {
        return ProcedureCatalog::withFee(text, code, feeOrNone(fee));
    };
    auto editing = editCatalog(edit);
    co_return co_await std::move(editing);
}

QCoro::Task<bool> ServicesFeesCubit::saveCustom(std::optional<DentalProcedure> existing, CustomServiceInput input)
{
    DentalProcedure service;
    service.code = existing ? existing->code : newCustomServiceCode();
    service.nameEn = input.name;
    service.nameFa = input.name;
    service.category = ProcedureCategory::adjunct;
    service.perTooth = input.perTooth;
    service.minutes = existing ? existing->minutes : kNewServiceMinutes;
    service.isCustom = true;
    const double fee = input.fee;
    const CatalogEdit edit = [service, fee](const std::optional<QString> &text) {
        return ProcedureCatalog::withFee(ProcedureCatalog::withCustom(text, service), service.code, feeOrNone(fee));
    };
    auto editing = editCatalog(edit);
    co_return co_await std::move(editing);
}

QCoro::Task<bool> ServicesFeesCubit::deleteCustom(QString code)
{
    const CatalogEdit edit = [code](const std::optional<QString> &text) {
        return ProcedureCatalog::withFee(ProcedureCatalog::withoutCustom(text, code), code, std::nullopt);
    };
    auto editing = editCatalog(edit);
    co_return co_await std::move(editing);
}

QCoro::Task<bool> ServicesFeesCubit::editCatalog(CatalogEdit edit)
{
    // Nothing of the holder is touched after the first wait unless it is still there: the queue and the
    // actions are this edit's own copies, so a queued edit runs on after the page has gone.
    QPointer<ServicesFeesCubit> self(this);
    const std::shared_ptr<db::AsyncMutex> queue = queue_;
    const ServicesFeesActions actions = actions_;
    auto turn = queue->lock();
    db::AsyncMutex::Guard held = co_await std::move(turn);
    std::optional<ProcedureCatalog> shown;
    std::exception_ptr failure;
    try {
        auto writing = writeProcedureCatalog({actions.clinicId, actions.settings, actions.applyConfig}, edit);
        shown = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    held.release();
    if (!self)
        co_return !failure;
    if (failure) {
        emit self->failed(failure);
        co_return false;
    }
    ServicesFeesState next = self->state_;
    next.catalog = *shown;
    self->emitState(std::move(next));
    co_return true;
}

} // namespace orvik
