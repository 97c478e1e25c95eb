#include "presentation/features/settings/rules/settings_entries.h"

#include "core/text/text_search.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_texts.h"

namespace orvik {

namespace {

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(' '));
}

SettingsEntry handMade(HandMadeEntry id, SettingSection section, const QStringList &parts)
{
    return SettingsEntry{std::nullopt, id, section, joined(parts)};
}

} // namespace

QString cardSearch(const AppLocalizations &l10n, const QList<SettingSpec> &specs)
{
    if (specs.size() == 1)
        return settingLabel(l10n, specs.front()) + QLatin1Char(' ')
            + settingHelp(l10n, specs.front()).value_or(QString());
    const SettingGroupTexts group = settingGroupLabel(l10n, specs.front().card.value_or(QString()));
    QStringList parts{group.title, group.intro};
    for (const SettingSpec &spec : specs)
        parts << settingLabel(l10n, spec);
    return joined(parts);
}

QList<SettingsEntry> settingsEntries(const AppLocalizations &l10n, const SettingsEntryFacts &facts)
{
    QList<SettingsEntry> entries;
    for (const QList<SettingSpec> &card : SettingsSchema::generatedCards())
        entries.append(SettingsEntry{card.front().key, std::nullopt, card.front().section, cardSearch(l10n, card)});

    entries << handMade(HandMadeEntry::alertNotifications, SettingSection::alerts,
                        {l10n.settingsNotifyTitle(), l10n.settingSectionAlerts(), l10n.settingsNotifyAbout()});
    entries << handMade(HandMadeEntry::language, SettingSection::preferences,
                        {l10n.settingsLanguageTitle(), l10n.settingOptionEnglish(), l10n.settingOptionPersian()});
    entries << handMade(HandMadeEntry::appearance, SettingSection::preferences,
                        {l10n.settingsAppearanceTitle(), l10n.settingsTheme(), l10n.settingsThemeDark(),
                         l10n.settingsThemeLight(), l10n.settingsThemeSystem(), l10n.settingsTextSize(),
                         l10n.settingsReduceTransparency(), QStringLiteral("glass")});
    entries << handMade(
        HandMadeEntry::appVersion, SettingSection::preferences,
        {l10n.settingsAppVersionTitle(), l10n.settingsCheckForUpdates(), QStringLiteral("version update")});
    if (facts.hasActiveProviders)
        entries << handMade(
            HandMadeEntry::mySchedule, SettingSection::preferences,
            {l10n.settingsMyScheduleTitle(), l10n.settingsDefaultProvider(), l10n.settingsDefaultProviderLine()});
    if (facts.setupChecklistApplies)
        entries << handMade(HandMadeEntry::setupChecklist, SettingSection::preferences,
                            {l10n.settingsFinishSetupTitle(), l10n.settingsShowChecklist()});
    entries << handMade(HandMadeEntry::emailPreview, SettingSection::reminders,
                        {l10n.settingsEmailPreviewTitle(), l10n.settingLabelEmailGreeting(),
                         l10n.settingLabelEmailSignOff(), l10n.settingLabelEmailFooterNote()});
    entries << handMade(
        HandMadeEntry::onlineBooking, SettingSection::booking,
        {l10n.settingsBookingTitle(), l10n.settingsBookingDescription(), l10n.settingLabelPublicBookingSlug()});
    entries << handMade(HandMadeEntry::branding, SettingSection::branding,
                        {l10n.brandCardTitle(), l10n.brandDescription(), l10n.brandLogo(), l10n.brandDefaultLanguage()});
    entries << handMade(HandMadeEntry::chartColours, SettingSection::branding,
                        {l10n.colourCardChartTitle(), l10n.colourCardHelp()});
    entries << handMade(HandMadeEntry::flowBoardColours, SettingSection::branding,
                        {l10n.colourCardFlowTitle(), l10n.colourCardHelp()});
    entries << handMade(HandMadeEntry::confirmationColours, SettingSection::branding,
                        {l10n.colourCardConfirmationTitle(), l10n.colourCardHelp()});
    const auto link = [&](HandMadeEntry id, SettingSection section, const QString &title, const QString &help) {
        if (facts.canSee && facts.canSee(settingsLinkTarget(id)->surface))
            entries << handMade(id, section, {title, help});
    };
    link(HandMadeEntry::servicesLink, SettingSection::clinical, l10n.settingsLinkServicesTitle(),
         l10n.settingsLinkServicesHelp());
    link(HandMadeEntry::insuranceLink, SettingSection::clinical, l10n.settingsLinkInsuranceTitle(),
         l10n.settingsLinkInsuranceHelp());
    link(HandMadeEntry::formsLink, SettingSection::clinical, l10n.settingsLinkFormsTitle(),
         l10n.settingsLinkFormsHelp());
    link(HandMadeEntry::devicesLink, SettingSection::dataAndAccount, l10n.settingsLinkDevicesTitle(), QString());
    if (facts.clinicAdmin)
        entries << handMade(HandMadeEntry::demoPatient, SettingSection::dataAndAccount,
                            {l10n.demoCardTitle(), l10n.demoCardDescription(), l10n.demoCardAdd(),
                             l10n.demoCardRemove(), QStringLiteral("Pelusan Quorin"), QStringLiteral("demo")});
    if (facts.clinicAdmin && facts.canWriteSettings)
        entries << handMade(HandMadeEntry::sampleData, SettingSection::dataAndAccount,
                            {l10n.sampleCardTitle(), l10n.sampleCardDescription(), l10n.sampleCardNone()});
    if (facts.clinicAdmin)
        entries << handMade(HandMadeEntry::exportData, SettingSection::dataAndAccount,
                            {l10n.exportCardTitle(), l10n.exportCardDescription(), l10n.exportCardButton(),
                             QStringLiteral("backup json")});
    if (facts.canDeleteAccount)
        entries << handMade(HandMadeEntry::accountDeletion, SettingSection::dataAndAccount,
                            {l10n.deleteAccountTitle(), l10n.deleteAccountDescription(), l10n.deleteAccountRequest()});
    entries << handMade(HandMadeEntry::about, SettingSection::dataAndAccount,
                        {l10n.settingsAboutTitle(), QStringLiteral("Orvik"), l10n.settingsAboutLine(),
                         l10n.settingsSendErrorReports()});
    return entries;
}

std::optional<SettingsLinkTarget> settingsLinkTarget(HandMadeEntry entry)
{
    switch (entry) {
    case HandMadeEntry::servicesLink:
        return SettingsLinkTarget{QStringLiteral("/admin/services"), QStringLiteral("admin.services")};
    case HandMadeEntry::insuranceLink:
        return SettingsLinkTarget{QStringLiteral("/admin/insurance"), QStringLiteral("admin.insurance")};
    case HandMadeEntry::formsLink:
        return SettingsLinkTarget{QStringLiteral("/admin/forms"), QStringLiteral("admin.forms")};
    case HandMadeEntry::devicesLink:
        return SettingsLinkTarget{QStringLiteral("/admin/devices"), QStringLiteral("admin.devices")};
    default: return std::nullopt;
    }
}

bool entryShown(const SettingsEntry &entry, std::optional<SettingSection> section, const QString &normalizedQuery)
{
    if (section && entry.section != *section)
        return false;
    return normalizedQuery.isEmpty() || normalizeSearchText(entry.search).contains(normalizedQuery);
}

} // namespace orvik
