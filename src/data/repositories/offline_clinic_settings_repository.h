#pragma once

#include "data/local/database/app_database.h"
#include "data/local/database/async_mutex.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/clinic_settings_repository.h"

#include <functional>
#include <memory>

namespace orvik {

class ClinicConfig;

// The clinic's shared settings row. Saves are merged onto the row as stored here and queue only
// what changed (plain fields, "merge_patch" operations, the booking link name on its own).
class OfflineClinicSettingsRepository final : public ClinicSettingsRepository,
                                              public SyncTableHandler,
                                              public std::enable_shared_from_this<OfflineClinicSettingsRepository> {
    struct Token { };

public:
    // Whether the clinic configuration has marked the clinic as having no settings row.
    using SettingsAbsent = std::function<bool(const QString &clinicId)>;

    // Builds the store and registers it with the engine. `absent` defaults to the process-wide
    // clinic configuration.
    static std::shared_ptr<OfflineClinicSettingsRepository> create(std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine, SettingsAbsent absent = {});
    OfflineClinicSettingsRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                    SettingsAbsent absent);

    QString remoteTable() const override { return QStringLiteral("clinic_settings"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<ClinicSettings>> get(QString clinicId) override;
    Stream<std::optional<ClinicSettings>> watch(const QString &clinicId) override;
    QCoro::Task<ClinicSettings> baseForWrite(QString clinicId) override;
    QCoro::Task<ClinicSettings> save(ClinicSettings settings, std::optional<ClinicSettings> before) override;

private:
    QCoro::Task<std::optional<db::TableRow>> row(QString clinicId);
    QCoro::Task<ClinicSettings> saveNow(ClinicSettings settings, std::optional<ClinicSettings> before,
                                        std::optional<GenerationTag> tag);

    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    SettingsAbsent absent_;
    db::AsyncMutex saves_; // saves run strictly one after another; a failed one never stops the next
};

} // namespace orvik
