#pragma once

#include "domain/entities/clinic_settings.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "domain/repositories/provider_repository.h"
#include "presentation/features/settings/bloc/admin_clinic_cubit.h"

#include <QList>

#include <exception>
#include <optional>
#include <utility>

namespace orvik::test {

// The store as the page sees it: a row to read, the saves it was given, a failure on demand. The saved
// row is what it was given (the merge itself is the store's and is tested with it).
class FakeSettingsStore final : public ClinicSettingsRepository {
public:
    std::optional<ClinicSettings> row;
    QList<std::pair<ClinicSettings, std::optional<ClinicSettings>>> saves;
    std::exception_ptr failSave;

    // a copy: co_return of the member itself would move from it
    QCoro::Task<std::optional<ClinicSettings>> get(QString) override { co_return std::optional<ClinicSettings>(row); }
    Stream<std::optional<ClinicSettings>> watch(const QString &) override
    {
        return Stream<std::optional<ClinicSettings>>::just(row);
    }
    QCoro::Task<ClinicSettings> baseForWrite(QString id) override { co_return row.value_or(ClinicSettings(id)); }
    QCoro::Task<ClinicSettings> save(ClinicSettings settings, std::optional<ClinicSettings> before) override
    {
        if (failSave)
            std::rethrow_exception(failSave);
        saves.append({settings, before});
        row = settings;
        co_return settings;
    }
};

class FakeProviders final : public ProviderRepository {
public:
    QList<Provider> providers;
    QCoro::Task<QList<Provider>> getProviders(bool) override { co_return providers; }
    Stream<QList<Provider>> watchProviders() override { return Stream<QList<Provider>>::just(providers); }
    QCoro::Task<> saveProvider(Provider) override { co_return; }
    QCoro::Task<> deleteProvider(QString) override { co_return; }
};

inline ClinicSettings storedRow()
{
    ClinicSettings row(QStringLiteral("c1"));
    row.clinicName = QStringLiteral("Lotus Dental");
    row.clinicPhone = QStringLiteral("021 555 0100");
    row.operatories = {QStringLiteral("Op 1"), QStringLiteral("Op 2")};
    row.workingDays = {6, 7, 1, 2, 3};
    return row;
}

// The page's services over the fakes: every link name is free, nothing is applied.
inline AdminClinicActions fakeClinicServices(std::shared_ptr<FakeSettingsStore> store,
                                              std::shared_ptr<FakeProviders> providers, Clock &clock,
                                              std::function<bool()> canEdit)
{
    AdminClinicActions s;
    s.clinicId = [] { return QStringLiteral("c1"); };
    s.settings = std::move(store);
    s.providers = std::move(providers);
    s.defaultProviderId = [] { return std::optional<QString>(); };
    s.setDefaultProviderId = [](std::optional<QString>) -> QCoro::Task<> { co_return; };
    s.slugCall = [](QString) -> QCoro::Task<QJsonValue> { co_return QJsonValue(true); };
    s.applyConfig = [](const ClinicSettings &) {};
    s.configuredChairs = [] { return QStringList{QStringLiteral("Op 1")}; };
    s.canEdit = std::move(canEdit);
    s.clock = &clock;
    return s;
}

} // namespace orvik::test
