#include "presentation/features/services/bloc/services_fees_state.h"

#include "core/errors/refusals.h"
#include "data/local/database/async_mutex.h"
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

ServicesFeesState::ServicesFeesState(ServicesFeesServices services, QObject *parent)
    : QObject(parent), services_(std::move(services)), queue_(std::make_shared<db::AsyncMutex>())
{
    catalog_ = services_.configuredCatalog ? services_.configuredCatalog() : ProcedureCatalog::builtIn();
}

ServicesFeesState::~ServicesFeesState() = default;

QCoro::Task<> ServicesFeesState::load()
{
    QPointer<ServicesFeesState> self(this);
    const ServicesFeesServices services = services_;
    std::optional<ClinicSettings> row;
    try {
        auto reading = services.settings->get(services.clinicId());
        row = co_await std::move(reading);
    } catch (...) {
        row.reset(); // the configuration's catalogue stays, without a message
    }
    if (!self)
        co_return;
    if (row)
        catalog_ = ProcedureCatalog::fromSettingsJson(row->procedureCatalogJson);
    loading_ = false;
    emit changed();
}

void ServicesFeesState::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    emit changed();
}

QCoro::Task<bool> ServicesFeesState::setFee(QString code, double fee)
{
    const CatalogEdit edit = [code, fee](const std::optional<QString> &text) {
        return ProcedureCatalog::withFee(text, code, feeOrNone(fee));
    };
    auto editing = editCatalog(edit);
    co_return co_await std::move(editing);
}

QCoro::Task<bool> ServicesFeesState::saveCustom(std::optional<DentalProcedure> existing, CustomServiceInput input)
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

QCoro::Task<bool> ServicesFeesState::deleteCustom(QString code)
{
    const CatalogEdit edit = [code](const std::optional<QString> &text) {
        return ProcedureCatalog::withFee(ProcedureCatalog::withoutCustom(text, code), code, std::nullopt);
    };
    auto editing = editCatalog(edit);
    co_return co_await std::move(editing);
}

QCoro::Task<bool> ServicesFeesState::editCatalog(CatalogEdit edit)
{
    // Nothing of the holder is touched after the first wait unless it is still there: the queue and the
    // services are this edit's own copies, so a queued edit runs on after the page has gone.
    QPointer<ServicesFeesState> self(this);
    const std::shared_ptr<db::AsyncMutex> queue = queue_;
    const ServicesFeesServices services = services_;
    auto turn = queue->lock();
    db::AsyncMutex::Guard held = co_await std::move(turn);
    std::optional<ProcedureCatalog> shown;
    std::exception_ptr failure;
    try {
        auto writing = writeCatalog(services, edit);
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
    self->catalog_ = *shown;
    emit self->changed();
    co_return true;
}

QCoro::Task<ProcedureCatalog> ServicesFeesState::writeCatalog(ServicesFeesServices services, CatalogEdit edit)
{
    auto reading = services.settings->get(services.clinicId());
    const std::optional<ClinicSettings> stored = co_await std::move(reading);
    if (!stored)
        throw SettingsNotReadyException();
    const QString before = stored->procedureCatalogJson;
    const QString after = edit(before);
    if (ProcedureCatalog::sameSettingsJson(before, after))
        co_return ProcedureCatalog::fromSettingsJson(before);
    ClinicSettings::Changes change;
    change.procedureCatalogJson = after;
    const ClinicSettings edited = stored->copyWith(change);
    auto saving = services.settings->save(edited, stored);
    const ClinicSettings saved = co_await std::move(saving);
    if (services.applyConfig)
        services.applyConfig(saved);
    co_return ProcedureCatalog::fromSettingsJson(saved.procedureCatalogJson);
}

} // namespace orvik
