#include "data/device/device_removal.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/async/deadline.h"
#include "core/utils/duration_text.h"
#include "data/local/lifecycle/local_data_owner.h"

#include <memory>

namespace orvik {

namespace {

const QString kDeviceRemovalTag = QStringLiteral("DeviceRemoval");

using Step = std::function<QCoro::Task<>()>;

// The step is held by this frame, so a push still running past its limit keeps what it captured.
QCoro::Task<bool> runHeld(std::shared_ptr<Step> step)
{
    auto running = (*step)();
    co_await std::move(running);
    co_return true;
}

QString shortTypeName(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const QString name = errorTypeName(e);
        const int cut = name.lastIndexOf(QStringLiteral("::"));
        return cut < 0 ? name : name.mid(cut + 2);
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

} // namespace

bool DeviceRemovalNotice::shown(const PreferencesStore &preferences)
{
    return preferences.getBool(kKey).value_or(false);
}

bool DeviceRemovalNotice::set(PreferencesStore &preferences)
{
    return preferences.setBool(kKey, true);
}

void DeviceRemovalNotice::clear(PreferencesStore &preferences)
{
    try {
        preferences.remove(kKey);
    } catch (...) {
    }
}

bool DeviceRemoval::due(const QString &clinicId, bool fresh, const std::optional<QString> &localDataOwner,
                        const std::optional<DeviceVerdict> &verdict, const QString &sessionUserId)
{
    // a verdict kept from an earlier run never removes a device
    if (!verdict || !fresh || verdict->status != DeviceStatus::revoked)
        return false;
    if (!LocalDataOwner::isRealClinicId(clinicId) || clinicId != verdict->clinicId)
        return false;
    if (!sessionUserId.isEmpty() && !verdict->userId.isEmpty() && sessionUserId != verdict->userId)
        return false;
    return !localDataOwner || *localDataOwner == clinicId;
}

QCoro::Task<DeviceRemovalOutcome> DeviceRemoval::run(Steps steps)
{
    Clock &clock = steps.clock ? *steps.clock : Clock::system();

    if (steps.pushBeforeRemoval) {
        std::exception_ptr failure;
        bool inTime = true;
        try {
            auto pushing = runHeld(std::make_shared<Step>(steps.pushBeforeRemoval));
            auto bounded = awaitWithin(std::move(pushing), kPushLimit, clock);
            const std::optional<bool> finished = co_await std::move(bounded);
            inTime = finished.has_value();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            AppLogger::info(kDeviceRemovalTag,
                            QStringLiteral("last push failed (") + shortTypeName(failure) + QLatin1Char(')'));
        else if (!inTime)
            AppLogger::info(kDeviceRemovalTag,
                            QStringLiteral("last push still running after ") + durationText(kPushLimit));
    }

    if (steps.wipe) {
        std::exception_ptr failure;
        try {
            auto wiping = steps.wipe();
            co_await std::move(wiping);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            AppLogger::error(kDeviceRemovalTag,
                             QStringLiteral("removed device: the local wipe failed; staying at the gate"), failure,
                             errorStackTrace(failure));
            co_return DeviceRemovalOutcome::wipeFailed;
        }
    }

    if (steps.setNotice) {
        try {
            auto recording = steps.setNotice();
            co_await std::move(recording);
        } catch (...) {
            // the sign-in page only misses its explanation
        }
    }

    if (steps.signOut) {
        std::exception_ptr failure;
        try {
            auto leaving = steps.signOut();
            co_await std::move(leaving);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            AppLogger::error(kDeviceRemovalTag, QStringLiteral("removed device: sign-out failed"), failure,
                             errorStackTrace(failure));
    }
    co_return DeviceRemovalOutcome::signedOut;
}

} // namespace orvik
