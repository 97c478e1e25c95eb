#include "data/local/lifecycle/local_data_wipe.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "core/async/deadline.h"
#include "data/local/database/database_files.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/schema/schema.h"

#include <QDir>

namespace orvik {

namespace {

const QString kOutbox = QStringLiteral("outbox_entries");
const QString kCheckpoints = QStringLiteral("sync_checkpoints");

std::optional<QString> keptClinic(const QString &keepClinic)
{
    if (LocalDataOwner::isRealClinicId(keepClinic))
        return keepClinic;
    return std::nullopt;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The column that names a row's clinic: "clinic_id", else "id" for the settings row, else none.
std::optional<QString> clinicKeyColumn(const db::TableDef &table)
{
    if (table.column(QStringLiteral("clinic_id")))
        return QStringLiteral("clinic_id");
    if (table.sqlName == QStringLiteral("clinic_settings"))
        return QStringLiteral("id");
    return std::nullopt;
}

} // namespace

std::optional<QString> LocalDataWipe::payloadClinic(const std::optional<QString> &payload)
{
    if (!payload)
        return std::nullopt;
    const auto value = json::parse(*payload);
    if (!value || !value->isObject())
        return std::nullopt;
    const auto &clinic = value->toObject().value(QStringLiteral("clinic_id"));
    if (!clinic.isString() || !LocalDataOwner::isRealClinicId(clinic.toString()))
        return std::nullopt;
    return clinic.toString();
}

QCoro::Task<ClearedTables> LocalDataWipe::clearAllTables(db::SqlExecutor &database, QString keepClinic)
{
    const auto keep = keptClinic(keepClinic);
    auto result = std::make_shared<ClearedTables>();
    std::function<QCoro::Task<>(db::SqlExecutor &)> body = [keep, result](db::SqlExecutor &tx) -> QCoro::Task<> {
        for (const db::TableDef *table : db::allTables()) {
            const QString name = table->sqlName;
            qint64 deleted = 0;
            if (!keep || name == kCheckpoints) {
                auto del = tx.execute(QStringLiteral("DELETE FROM ") + quoted(name), {}, {name});
                deleted = co_await std::move(del);
            } else if (name == kOutbox) {
                auto reading = tx.select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id"));
                const auto rows = co_await std::move(reading);
                for (const auto &row : rows) {
                    const auto entry = db::OutboxEntry::fromRow(row);
                    if (payloadClinic(entry.payload) == keep)
                        continue;
                    auto del = tx.execute(QStringLiteral("DELETE FROM \"outbox_entries\" WHERE \"id\" = ?"), {entry.id},
                                          {kOutbox});
                    deleted += co_await std::move(del);
                }
            } else if (const auto column = clinicKeyColumn(*table)) {
                auto del = tx.execute(QStringLiteral("DELETE FROM ") + quoted(name) + QStringLiteral(" WHERE ")
                                          + quoted(*column) + QStringLiteral(" IS NOT ?"),
                                      {*keep}, {name});
                deleted = co_await std::move(del);
            } else {
                auto del = tx.execute(QStringLiteral("DELETE FROM ") + quoted(name), {}, {name});
                deleted = co_await std::move(del);
            }
            result->rows += deleted;
        }
    };
    auto transaction = database.transaction(std::move(body));
    co_await std::move(transaction);
    for (const db::TableDef *table : db::allTables())
        result->tables.append(table->sqlName);
    co_return *result;
}

QCoro::Task<std::vector<db::OutboxEntry>> LocalDataWipe::changesToDrop(db::SqlExecutor &database, QString keepClinic)
{
    static const QSet<QString> neverKept{QStringLiteral("audit_log"), QStringLiteral("alerts"),
                                         QStringLiteral("alert_receipts")};
    const auto keep = keptClinic(keepClinic);
    auto reading = database.select(db::outboxEntriesTable(), {}, {}, QStringLiteral("id"));
    const auto rows = co_await std::move(reading);
    std::vector<db::OutboxEntry> out;
    for (const auto &row : rows) {
        auto entry = db::OutboxEntry::fromRow(row);
        if (neverKept.contains(entry.remoteTable))
            continue;
        if (keep && payloadClinic(entry.payload) == keep)
            continue;
        out.push_back(std::move(entry));
    }
    co_return out;
}

std::vector<db::OutboxEntry> LocalDataWipe::changesKeptOnPurge(const std::vector<db::OutboxEntry> &entries,
                                                               const QString &clinic)
{
    std::vector<db::OutboxEntry> out;
    for (const auto &entry : entries) {
        const auto owner = payloadClinic(entry.payload);
        if (owner && *owner != clinic)
            out.push_back(entry);
    }
    return out;
}

QCoro::Task<bool> LocalDataWipe::compactDatabase(db::SqlExecutor &database, Clock &clock)
{
    try {
        auto vacuum = database.execute(QStringLiteral("VACUUM"), {}, {});
        auto bounded = withDeadline(std::move(vacuum), std::chrono::seconds(10), clock);
        co_await std::move(bounded);
    } catch (...) {
        co_return false;
    }
    // VACUUM rewrites every page through the log: empty it, so no page of the old rows stays there
    auto truncating = db::truncateWriteAheadLog(database);
    co_await std::move(truncating);
    co_return true;
}

bool LocalDataWipe::removeShareFiles(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return false;
    return dir.removeRecursively();
}

const QStringList &LocalDataWipe::clinicBoundPrefKeys()
{
    static const QStringList keys{
        QStringLiteral("default_provider_id"),       QStringLiteral("procedure_last_materials_v1"),
        QStringLiteral("setup_checklist_dismissed"), QStringLiteral("clinic_default_locale"),
        QStringLiteral("alerts_notified_ids"),       QStringLiteral("local_write_counter_v1"),
        QStringLiteral("radiograph_auto_analyze"),
    };
    return keys;
}

void LocalDataWipe::clearClinicPrefs(PreferencesStore &preferences)
{
    for (const auto &key : clinicBoundPrefKeys())
        if (!preferences.remove(key))
            throw StateError(QStringLiteral("the clinic preference ") + key + QStringLiteral(" could not be removed"));
}

} // namespace orvik
