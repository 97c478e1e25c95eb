#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/errors/refusals.h"
#include "presentation/features/setup/bloc/setup_wizard_cubit.h"

#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <exception>
#include <optional>

namespace orvik::test {

// The world the wizard's holder calls, recorded: the configuration's row and chairs, the settings store (its row
// is the "server"), the chairs in use and the sync status, the demo seed. Each call can fail or be held on the
// clock.
struct FakeSetupWorld {
    FakeClock clock;
    QStringList calls;
    std::optional<ClinicSettings> configRow; // what the configuration holds
    QStringList configuredChairs;
    QString clinicName = QStringLiteral("Lotus Dental");
    std::optional<QString> country = QStringLiteral("IR");
    std::optional<ClinicSettings> storeRow; // the stored row the save starts from (none: the defaults)
    bool notReady = false;
    std::exception_ptr saveFailure;
    std::exception_ptr demoFailure;
    bool holdSave = false;
    std::optional<QStringList> chairsInUse = QStringList(); // none: no analytics service
    std::exception_ptr chairsFailure;
    bool holdChairs = false;
    Observable<std::optional<QDateTime>> synced{QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)};
    std::optional<ClinicSettings> applied;

    SetupWizardActions actions()
    {
        SetupWizardActions a;
        a.storedSettings = [this] { return configRow; };
        a.configuredChairs = [this] { return configuredChairs; };
        a.clinicName = [this] { return clinicName; };
        a.countryCode = [this] { return country; };
        a.patchSettings = [this](std::function<ClinicSettings(ClinicSettings)> change) -> QCoro::Task<ClinicSettings> {
            calls << QStringLiteral("patch");
            if (holdSave) {
                auto held = clock.sleep(std::chrono::seconds(1));
                co_await std::move(held);
            }
            if (notReady)
                throw SettingsNotReadyException();
            ClinicSettings base = storeRow.value_or(ClinicSettings());
            ClinicSettings next = change(base);
            if (saveFailure)
                std::rethrow_exception(saveFailure);
            storeRow = next;
            co_return next;
        };
        a.applyConfig = [this](const ClinicSettings &row) {
            calls << QStringLiteral("apply");
            applied = row;
        };
        if (chairsInUse)
            a.chairsInUse = [this]() -> QCoro::Task<QStringList> {
                calls << QStringLiteral("chairsInUse");
                if (holdChairs) {
                    auto held = clock.sleep(std::chrono::seconds(1));
                    co_await std::move(held);
                }
                if (chairsFailure)
                    std::rethrow_exception(chairsFailure);
                co_return chairsInUse.value_or(QStringList());
            };
        a.lastSyncedAt = [this] { return synced.value(); };
        a.lastSyncedChanges = [this] { return synced.changes(); };
        a.seedDemo = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("seedDemo");
            if (demoFailure)
                std::rethrow_exception(demoFailure);
            co_return;
        };
        return a;
    }
};

} // namespace orvik::test
