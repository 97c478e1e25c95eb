#include "data/repositories/offline_clinic_settings_repository.h"

#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/clinic_settings_table.h"
#include "data/repositories/clinic_settings_mapping.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_clock.h"
#include "domain/repositories/clinic_settings_write.h"

namespace orvik {

namespace mapping = clinic_settings_mapping;

namespace {
const QString kTable = QStringLiteral("clinic_settings");
const QString kSlug = QStringLiteral("public_booking_slug");
const QString kLive = QStringLiteral("id = ? AND deleted = 0");
} // namespace

std::shared_ptr<OfflineClinicSettingsRepository>
OfflineClinicSettingsRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, SettingsAbsent absent)
{
    auto store = std::make_shared<OfflineClinicSettingsRepository>(Token{}, std::move(db), engine, std::move(absent));
    engine.registerHandler(store);
    return store;
}

OfflineClinicSettingsRepository::OfflineClinicSettingsRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                 SyncEngine &engine, SettingsAbsent absent)
    : db_(std::move(db)), engine_(engine), absent_(std::move(absent))
{
    if (!absent_)
        absent_ = [](const QString &) { return ClinicConfig::instance().settingsAbsent; };
}

QCoro::Task<std::optional<db::TableRow>> OfflineClinicSettingsRepository::row(QString clinicId)
{
    const QVariantList args{clinicId};
    auto read = db_->selectOne(db::clinicSettingsTable(), kLive, args);
    co_return co_await std::move(read);
}

QCoro::Task<std::optional<ClinicSettings>> OfflineClinicSettingsRepository::get(QString clinicId)
{
    auto read = row(clinicId);
    const auto stored = co_await std::move(read);
    if (!stored)
        co_return std::nullopt;
    co_return mapping::toEntity(*stored);
}

Stream<std::optional<ClinicSettings>> OfflineClinicSettingsRepository::watch(const QString &clinicId)
{
    return store::watchOne<ClinicSettings>(*db_, db::clinicSettingsTable(), kLive, {clinicId}, &mapping::toEntity);
}

QCoro::Task<ClinicSettings> OfflineClinicSettingsRepository::baseForWrite(QString clinicId)
{
    auto read = row(clinicId);
    const auto stored = co_await std::move(read);
    if (stored)
        co_return mapping::toEntity(*stored);
    if (absent_(clinicId))
        co_return ClinicSettings(clinicId);
    throw SettingsNotReadyException();
}

QCoro::Task<ClinicSettings> OfflineClinicSettingsRepository::save(ClinicSettings settings,
                                                                  std::optional<ClinicSettings> before)
{
    auto self = shared_from_this(); // the chain outlives no store
    auto turn = saves_.lock();
    auto guard = co_await std::move(turn);
    auto saving = saveNow(std::move(settings), std::move(before));
    co_return co_await std::move(saving);
}

QCoro::Task<ClinicSettings> OfflineClinicSettingsRepository::saveNow(ClinicSettings settings,
                                                                     std::optional<ClinicSettings> before)
{
    engine_.assertCanWrite(kTable);
    const QString clinicId = settings.clinicId;
    auto read = row(clinicId);
    const auto stored = co_await std::move(read);
    if (!stored && !absent_(clinicId))
        throw SettingsNotReadyException();
    if (stored && !before)
        throw SettingsNotReadyException();

    const ClinicSettings start = before ? *before : ClinicSettings(clinicId);
    json::Object changes = clinicSettingsWrite(start, settings);
    if (changes.isEmpty())
        co_return stored ? mapping::toEntity(*stored) : settings;

    const QDateTime now = SyncClock::now();
    const json::Object base = stored ? mapping::wireOfRow(*stored) : clinicSettingsWireMap(ClinicSettings(clinicId));
    const json::Object merged = applySettingsPatch(base, changes);
    auto upsert = db_->insertOrUpdate(mapping::companionOf(clinicId, merged, false, now));
    co_await std::move(upsert);

    std::optional<json::Value> slug;
    if (changes.contains(kSlug)) {
        slug = changes.value(kSlug);
        changes.remove(kSlug);
    }
    auto payloadOf = [&](const json::Object &entries) {
        json::Object payload{{QStringLiteral("id"), clinicId},
                             {QStringLiteral("clinic_id"), clinicId},
                             {QStringLiteral("updated_at"), SyncDate::toIso(now)}};
        for (int i = 0; i < entries.size(); ++i)
            payload.insert(entries.keys()[i], entries.values()[static_cast<size_t>(i)]);
        return payload;
    };
    if (!changes.isEmpty()) {
        auto queue = engine_.enqueueUpsert(kTable, clinicId, payloadOf(changes));
        co_await std::move(queue);
    }
    if (slug) {
        json::Object slugOnly;
        slugOnly.insert(kSlug, *slug);
        auto queue = engine_.enqueueUpsert(kTable, clinicId, payloadOf(slugOnly));
        co_await std::move(queue);
    }
    auto reread = row(clinicId);
    const auto after = co_await std::move(reread);
    co_return after ? mapping::toEntity(*after) : settings;
}

QCoro::Task<> OfflineClinicSettingsRepository::applyRemote(QJsonObject row)
{
    // The pulled row is a wire map: the JSON-bearing settings come under their wire keys, missing
    // columns take their defaults.
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::clinicSettingsTable(), std::move(row),
                                                SyncEngine::clinicIdProvider(), mapping::wireForm());
    co_await std::move(applying);
}

} // namespace orvik
