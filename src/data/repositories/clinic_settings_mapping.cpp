#include "data/repositories/clinic_settings_mapping.h"

#include "data/local/tables/clinic_settings_table.h"
#include "domain/repositories/clinic_settings_write.h"

namespace orvik::clinic_settings_mapping {

QStringList csvStrings(const QString &text)
{
    QStringList out;
    for (const auto &piece : text.split(u','))
        if (const auto t = piece.trimmed(); !t.isEmpty())
            out << t;
    return out;
}

QList<int> csvInts(const QString &text)
{
    QList<int> out;
    for (const auto &piece : csvStrings(text)) {
        bool ok = false;
        const int v = piece.toInt(&ok, 10);
        if (ok)
            out << v;
    }
    return out;
}

QMap<QString, QString> decodeColors(const QString &text)
{
    QMap<QString, QString> out;
    if (text.trimmed().isEmpty())
        return out;
    const auto parsed = json::parse(text);
    if (!parsed || !parsed->isObject())
        return out;
    const auto &obj = parsed->toObject();
    for (int i = 0; i < obj.size(); ++i)
        out.insert(obj.keys()[i], obj.values()[static_cast<size_t>(i)].textForm());
    return out;
}

const store::RemoteRowForm &wireForm()
{
    static const store::RemoteRowForm form = [] {
        store::RemoteRowForm f;
        f.columnDefaults = true;
        f.keyOfColumn = {
            {QStringLiteral("tooth_status_colors_json"), QStringLiteral("tooth_status_colors")},
            {QStringLiteral("visit_status_colors_json"), QStringLiteral("visit_status_colors")},
            {QStringLiteral("confirmation_status_colors_json"), QStringLiteral("confirmation_status_colors")},
            {QStringLiteral("procedure_catalog_json"), QStringLiteral("procedure_catalog")},
        };
        return f;
    }();
    return form;
}

ClinicSettings toEntity(const db::TableRow &r)
{
    ClinicSettings s(r.text(QStringLiteral("id")));
    s.clinicName = r.text(QStringLiteral("clinic_name"));
    s.clinicPhone = r.text(QStringLiteral("clinic_phone"));
    s.clinicAddress = r.text(QStringLiteral("clinic_address"));
    s.doctorName = r.text(QStringLiteral("doctor_name"));
    s.workingHours = r.text(QStringLiteral("working_hours"));
    s.operatories = csvStrings(r.text(QStringLiteral("operatories_csv")));
    s.workingDays = csvInts(r.text(QStringLiteral("working_days_csv")));
    s.recallIntervalMonths = static_cast<int>(r.integer(QStringLiteral("recall_interval_months")));
    s.reminderLeadDays = static_cast<int>(r.integer(QStringLiteral("reminder_lead_days")));
    s.inactiveAfterMonths = static_cast<int>(r.integer(QStringLiteral("inactive_after_months")));
    s.currencySymbol = r.text(QStringLiteral("currency_symbol"));
    s.dayStartHour = static_cast<int>(r.integer(QStringLiteral("day_start_hour")));
    s.dayEndHour = static_cast<int>(r.integer(QStringLiteral("day_end_hour")));
    s.breakStartHour = static_cast<int>(r.integer(QStringLiteral("break_start_hour")));
    s.breakEndHour = static_cast<int>(r.integer(QStringLiteral("break_end_hour")));
    s.publicBookingEnabled = r.boolean(QStringLiteral("public_booking_enabled"));
    s.publicBookingSlug = r.textOrNull(QStringLiteral("public_booking_slug"));
    s.toothStatusColors = decodeColors(r.text(QStringLiteral("tooth_status_colors_json")));
    s.visitStatusColors = decodeColors(r.text(QStringLiteral("visit_status_colors_json")));
    s.confirmationStatusColors = decodeColors(r.text(QStringLiteral("confirmation_status_colors_json")));
    s.procedureCatalogJson = r.text(QStringLiteral("procedure_catalog_json"));
    s.toothNumbering = r.text(QStringLiteral("tooth_numbering"));
    s.onboardingJson = r.text(QStringLiteral("onboarding_json"));
    s.brandColor = r.textOrNull(QStringLiteral("brand_color"));
    s.logoUrl = r.textOrNull(QStringLiteral("logo_url"));
    s.documentLogoUrl = r.textOrNull(QStringLiteral("document_logo_url"));
    s.defaultLocale = r.textOrNull(QStringLiteral("default_locale"));
    s.defaultTimezone = r.textOrNull(QStringLiteral("default_timezone"));
    s.mutedAlertKinds = csvStrings(r.text(QStringLiteral("muted_alert_kinds_csv")));
    s.dailyProductionGoal = r.integer(QStringLiteral("daily_production_goal"));
    s.overdueBalanceDays = static_cast<int>(r.integer(QStringLiteral("overdue_balance_days")));
    s.reminderEmail = ReminderEmailCopy::fromJson(r.text(QStringLiteral("reminder_email_json")));
    return s;
}

json::Object wireOfRow(const db::TableRow &row)
{
    json::Object out;
    const auto &form = wireForm();
    for (const auto &key : settings_wire::wireKeys()) {
        QString column = key;
        for (auto it = form.keyOfColumn.cbegin(); it != form.keyOfColumn.cend(); ++it)
            if (it.value() == key)
                column = it.key();
        out.insert(key, store::jsonOfColumn(*row.table().column(column), row.value(column)));
    }
    return out;
}

db::Companion companionOf(const QString &id, const json::Object &wire, bool deleted, const QDateTime &updatedAt)
{
    db::Companion values = store::companionFromRemote(db::clinicSettingsTable(), wire, wireForm());
    values.set(QStringLiteral("id"), id);
    values.set(QStringLiteral("deleted"), deleted);
    values.set(QStringLiteral("updated_at"), updatedAt);
    return values;
}

} // namespace orvik::clinic_settings_mapping
