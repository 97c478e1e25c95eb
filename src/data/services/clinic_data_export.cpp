#include "data/services/clinic_data_export.h"

#include "core/di/service_locator.h"
#include "core/json/indented_json.h"
#include "core/utils/sync_date.h"
#include "data/datasources/local/raster_worker.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/schema/schema.h"
#include "data/local/session/clinic_session.h"
#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

namespace orvik {

namespace {

json::Value isoOrNull(const std::optional<QDateTime> &at)
{
    return at ? json::Value(SyncDate::toIso(*at)) : json::Value();
}

json::Value cellOf(const db::ColumnDef &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (column.type) {
    case db::SqlType::Text: return value.toString();
    case db::SqlType::Integer: return static_cast<long long>(value.toLongLong());
    case db::SqlType::Real: return value.toDouble();
    case db::SqlType::Boolean: return value.toBool();
    case db::SqlType::DateTime: return static_cast<long long>(value.toDateTime().toMSecsSinceEpoch());
    }
    return {};
}

const QString kAuditTable = QStringLiteral("audit_log");

} // namespace

json::Object ExportSyncState::toJson() const
{
    return json::Object{{QStringLiteral("last_synced_at"), isoOrNull(lastSyncedAt)},
                        {QStringLiteral("server_changes_through"), isoOrNull(serverChangesThrough)},
                        {QStringLiteral("unsynced_changes"), unsyncedChanges},
                        {QStringLiteral("held_changes"), heldChanges},
                        {QStringLiteral("parked_changes"), parkedChanges},
                        {QStringLiteral("all_changes_synced"), allChangesSynced()}};
}

const QStringList &ClinicDataExportService::exportedTables()
{
    static const QStringList tables{QStringLiteral("patients"),
                                    QStringLiteral("appointments"),
                                    QStringLiteral("clinical_records"),
                                    QStringLiteral("perio_exams"),
                                    QStringLiteral("perio_measurements"),
                                    QStringLiteral("treatment_plans"),
                                    QStringLiteral("treatment_plan_items"),
                                    QStringLiteral("treatment_materials"),
                                    QStringLiteral("prescriptions"),
                                    QStringLiteral("lab_cases"),
                                    QStringLiteral("ledger_entries"),
                                    QStringLiteral("insurance_claims"),
                                    QStringLiteral("claim_submissions"),
                                    QStringLiteral("payer_contracts"),
                                    QStringLiteral("patient_coverages"),
                                    QStringLiteral("radiographs"),
                                    QStringLiteral("radiograph_mounts"),
                                    QStringLiteral("reminders"),
                                    QStringLiteral("clinical_notes"),
                                    QStringLiteral("consents"),
                                    QStringLiteral("families"),
                                    QStringLiteral("inventory_items"),
                                    QStringLiteral("clinic_settings"),
                                    QStringLiteral("audit_log"),
                                    QStringLiteral("intake_forms"),
                                    QStringLiteral("appointment_requests"),
                                    QStringLiteral("appointment_series"),
                                    QStringLiteral("patient_alerts"),
                                    QStringLiteral("patient_tags"),
                                    QStringLiteral("payment_requests"),
                                    QStringLiteral("pending_intakes"),
                                    QStringLiteral("dot_phrase_macros"),
                                    QStringLiteral("communication_log"),
                                    QStringLiteral("rx_templates"),
                                    QStringLiteral("patient_documents"),
                                    QStringLiteral("providers"),
                                    QStringLiteral("inventory_transactions"),
                                    QStringLiteral("pathology_cases"),
                                    QStringLiteral("etiology_cases"),
                                    QStringLiteral("form_templates"),
                                    QStringLiteral("form_submissions"),
                                    QStringLiteral("clinic_roles")};
    return tables;
}

QCoro::Task<json::Object> ClinicDataExportService::buildBundle(db::SqlExecutor &database, QString appVersion,
                                                               QString clinicId, QDateTime exportTime,
                                                               ExportSyncState syncState)
{
    QSet<QString> liveExams;
    auto readingExams = database.query(QStringLiteral("SELECT id FROM perio_exams WHERE deleted = 0"));
    const db::ResultSet exams = co_await std::move(readingExams);
    for (const auto &row : exams.rows)
        liveExams.insert(row[0].toString());

    const QSet<QString> wanted(exportedTables().begin(), exportedTables().end());
    json::Object counts;
    json::Object tables;
    for (const db::TableDef *table : db::allTables()) {
        if (!wanted.contains(table->sqlName))
            continue;
        auto reading = database.select(*table);
        const std::vector<db::TableRow> rows = co_await std::move(reading);
        const int deletedAt = table->indexOf(QStringLiteral("deleted"));
        const int clinicAt = table->indexOf(QStringLiteral("clinic_id"));
        const int examAt =
            table->sqlName == QLatin1String("perio_measurements") ? table->indexOf(QStringLiteral("exam_id")) : -1;
        const int droppedAt =
            table->sqlName == QLatin1String("families") ? table->indexOf(QStringLiteral("account_balance")) : -1;
        json::Array list;
        for (const db::TableRow &row : rows) {
            const auto &values = row.values();
            if (deletedAt >= 0 && values[static_cast<size_t>(deletedAt)].toBool())
                continue;
            if (clinicAt >= 0 && !values[static_cast<size_t>(clinicAt)].isNull()
                && values[static_cast<size_t>(clinicAt)].toString() != clinicId)
                continue;
            if (examAt >= 0 && !liveExams.contains(values[static_cast<size_t>(examAt)].toString()))
                continue;
            json::Object out;
            for (size_t i = 0; i < table->columns.size(); ++i) {
                if (static_cast<int>(i) == droppedAt)
                    continue;
                out.insert(db::camelFromSnake(table->columns[i].sqlName), cellOf(table->columns[i], values[i]));
            }
            list.append(std::move(out));
        }
        counts.insert(table->sqlName, list.size());
        tables.insert(table->sqlName, std::move(list));
    }

    json::Object bundle{
        {QStringLiteral("schema"), QStringLiteral("orvik.clinic-export/v1")},
        {QStringLiteral("app_version"), appVersion},
        {QStringLiteral("db_schema_version"), kDbSchemaVersion},
        {QStringLiteral("clinic_id"), clinicId},
        {QStringLiteral("exported_at"), SyncDate::toIso(exportTime)},
        {QStringLiteral("contents"), QStringLiteral("records_only")},
        {QStringLiteral("contents_note"),
         QStringLiteral("Records only: images, scans, signatures and document files are not in this file. Their rows "
                        "name where each file is kept (a path on the device that captured it, or its cloud link).")},
        {QStringLiteral("sync_state"), syncState.toJson()},
        {QStringLiteral("counts"), std::move(counts)},
        {QStringLiteral("tables"), std::move(tables)}};
    co_return bundle;
}

QString ClinicDataExport::exportFilename(const QString &clinicId, const QDateTime &time)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString id = clinicId.trimmed();
    id.replace(unsafe, QStringLiteral("_"));
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("clinic-export-") + (id.isEmpty() ? QString() : id + QLatin1Char('-'))
        + QStringLiteral("%1%2%3-%4%5%6.json")
              .arg(d.year())
              .arg(d.month(), 2, 10, QLatin1Char('0'))
              .arg(d.day(), 2, 10, QLatin1Char('0'))
              .arg(t.hour(), 2, 10, QLatin1Char('0'))
              .arg(t.minute(), 2, 10, QLatin1Char('0'))
              .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<ExportSyncState> ClinicDataExport::syncStateOf(SyncEngine &engine, db::SqlExecutor &database)
{
    ExportSyncState state;
    const SyncSnapshot snapshot = engine.status().value();
    state.lastSyncedAt = snapshot.lastSyncedAt;
    state.heldChanges = snapshot.held;
    auto counting = engine.unsyncedChangeCount();
    state.unsyncedChanges = co_await std::move(counting);
    auto queued = database.query(QStringLiteral(
        "SELECT COUNT(*) FROM outbox_entries WHERE remote_table NOT IN ('audit_log', 'alerts', 'alert_receipts')"));
    const db::ResultSet rs = co_await std::move(queued);
    const int outbox = rs.isEmpty() ? 0 : rs.rows[0][0].toInt();
    state.parkedChanges = std::max(0, outbox - state.unsyncedChanges);
    auto checkpoints = database.select(db::syncCheckpointsTable());
    const std::vector<db::TableRow> rows = co_await std::move(checkpoints);
    for (const db::TableRow &row : rows) {
        const auto at = row.dateTimeOrNull(QStringLiteral("last_pulled_at"));
        if (at && (!state.serverChangesThrough || *at > *state.serverChangesThrough))
            state.serverChangesThrough = at;
    }
    co_return state;
}

QCoro::Task<ExportSyncState> ClinicDataExport::currentSyncState()
{
    auto reading = syncStateOf(*sl().get<SyncEngine>(), *sl().get<db::AppDatabase>());
    co_return co_await std::move(reading);
}

QCoro::Task<> ClinicDataExport::recordExport(SyncEngine &engine, QString clinicId, std::optional<QString> userId)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime at = SyncClock::now();
    const QString atText = SyncDate::toIso(at);
    const json::Object payload{{QStringLiteral("id"), id},
                               {QStringLiteral("entity_table"), QStringLiteral("clinic_data")},
                               {QStringLiteral("row_id"), clinicId},
                               {QStringLiteral("operation"), QStringLiteral("export")},
                               {QStringLiteral("user_id"), userId ? json::Value(*userId) : json::Value()},
                               {QStringLiteral("at"), atText},
                               {QStringLiteral("clinic_id"), clinicId},
                               {QStringLiteral("updated_at"), atText},
                               {QStringLiteral("deleted"), false}};
    const WriteStamp stamp = engine.beginWrite(kAuditTable);
    SyncEngine::WriteBody body = [id, at, clinicId, userId, payload](WriteScope &write) -> QCoro::Task<> {
        db::Companion row(db::auditLogTable());
        row.set(QStringLiteral("id"), id)
            .set(QStringLiteral("entity_table"), QStringLiteral("clinic_data"))
            .set(QStringLiteral("row_id"), clinicId)
            .set(QStringLiteral("operation"), QStringLiteral("export"))
            .set(QStringLiteral("user_id"), userId ? QVariant(*userId) : QVariant())
            .set(QStringLiteral("at"), at)
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), at)
            .set(QStringLiteral("deleted"), false);
        auto inserting = write.db().insert(row);
        co_await std::move(inserting);
        auto queueing = write.enqueueUpsert(kAuditTable, id, payload);
        co_await std::move(queueing);
    };
    auto committing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(committing);
}

QCoro::Task<ClinicDataExport::Prepared> ClinicDataExport::prepare(SyncEngine &engine, db::SqlExecutor &database,
                                                                  QString appVersion, QDateTime now)
{
    const ClinicSession &session = ClinicSession::instance();
    if (!session.isAdmin())
        throw ClinicExportNeedsAdmin();
    const QString clinicId = session.clinicId;
    const std::optional<QString> userId = session.userId;

    auto stating = syncStateOf(engine, database);
    const ExportSyncState state = co_await std::move(stating);
    auto building = ClinicDataExportService::buildBundle(database, appVersion, clinicId, now, state);
    const json::Object bundle = co_await std::move(building);

    // a large clinic's text is made away from the UI thread
    auto bytes = std::make_shared<QByteArray>();
    IsolateRasterWorker worker;
    auto encoding = worker.run([bundle, bytes] { *bytes = json::writeIndented(bundle, 2).toUtf8(); });
    co_await std::move(encoding);

    auto recording = recordExport(engine, clinicId, userId);
    co_await std::move(recording);
    Prepared out;
    out.bytes = *bytes;
    out.fileName = exportFilename(clinicId, now);
    co_return out;
}

QCoro::Task<QString> ClinicDataExport::present()
{
    const QString appVersion = QCoreApplication::applicationVersion();
    const auto engine = sl().get<SyncEngine>();
    const auto database = sl().get<db::AppDatabase>(); // the engine's own database
    const QDateTime now = QDateTime::currentDateTime();
    auto preparing = prepare(*engine, *database, appVersion, now);
    const Prepared prepared = co_await std::move(preparing);

    const std::optional<QString> folder = folders_.downloads() ? folders_.downloads() : folders_.documents();
    if (!folder)
        throw StateError(QStringLiteral("no downloads or documents folder to write the export into"));
    QDir().mkpath(*folder);
    const QString path = QDir(*folder).filePath(prepared.fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(prepared.bytes) != prepared.bytes.size() || !file.commit())
        throw AppException(QStringLiteral("could not write ") + path + QStringLiteral(": ") + file.errorString());
    opener_.open(path); // never fails the export
    co_return path;
}

} // namespace orvik
