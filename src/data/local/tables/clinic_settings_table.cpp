#include "data/local/tables/clinic_settings_table.h"

namespace orvik::db {

const TableDef &clinicSettingsTable()
{
    static const TableDef table{
        QStringLiteral("clinic_settings"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("clinic_name")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("clinic_phone")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("clinic_address")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("doctor_name")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("working_hours")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("operatories_csv")).withDefault(QStringLiteral("''")),
            // Empty means every weekday is a working day.
            text(QStringLiteral("working_days_csv")).withDefault(QStringLiteral("''")),
            integer(QStringLiteral("recall_interval_months")).withDefault(QStringLiteral("6")),
            integer(QStringLiteral("reminder_lead_days")).withDefault(QStringLiteral("1")),
            integer(QStringLiteral("inactive_after_months")).withDefault(QStringLiteral("18")),
            text(QStringLiteral("currency_symbol")).withDefault(QStringLiteral("'$'")),
            integer(QStringLiteral("day_start_hour")).withDefault(QStringLiteral("8")),
            integer(QStringLiteral("day_end_hour")).withDefault(QStringLiteral("19")),
            // A break of 0 to 0 means no break.
            integer(QStringLiteral("break_start_hour")).withDefault(QStringLiteral("0")),
            integer(QStringLiteral("break_end_hour")).withDefault(QStringLiteral("0")),
            boolean(QStringLiteral("public_booking_enabled")).withDefault(QStringLiteral("0")),
            text(QStringLiteral("public_booking_slug")).orNull(),
            // The JSON columns are never NULL; "{}" is their empty value.
            text(QStringLiteral("tooth_status_colors_json")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("visit_status_colors_json")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("confirmation_status_colors_json")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("procedure_catalog_json")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("tooth_numbering")).withDefault(QStringLiteral("'fdi'")),
            text(QStringLiteral("onboarding_json")).withDefault(QStringLiteral("'{}'")),
            text(QStringLiteral("brand_color")).orNull(),
            text(QStringLiteral("logo_url")).orNull(),
            text(QStringLiteral("document_logo_url")).orNull(),
            text(QStringLiteral("default_locale")).orNull(),
            text(QStringLiteral("default_timezone")).orNull(),
            text(QStringLiteral("muted_alert_kinds_csv")).withDefault(QStringLiteral("''")),
            integer(QStringLiteral("daily_production_goal")).withDefault(QStringLiteral("0")),
            integer(QStringLiteral("overdue_balance_days")).withDefault(QStringLiteral("60")),
            text(QStringLiteral("reminder_email_json")).withDefault(QStringLiteral("'{}'")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
