#include "data/local/lifecycle/local_data_owner.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "data/local/lifecycle/local_clinic_wipe.h"
#include "core/async/one_shot.h"

namespace orvik {

namespace {
const QString kLocalDataTag = QStringLiteral("LocalData");
} // namespace

struct LocalDataOwner::Flight {
    OneShotSignal done;
};

QString localDataVerdictText(LocalDataVerdict verdict)
{
    switch (verdict) {
    case LocalDataVerdict::undecided: return QStringLiteral("LocalDataVerdict.undecided");
    case LocalDataVerdict::adopt: return QStringLiteral("LocalDataVerdict.adopt");
    case LocalDataVerdict::keep: return QStringLiteral("LocalDataVerdict.keep");
    case LocalDataVerdict::wipe: return QStringLiteral("LocalDataVerdict.wipe");
    case LocalDataVerdict::wipeFailed: return QStringLiteral("LocalDataVerdict.wipeFailed");
    }
    return {};
}

LocalDataOwner::LocalDataOwner(std::shared_ptr<PreferencesStore> preferences, OwnerProbe ownerProbe, WipeRoutine wipe)
    : preferences_(std::move(preferences)), ownerProbe_(std::move(ownerProbe)), wipe_(std::move(wipe))
{
    if (!wipe_)
        wipe_ = [](QString previous, QString next) -> QCoro::Task<> {
            auto task = wipeLocalClinicData(previous, next);
            co_await std::move(task);
        };
}

bool LocalDataOwner::isRealClinicId(const std::optional<QString> &id)
{
    return id && !id->isEmpty() && !id->startsWith(QStringLiteral("pending:"));
}

LocalDataVerdict LocalDataOwner::decide(const QString &clinicId, const std::optional<QString> &owner)
{
    if (!isRealClinicId(clinicId))
        return LocalDataVerdict::undecided;
    if (!isRealClinicId(owner))
        return LocalDataVerdict::adopt;
    return *owner == clinicId ? LocalDataVerdict::keep : LocalDataVerdict::wipe;
}

bool LocalDataOwner::failedFor(const QString &clinicId) const
{
    return failedClinic_ && *failedClinic_ == clinicId;
}

std::optional<QString> LocalDataOwner::owner() const
{
    if (!preferences_)
        return std::nullopt;
    return preferences_->getString(kLocalDataClinicIdKey);
}

QCoro::Task<LocalDataVerdict> LocalDataOwner::ensureFor(QString clinicId, std::optional<QString> previousOwnerHint,
                                                        bool retryFailed)
{
    while (settledClinic_ != clinicId) {
        if (auto flight = inFlight_) {
            auto waiter = flight->done.wait();
            co_await waiter;
            continue;
        }
        if (!retryFailed && failedFor(clinicId))
            co_return LocalDataVerdict::wipeFailed;
        auto flight = std::make_shared<Flight>();
        inFlight_ = flight;
        std::exception_ptr failure;
        LocalDataVerdict verdict = LocalDataVerdict::undecided;
        try {
            auto task = resolve(clinicId, previousOwnerHint);
            verdict = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (inFlight_ == flight)
            inFlight_.reset();
        flight->done.complete();
        if (failure)
            std::rethrow_exception(failure);
        co_return verdict;
    }
    co_return LocalDataVerdict::keep;
}

QCoro::Task<LocalDataVerdict> LocalDataOwner::resolve(QString clinicId, std::optional<QString> hint)
{
    std::optional<QString> stored = owner();
    if (!isRealClinicId(stored) && isRealClinicId(clinicId)) {
        if (!isRealClinicId(hint) || *hint == clinicId) {
            try {
                auto probe = ownerProbe_(clinicId);
                stored = co_await std::move(probe);
            } catch (...) {
                const auto error = std::current_exception();
                AppLogger::error(
                    kLocalDataTag,
                    QStringLiteral("could not read who the unclaimed local data belongs to; not claiming it"), error,
                    errorStackTrace(error));
                co_return failed(clinicId);
            }
        } else {
            stored = hint;
        }
    }

    const auto verdict = decide(clinicId, stored);
    switch (verdict) {
    case LocalDataVerdict::adopt: storeOwner(clinicId); co_return settled(clinicId, verdict);
    case LocalDataVerdict::keep: co_return settled(clinicId, verdict);
    case LocalDataVerdict::wipe: {
        const QString previous = *stored;
        try {
            auto wipe = wipe_(previous, clinicId);
            co_await std::move(wipe);
        } catch (...) {
            const auto error = std::current_exception();
            AppLogger::error(kLocalDataTag,
                             QStringLiteral("clinic changed ") + previous + QStringLiteral(" → ") + clinicId
                                 + QStringLiteral(" but the local wipe failed"),
                             error, errorStackTrace(error));
            co_return failed(clinicId);
        }
        storeOwner(clinicId);
        co_return settled(clinicId, verdict);
    }
    case LocalDataVerdict::undecided:
    case LocalDataVerdict::wipeFailed: break;
    }
    co_return verdict;
}

LocalDataVerdict LocalDataOwner::settled(const QString &clinicId, LocalDataVerdict verdict)
{
    settledClinic_ = clinicId;
    if (failedFor(clinicId)) {
        failedClinic_.reset();
        revision_.set(revision_.value() + 1);
    }
    return verdict;
}

LocalDataVerdict LocalDataOwner::failed(const QString &clinicId)
{
    failedClinic_ = clinicId;
    revision_.set(revision_.value() + 1);
    return LocalDataVerdict::wipeFailed;
}

void LocalDataOwner::storeOwner(const QString &clinicId)
{
    // a failed write is ignored: ownership is settled for this run and decided again after a restart
    if (preferences_)
        preferences_->setString(kLocalDataClinicIdKey, clinicId);
}

} // namespace orvik
