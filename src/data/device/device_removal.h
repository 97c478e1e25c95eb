#pragma once

#include "core/async/clock.h"
#include "data/device/device_gate.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class PreferencesStore;

enum class DeviceRemovalOutcome { signedOut, wipeFailed };

// The flag that tells the sign-in page why this device was signed out.
struct DeviceRemovalNotice {
    static inline const QString kKey = QStringLiteral("device_removed_notice_v1");

    // False when absent or not a flag.
    static bool shown(const PreferencesStore &preferences);
    // Whether it could be saved.
    static bool set(PreferencesStore &preferences);
    // Failures are ignored.
    static void clear(PreferencesStore &preferences);
};

// The removal of this device after the clinic revoked it: the last push, the wipe, the notice, the sign-out.
struct DeviceRemoval {
    static constexpr std::chrono::milliseconds kPushLimit{20000};

    struct Steps {
        std::function<QCoro::Task<>()> pushBeforeRemoval;
        std::function<QCoro::Task<>()> wipe;
        std::function<QCoro::Task<>()> setNotice;
        std::function<QCoro::Task<>()> signOut;
        Clock *clock = &Clock::system(); // the push limit runs on it
    };

    // Only a revoked verdict received in this run, for this real clinic and user, with the local data
    // (when its owner is recorded) belonging to that clinic, removes the device.
    static bool due(const QString &clinicId, bool fresh, const std::optional<QString> &localDataOwner,
                    const std::optional<DeviceVerdict> &verdict, const QString &sessionUserId);

    // A failed wipe signs nobody out (wipeFailed); a failed push, notice or sign-out does not stop the rest.
    static QCoro::Task<DeviceRemovalOutcome> run(Steps steps);
};

} // namespace orvik
