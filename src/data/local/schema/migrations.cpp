#include "data/local/schema/migrations.h"

#include "core/errors/database_errors.h"
#include "core/logging/app_logger.h"
#include "data/local/schema/patient_search_index.h"
#include "data/local/schema/schema.h"
#include "data/local/table/ddl.h"

#include <functional>
#include <vector>

namespace orvik::db {

namespace {

const QString kDBTag = QStringLiteral("DB");

using Action = std::function<void(SqliteConnection &)>;

struct Step {
    int version;
    std::vector<Action> actions;
};

Action create(std::initializer_list<const char *> tables)
{
    QStringList names;
    for (const char *t : tables)
        names << QString::fromLatin1(t);
    return [names](SqliteConnection &c) {
        for (const auto &t : names)
            createTableIfMissing(c, t);
    };
}

Action add(const char *table, std::initializer_list<const char *> columns)
{
    const QString t = QString::fromLatin1(table);
    QStringList names;
    for (const char *col : columns)
        names << QString::fromLatin1(col);
    return [t, names](SqliteConnection &c) {
        for (const auto &col : names)
            addColumnIfMissing(c, t, col);
    };
}

Action sql(const char *statement)
{
    const QString s = QString::fromLatin1(statement);
    return [s](SqliteConnection &c) { c.execute(s); };
}

Action resetCheckpoint(const char *remoteTable)
{
    const QString t = QString::fromLatin1(remoteTable);
    return [t](SqliteConnection &c) {
        c.execute(QStringLiteral("DELETE FROM sync_checkpoints WHERE remote_table = ?"), {t});
    };
}

const char *const kVisitStatusFill =
    "UPDATE appointments SET visit_status = CASE WHEN status = 'Completed' THEN 'completed' WHEN status = "
    "'Cancelled' THEN 'cancelled' WHEN status IN ('No-Show','No Show') THEN 'no_show' WHEN status = 'Arrived' THEN "
    "'arrived' WHEN status = 'Seated' THEN 'in_chair' WHEN status = 'Confirmed' THEN 'confirmed' WHEN status IN "
    "('Checked Out','Checked-Out') THEN 'checked_out' ELSE 'scheduled' END";

const char *const kEstablishedDateFill =
    "UPDATE clinical_records SET established_at = updated_at WHERE established_at IS NULL AND updated_at > "
    "date_recorded AND upper(replace(replace(trim(status), '-', '_'), ' ', '_')) IN ('COMPLETED', 'COMPLETE', "
    "'DONE')";

Action createIndexes()
{
    return [](SqliteConnection &c) {
        for (const auto &index : v76Indexes())
            c.execute(createIndexSql(index));
    };
}

Action searchIndex()
{
    return [](SqliteConnection &c) {
        createPatientSearchIndex(c);
        fillPatientSearchIndex(c);
    };
}

const std::vector<Step> &steps()
{
    static const std::vector<Step> all{
        {2, {create({"clinical_records", "perio_exams", "perio_measurements"})}},
        {3, {add("perio_measurements", {"recession_sites_json"})}},
        {4, {create({"treatment_plans", "treatment_plan_items"})}},
        {5, {create({"prescriptions", "lab_cases", "ledger_entries", "insurance_claims"})}},
        {6, {create({"radiographs"})}},
        {7, {create({"reminders"})}},
        {8, {create({"clinical_notes"})}},
        {9, {create({"consents"})}},
        {10, {create({"families"})}},
        {11, {create({"inventory_items"})}},
        {12, {create({"clinic_settings"})}},
        {13, {create({"audit_log"})}},
        {14, {create({"intake_forms"})}},
        {15, {create({"appointment_requests"})}},
        {16, {create({"patient_alerts"})}},
        {17, {create({"communication_log"})}},
        {18, {create({"rx_templates"})}},
        {19, {create({"patient_documents"})}},
        {20, {add("clinic_settings", {"recall_interval_months"})}},
        {21, {add("clinic_settings", {"reminder_lead_days"})}},
        {22, {add("clinic_settings", {"currency_symbol"})}},
        {23, {add("clinic_settings", {"day_start_hour", "day_end_hour"})}},
        {24, {create({"providers"}), add("appointments", {"provider_id"})}},
        {25, {create({"inventory_transactions"})}},
        {26, {add("insurance_claims", {"payer_name", "member_id", "date_of_service"})}},
        {27, {create({"clinic_members", "member_doctor_links"})}},
        {29,
         {create({"devices"}), add("clinical_records", {"created_by"}), add("perio_exams", {"created_by"}),
          add("clinical_notes", {"created_by"}), add("treatment_plans", {"created_by"}),
          add("prescriptions", {"created_by"})}},
        {30, {add("clinic_members", {"display_name", "contact_phone"})}},
        {31, {create({"claim_submissions"}), add("patients", {"telegram_handle"})}},
        {32,
         {add("appointment_requests", {"source", "contact_name", "contact_info"}),
          add("clinic_settings", {"public_booking_enabled", "public_booking_slug"})}},
        {34,
         {add("patients", {"status", "photo_key", "photo_url", "national_id", "preferred_name", "referral_source"}),
          add("clinic_settings", {"inactive_after_months"})}},
        {35, {add("appointments", {"visit_status", "confirmation_status", "arrived_at"}), sql(kVisitStatusFill)}},
        {36, {add("clinic_settings", {"tooth_status_colors_json", "visit_status_colors_json"})}},
        {37, {add("treatment_plan_items", {"acceptance"})}},
        {38, {add("clinic_settings", {"confirmation_status_colors_json"})}},
        {39, {add("treatment_plan_items", {"visit_number"})}},
        {40, {add("appointments", {"plan_id", "visit_number"})}},
        {41, {create({"patient_tags"})}},
        {42, {create({"appointment_series"}), add("appointments", {"series_id"})}},
        {43, {add("radiographs", {"ai_findings"})}},
        {44, {create({"payment_requests"})}},
        {45, {create({"pending_intakes"})}},
        {46, {create({"dot_phrase_macros"})}},
        {47, {create({"pathology_cases", "etiology_cases"})}},
        {49, {add("clinic_settings", {"procedure_catalog_json"})}},
        {52, {add("devices", {"hw_id", "blocked", "blocked_reason"})}},
        {53, {create({"treatment_materials"})}},
        {54,
         {add("clinic_settings", {"brand_color", "logo_url", "document_logo_url", "default_locale", "default_timezone"})}},
        {55, {create({"account_deletion_requests"})}},
        {56, {add("prescriptions", {"images_json"})}},
        {57, {create({"form_templates", "form_submissions"})}},
        {58, {create({"payer_contracts", "patient_coverages"})}},
        {59, {add("insurance_claims", {"payer_id", "insurer_share", "patient_share"})}},
        {60, {add("insurance_claims", {"referral_number", "referral_ceiling"})}},
        {61, {add("patient_coverages", {"covers_family"})}},
        {62, {add("prescriptions", {"status", "signed_at"})}},
        {63,
         {add("radiographs", {"image_edits", "annotations", "pixel_spacing_mm", "calibration_source"}),
          create({"radiograph_mounts"})}},
        {64, {add("clinic_settings", {"working_days_csv", "tooth_numbering", "onboarding_json"})}},
        {65, {create({"clinic_roles"})}},
        {66, {add("patients", {"emergency_contact_name", "emergency_contact_relation", "emergency_contact_phone"})}},
        {67, {add("clinic_settings", {"break_start_hour", "break_end_hour"})}},
        {68, {create({"alerts", "alert_receipts"})}},
        {69, {add("clinic_settings", {"muted_alert_kinds_csv"})}},
        {70, {add("clinic_settings", {"daily_production_goal"})}},
        {71, {add("clinic_settings", {"reminder_email_json"})}},
        {72, {add("clinic_settings", {"overdue_balance_days"})}},
        {73, {add("clinical_records", {"removed_at", "established_at"}), sql(kEstablishedDateFill)}},
        {74, {add("radiographs", {"patient_moved_at"})}},
        {75, {add("reminders", {"email_sent_at"}), resetCheckpoint("reminders")}},
        {76, {createIndexes()}},
        {77, {add("form_submissions", {"signed_locale"})}},
        {78, {add("devices", {"display_name", "approved_at"}), resetCheckpoint("devices")}},
        {79, {searchIndex()}},
    };
    return all;
}

} // namespace

void createTableIfMissing(SqliteConnection &connection, const QString &table)
{
    connection.execute(createTableSql(tableNamed(table)));
}

bool addColumnIfMissing(SqliteConnection &connection, const QString &table, const QString &column)
{
    const TableDef &def = tableNamed(table);
    const ColumnDef *col = def.column(column);
    if (!col)
        throw StateError(QStringLiteral("%1 declares no column %2").arg(table, column));
    const auto info =
        connection.execute(QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')'));
    const int nameAt = info.rows.columnIndex(QStringLiteral("name"));
    for (const auto &row : info.rows.rows)
        if (row[static_cast<size_t>(nameAt)].toString() == column)
            return false;
    connection.execute(QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD COLUMN ")
                       + columnDeclarationSql(*col));
    return true;
}

void createSchema(SqliteConnection &connection)
{
    for (const auto *table : allTables())
        connection.execute(createTableSql(*table));
    for (const auto &index : v76Indexes())
        connection.execute(createIndexSql(index));
    createPatientSearchIndex(connection);
}

void upgradeSchema(SqliteConnection &connection, int from)
{
    for (const auto &step : steps()) {
        if (from >= step.version)
            continue;
        for (const auto &action : step.actions)
            action(connection);
    }
}

void migrateSchema(SqliteConnection &connection)
{
    const int stored = connection.userVersion();
    if (stored == kSchemaVersion)
        return;
    if (stored > kSchemaVersion) {
        AppLogger::error(
            kDBTag, QStringLiteral("schema version %1 is newer than %2; not opening").arg(stored).arg(kSchemaVersion));
        throw DatabaseUnavailableException(std::make_exception_ptr(SchemaTooNewException(stored)));
    }
    if (stored == 0) {
        createSchema(connection);
    } else {
        AppLogger::info(kDBTag, QStringLiteral("schema upgrade from %1 to %2").arg(stored).arg(kSchemaVersion));
        upgradeSchema(connection, stored);
    }
    // only after every step finished: an interrupted upgrade runs again from the same version
    connection.setUserVersion(kSchemaVersion);
}

} // namespace orvik::db
