#include "data/repositories/offline_clinic_settings_repository.h"

#include "core/errors/refusals.h"
#include "core/utils/sync_date.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/clinic_settings_table.h"
#include "data/repositories/clinic_settings_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/repositories/clinic_settings_write.h"

namespace orvik {

namespace mapping = clinic_settings_mapping;

namespace {
const QString kClinicSettingsTable = QStringLiteral("clinic_settings");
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
    // The caller's job, taken now: the save may wait behind earlier ones.
    const std::optional<GenerationTag> tag = LocalDataGeneration::current();
    auto self = shared_from_this(); // the chain outlives no store
    auto turn = saves_.lock();
    auto guard = co_await std::move(turn);
    auto saving = saveNow(std::move(settings), std::move(before), tag);
    co_return co_await std::move(saving);
}

QCoro::Task<ClinicSettings> OfflineClinicSettingsRepository::saveNow(ClinicSettings settings,
                                                                     std::optional<ClinicSettings> before,
                                                                     std::optional<GenerationTag> tag)
{
    WriteStamp stamp = [&] {
        LocalDataGeneration::Enter in(tag);
        return engine_.beginWrite(kClinicSettingsTable);
    }();
    auto result = std::make_shared<std::optional<ClinicSettings>>();
    auto absent = absent_;
    // The read that decides the changes, the merged row and its one or two entries: one transaction.
    SyncEngine::WriteBody body = [settings, before, absent, result](WriteScope &write) -> QCoro::Task<> {
        const QString clinicId = settings.clinicId;
        const QVariantList args{clinicId};
        auto reading = write.db().selectOne(db::clinicSettingsTable(), kLive, args);
        const auto stored = co_await std::move(reading);
        if (!stored && !absent(clinicId))
            throw SettingsNotReadyException();
        if (stored && !before)
            throw SettingsNotReadyException();

        const ClinicSettings start = before ? *before : ClinicSettings(clinicId);
        json::Object changes = clinicSettingsWrite(start, settings);
        if (changes.isEmpty()) {
            *result = stored ? mapping::toEntity(*stored) : settings;
            co_return;
        }

        const QDateTime now = write.now();
        const json::Object base = stored ? mapping::wireOfRow(*stored) : clinicSettingsWireMap(ClinicSettings(clinicId));
        const json::Object merged = applySettingsPatch(base, changes);
        auto upserting = write.db().insertOrUpdate(mapping::companionOf(clinicId, merged, false, now));
        co_await std::move(upserting);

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
            auto queueing = write.enqueueUpsert(kClinicSettingsTable, clinicId, payloadOf(changes));
            co_await std::move(queueing);
        }
        if (slug) {
            json::Object slugOnly;
            slugOnly.insert(kSlug, *slug);
            auto queueingSlug = write.enqueueUpsert(kClinicSettingsTable, clinicId, payloadOf(slugOnly));
            co_await std::move(queueingSlug);
        }
        auto rereading = write.db().selectOne(db::clinicSettingsTable(), kLive, args);
        const auto after = co_await std::move(rereading);
        *result = after ? mapping::toEntity(*after) : settings;
    };
    auto writing = engine_.commitWrite(std::move(stamp), std::move(body));
    co_await std::move(writing);
    co_return **result;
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
