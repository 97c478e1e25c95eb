#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "domain/catalogs/procedure_catalog.h"
#include "presentation/features/setup/bloc/setup_checklist_cubit.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace orvik::test {

// The world the checklist's holder calls, recorded: the stored settings row, the configuration's row and revision,
// the providers, the planned services, this device's capture path, the admin check, the inputs watch, the
// settings write, the notification permission and the screens a task opens.
struct FakeChecklistWorld {
    FakeClock clock;
    QStringList calls;
    std::optional<ClinicSettings> row; // the store's
    bool readFails = false;
    std::optional<ClinicSettings> configRow;
    Observable<int> revision{0};
    int providers = 0;
    QSet<QString> codes;
    bool capture = false;
    bool admin = true;
    Broadcaster<QStringList> inputs;
    std::exception_ptr patchFailure;
    int permissionAsks = 0;
    std::function<void(const QString &)> onOpen; // what happens on the screen before it closes
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();

    FakeChecklistWorld()
    {
        sl().setAllowReassignment(true);
        sl().registerSingleton<PreferencesStore>(prefs);
        SetupChecklistCubit::resetPermissionAskedForTests();
    }
    ~FakeChecklistWorld() { sl().reset(); }

    // An admin whose clinic has done everything the wizard and the checklist list (booking aside).
    static ClinicSettings everythingDone(bool billsInsurance = false)
    {
        ClinicSettings s;
        s.clinicId = QStringLiteral("clinic-1");
        s.clinicPhone = QStringLiteral("021 5550 1234");
        s.clinicAddress = QStringLiteral("Tehran");
        s.brandColor = QStringLiteral("#0E7C86");
        s.procedureCatalogJson = ProcedureCatalog::withFee(std::nullopt, builtInProcedures().first().code, 850000);
        s.onboardingJson = billsInsurance
            ? QStringLiteral(R"({"wizard":true,"done":["forms","insurance","reminders","team"],"insurance":true})")
            : QStringLiteral(R"({"wizard":true,"done":["forms","reminders","team"]})");
        return s;
    }

    SetupChecklistActions actions()
    {
        SetupChecklistActions a;
        a.readSettings = [this]() -> QCoro::Task<std::optional<ClinicSettings>> {
            calls << QStringLiteral("read");
            if (readFails)
                throw std::runtime_error("locked");
            co_return std::optional<ClinicSettings>(row); // a copy: QCoro moves from a returned member
        };
        a.configSettings = [this] { return configRow; };
        a.configRevisions = [this] { return revision.changes(); };
        a.providerCount = [this]() -> QCoro::Task<int> { co_return providers; };
        a.codesInUse = [this]() -> QCoro::Task<QSet<QString>> { co_return QSet<QString>(codes); };
        a.hasCapturePath = [this] { return capture; };
        a.adminHere = [this] { return admin; };
        a.inputs = [this] { return inputs.stream(); };
        a.patchSettings = [this](std::function<ClinicSettings(ClinicSettings)> change) -> QCoro::Task<ClinicSettings> {
            calls << QStringLiteral("patch");
            if (patchFailure)
                std::rethrow_exception(patchFailure);
            ClinicSettings next = change(row.value_or(ClinicSettings()));
            row = next;
            co_return next;
        };
        a.ensurePermission = [this]() -> QCoro::Task<> {
            ++permissionAsks;
            co_return;
        };
        a.open = [this](QString route) -> QCoro::Task<> {
            calls << QStringLiteral("open|") + route;
            if (onOpen)
                onOpen(route);
            co_return;
        };
        a.clock = &clock;
        return a;
    }

    int reads() const { return int(calls.count(QStringLiteral("read"))); }
};

} // namespace orvik::test
