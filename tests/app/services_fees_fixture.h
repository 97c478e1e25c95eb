#pragma once

#include "core/json/ordered_json.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "presentation/features/services/bloc/services_fees_cubit.h"

#include <QJsonObject>

#include <memory>

namespace orvik::test {

// The services page's holder on one stand-in device, over the real settings store and database.
struct ServicesDevice {
    StandinDevice device;
    std::shared_ptr<OfflineClinicSettingsRepository> store;
    std::unique_ptr<ServicesFeesCubit> state;
    QList<std::exception_ptr> failures;
    QList<ClinicSettings> applied;

    ServicesDevice(SyncWorld &w, const QString &file, const QString &user = QStringLiteral("owner"))
        : device(w, user, file)
    {
        store = OfflineClinicSettingsRepository::create(device.db, *device.engine, [](const QString &) { return false; });
    }

    QString clinicId() const { return device.session.clinicId; }

    void open()
    {
        ServicesFeesActions s;
        const QString clinic = clinicId();
        s.clinicId = [clinic] { return clinic; };
        s.settings = store;
        s.configuredCatalog = [] { return ProcedureCatalog::builtIn(); };
        s.applyConfig = [this](const ClinicSettings &saved) { applied << saved; };
        state = std::make_unique<ServicesFeesCubit>(std::move(s));
        QObject::connect(state.get(), &ServicesFeesCubit::failed, [this](std::exception_ptr e) { failures << e; });
        run(state->load());
    }

    // The settings row as a pull would bring it, with this "procedure_catalog" text.
    void seed(const QString &catalog)
    {
        run(store->applyRemote(QJsonObject{{QStringLiteral("id"), clinicId()},
                                           {QStringLiteral("procedure_catalog"), catalog},
                                           {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}}));
    }

    QString storedCatalog()
    {
        const auto row = run(store->get(clinicId()));
        return row ? row->procedureCatalogJson : QStringLiteral("<no row>");
    }

    // The "procedure_catalog" operations of the queued settings entries, oldest first.
    QStringList catalogOps()
    {
        QStringList out;
        for (const auto &row : run(device.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                                     {QStringLiteral("clinic_settings")}, QStringLiteral("id")))) {
            const auto payload = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()));
            const json::Object patch = payload ? payload->toObject().value(QStringLiteral("merge_patch")).toObject()
                                               : json::Object{};
            out << patch.value(QStringLiteral("procedure_catalog")).toJson();
        }
        return out;
    }
};

} // namespace orvik::test
