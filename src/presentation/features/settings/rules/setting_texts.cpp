#include "presentation/features/settings/rules/setting_texts.h"

#include "core/alerts/alert_catalog.h"
#include "core/errors/argument_errors.h"
#include "domain/catalogs/procedure_catalog.h"
#include "l10n/alert_kind_name.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"

#include <QHash>

namespace orvik {

namespace {

using Text = QString (AppLocalizations::*)() const;

const QHash<QString, Text> &labels()
{
    static const QHash<QString, Text> table{
        {QStringLiteral("clinicName"), &AppLocalizations::settingLabelClinicName},
        {QStringLiteral("clinicPhone"), &AppLocalizations::settingLabelClinicPhone},
        {QStringLiteral("clinicAddress"), &AppLocalizations::settingLabelClinicAddress},
        {QStringLiteral("doctorName"), &AppLocalizations::settingLabelDoctorName},
        {QStringLiteral("currencySymbol"), &AppLocalizations::settingLabelCurrencySymbol},
        {QStringLiteral("dailyProductionGoal"), &AppLocalizations::settingLabelDailyProductionGoal},
        {QStringLiteral("overdueBalanceDays"), &AppLocalizations::settingLabelOverdueBalanceDays},
        {QStringLiteral("operatories"), &AppLocalizations::settingLabelOperatories},
        {QStringLiteral("workingDays"), &AppLocalizations::settingLabelWorkingDays},
        {QStringLiteral("dayStartHour"), &AppLocalizations::settingLabelDayStartHour},
        {QStringLiteral("dayEndHour"), &AppLocalizations::settingLabelDayEndHour},
        {QStringLiteral("breakStartHour"), &AppLocalizations::settingLabelBreakStartHour},
        {QStringLiteral("breakEndHour"), &AppLocalizations::settingLabelBreakEndHour},
        {QStringLiteral("workingHours"), &AppLocalizations::settingLabelWorkingHours},
        {QStringLiteral("toothNumbering"), &AppLocalizations::settingLabelToothNumbering},
        {QStringLiteral("focusCategories"), &AppLocalizations::settingLabelFocusCategories},
        {QStringLiteral("billsInsurance"), &AppLocalizations::settingLabelBillsInsurance},
        {QStringLiteral("recallIntervalMonths"), &AppLocalizations::settingLabelRecallIntervalMonths},
        {QStringLiteral("reminderLeadDays"), &AppLocalizations::settingLabelReminderLeadDays},
        {QStringLiteral("inactiveAfterMonths"), &AppLocalizations::settingLabelInactiveAfterMonths},
        {QStringLiteral("emailGreeting"), &AppLocalizations::settingLabelEmailGreeting},
        {QStringLiteral("emailSignOff"), &AppLocalizations::settingLabelEmailSignOff},
        {QStringLiteral("emailFooterNote"), &AppLocalizations::settingLabelEmailFooterNote},
        {QStringLiteral("emailReplyTo"), &AppLocalizations::settingLabelEmailReplyTo},
        {QStringLiteral("publicBookingEnabled"), &AppLocalizations::settingLabelPublicBookingEnabled},
        {QStringLiteral("publicBookingSlug"), &AppLocalizations::settingLabelPublicBookingSlug},
        {QStringLiteral("brandColor"), &AppLocalizations::settingLabelBrandColor},
        {QStringLiteral("defaultLocale"), &AppLocalizations::settingLabelDefaultLocale},
        {QStringLiteral("defaultTimezone"), &AppLocalizations::settingLabelDefaultTimezone},
        {QStringLiteral("mutedAlertKinds"), &AppLocalizations::settingLabelMutedAlertKinds},
    };
    return table;
}

const QHash<QString, Text> &helps()
{
    static const QHash<QString, Text> table{
        {QStringLiteral("defaultTimezone"), &AppLocalizations::settingHelpDefaultTimezone},
        {QStringLiteral("clinicAddress"), &AppLocalizations::settingHelpClinicAddress},
        {QStringLiteral("doctorName"), &AppLocalizations::settingHelpDoctorName},
        {QStringLiteral("currencySymbol"), &AppLocalizations::settingHelpCurrencySymbol},
        {QStringLiteral("dailyProductionGoal"), &AppLocalizations::settingHelpDailyProductionGoal},
        {QStringLiteral("overdueBalanceDays"), &AppLocalizations::settingHelpOverdueBalanceDays},
        {QStringLiteral("operatories"), &AppLocalizations::settingHelpOperatories},
        {QStringLiteral("workingHours"), &AppLocalizations::settingHelpWorkingHours},
        {QStringLiteral("workingDays"), &AppLocalizations::settingHelpWorkingDays},
        {QStringLiteral("toothNumbering"), &AppLocalizations::settingHelpToothNumbering},
        {QStringLiteral("focusCategories"), &AppLocalizations::settingHelpFocusCategories},
        {QStringLiteral("billsInsurance"), &AppLocalizations::settingHelpBillsInsurance},
        {QStringLiteral("recallIntervalMonths"), &AppLocalizations::settingHelpRecallIntervalMonths},
        {QStringLiteral("reminderLeadDays"), &AppLocalizations::settingHelpReminderLeadDays},
        {QStringLiteral("inactiveAfterMonths"), &AppLocalizations::settingHelpInactiveAfterMonths},
        {QStringLiteral("emailSignOff"), &AppLocalizations::settingHelpEmailSignOff},
        {QStringLiteral("emailFooterNote"), &AppLocalizations::settingHelpEmailFooterNote},
        {QStringLiteral("emailReplyTo"), &AppLocalizations::settingHelpEmailReplyTo},
        {QStringLiteral("publicBookingSlug"), &AppLocalizations::settingHelpPublicBookingSlug},
        {QStringLiteral("mutedAlertKinds"), &AppLocalizations::settingHelpMutedAlertKinds},
    };
    return table;
}

} // namespace

QString settingLabelOfKey(const AppLocalizations &l10n, const QString &key)
{
    const auto it = labels().constFind(key);
    if (it == labels().constEnd())
        throw ArgumentError(QStringLiteral("key"), QStringLiteral("No label for the setting key ") + key, key);
    return (l10n.*(*it))();
}

QString settingLabel(const AppLocalizations &l10n, const SettingSpec &spec)
{
    return settingLabelOfKey(l10n, spec.key);
}

std::optional<QString> settingHelp(const AppLocalizations &l10n, const SettingSpec &spec)
{
    if (spec.key == QStringLiteral("emailGreeting"))
        return l10n.settingHelpEmailGreeting(QStringLiteral("{name}"));
    const auto it = helps().constFind(spec.key);
    if (it == helps().constEnd())
        return std::nullopt;
    return (l10n.*(*it))();
}

SettingGroupTexts settingGroupLabel(const AppLocalizations &l10n, const QString &group)
{
    if (group == QStringLiteral("letterhead"))
        return {l10n.settingGroupLetterheadTitle(), l10n.settingGroupLetterheadIntro()};
    if (group == QStringLiteral("dayHours"))
        return {l10n.settingGroupDayHoursTitle(), l10n.settingGroupDayHoursIntro()};
    throw ArgumentError(QStringLiteral("group"), QStringLiteral("No texts for the settings card group ") + group, group);
}

const QList<SettingSection> &settingSections()
{
    static const QList<SettingSection> all{
        SettingSection::clinicIdentity, SettingSection::schedule,    SettingSection::clinical,
        SettingSection::reminders,      SettingSection::alerts,      SettingSection::booking,
        SettingSection::branding,       SettingSection::preferences, SettingSection::dataAndAccount,
    };
    return all;
}

QString settingSectionLabel(const AppLocalizations &l10n, SettingSection section)
{
    switch (section) {
    case SettingSection::clinicIdentity: return l10n.settingSectionClinicIdentity();
    case SettingSection::schedule: return l10n.settingSectionSchedule();
    case SettingSection::clinical: return l10n.settingSectionClinical();
    case SettingSection::reminders: return l10n.settingSectionReminders();
    case SettingSection::alerts: return l10n.settingSectionAlerts();
    case SettingSection::booking: return l10n.settingSectionBooking();
    case SettingSection::branding: return l10n.settingSectionBranding();
    case SettingSection::preferences: return l10n.settingSectionPreferences();
    case SettingSection::dataAndAccount: return l10n.settingSectionDataAndAccount();
    }
    return {};
}

QString settingSectionName(SettingSection section)
{
    switch (section) {
    case SettingSection::clinicIdentity: return QStringLiteral("clinicIdentity");
    case SettingSection::schedule: return QStringLiteral("schedule");
    case SettingSection::clinical: return QStringLiteral("clinical");
    case SettingSection::reminders: return QStringLiteral("reminders");
    case SettingSection::alerts: return QStringLiteral("alerts");
    case SettingSection::booking: return QStringLiteral("booking");
    case SettingSection::branding: return QStringLiteral("branding");
    case SettingSection::preferences: return QStringLiteral("preferences");
    case SettingSection::dataAndAccount: return QStringLiteral("dataAndAccount");
    }
    return {};
}

QString settingOptionLabel(const AppLocalizations &l10n, const SettingSpec &spec, const QString &option)
{
    if (spec.key == QStringLiteral("toothNumbering"))
        return option == QStringLiteral("universal") ? l10n.settingOptionUniversal() : l10n.settingOptionFdi();
    if (spec.key == QStringLiteral("defaultLocale"))
        return option == QStringLiteral("fa") ? l10n.settingOptionPersian() : l10n.settingOptionEnglish();
    if (spec.key == QStringLiteral("mutedAlertKinds")) {
        if (const auto kind = AlertCatalog::kindOf(option))
            return alertKindName(l10n, *kind);
        return option;
    }
    if (spec.key == QStringLiteral("focusCategories")) {
        for (const ProcedureCategory category : procedureCategoriesByName(SettingsSchema::focusCategoryOptions()))
            if (procedureCategoryName(category) == option)
                return procedureCategoryLabel(category, isPersian(l10n));
        return option;
    }
    return option;
}

} // namespace orvik
