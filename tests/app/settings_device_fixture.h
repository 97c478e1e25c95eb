#pragma once

#include "presentation/features/settings/bloc/admin_clinic_cubit.h"

#include "core/json/ordered_json.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvik::test {

// The settings page's state on one stand-in device, over the real settings store.
struct SettingsDevice {
    StandinDevice device;
    std::shared_ptr<OfflineClinicSettingsRepository> store;
    FakeClock clock;
    std::unique_ptr<AdminClinicCubit> state;
    QStringList notices;
    QList<std::exception_ptr> failures;
    std::shared_ptr<const AppLocalizations> en = lookupAppLocalizations(QLocale(QStringLiteral("en")));

    SettingsDevice(SyncWorld &w, const QString &file) : device(w, QStringLiteral("owner"), file)
    {
        store = OfflineClinicSettingsRepository::create(device.db, *device.engine, [](const QString &) { return true; });
    }

    // `adjust` fills what a test needs beyond the settings (the logo's picker and upload, the surfaces).
    void open(const std::function<void(AdminClinicActions &)> &adjust = {})
    {
        AdminClinicActions s;
        const QString clinic = device.session.clinicId;
        s.clinicId = [clinic] { return clinic; };
        s.settings = store;
        s.providers = OfflineProviderRepository::create(device.db, *device.engine);
        s.defaultProviderId = [] { return std::optional<QString>(); };
        s.setDefaultProviderId = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
        auto client = device.client;
        s.slugCall = [client](QString name) -> QCoro::Task<QJsonValue> {
            const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("p_slug"), name}}).toJson();
            auto calling = client->rpc(QStringLiteral("is_booking_slug_available"), body);
            co_return co_await std::move(calling);
        };
        s.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
        s.configuredChairs = [] { return ClinicConfig::instance().operatories; };
        s.canEdit = [] { return true; };
        s.clock = &clock;
        if (adjust)
            adjust(s);
        state = std::make_unique<AdminClinicCubit>(std::move(s));
        QObject::connect(state.get(), &AdminClinicCubit::notice,
                         [this](const QString &text, SettingsNoticeTone) { notices << text; });
        QObject::connect(state.get(), &AdminClinicCubit::failed, [this](std::exception_ptr e) { failures << e; });
        run(state->load());
    }
    void save() { run(state->save(en)); }

    // The queued settings payloads, oldest first, without their time stamp.
    QStringList payloads()
    {
        QStringList out;
        for (const auto &row : run(device.db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                                           {QStringLiteral("clinic_settings")}, QStringLiteral("id")))) {
            auto p = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject();
            EXPECT_TRUE(p.value(QStringLiteral("updated_at")).isString());
            p.remove(QStringLiteral("updated_at"));
            out << json::Value(p).toJson();
        }
        return out;
    }
};


} // namespace orvik::test
