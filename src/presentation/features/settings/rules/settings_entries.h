#pragma once

#include "domain/settings/setting_spec.h"

#include <QList>
#include <QString>

#include <functional>

#include <optional>

namespace orvik {

class AppLocalizations;

// The hand-made cards of the settings page, in page order. The data and account cards take their places
// here as they land: after the four links come demo patient, sample data, export and account deletion,
// before about.
enum class HandMadeEntry {
    alertNotifications,
    language,
    appearance,
    appVersion,
    mySchedule,
    setupChecklist,
    emailPreview,
    onlineBooking,
    branding,
    chartColours,
    flowBoardColours,
    confirmationColours,
    servicesLink,
    insuranceLink,
    formsLink,
    devicesLink,
    demoPatient,
    sampleData,
    exportData,
    accountDeletion,
    about,
};

// One card of the page: a generated card (its first setting's key) or a hand-made one.
struct SettingsEntry {
    std::optional<QString> generatedKey;
    std::optional<HandMadeEntry> handMade;
    SettingSection section = SettingSection::clinicIdentity;
    QString search;
};

struct SettingsEntryFacts {
    bool hasActiveProviders = false;
    bool setupChecklistApplies = true;
    // Whether the member sees a surface of the screen catalogue (the link cards); empty: none.
    std::function<bool(const QString &surface)> canSee;
    // an owner or manager; with the settings right; with the account deletion right
    bool clinicAdmin = false;
    bool canWriteSettings = false;
    bool canDeleteAccount = false;
};

// The route a link card opens and the surface it needs; none for the other entries.
struct SettingsLinkTarget {
    QString route;
    QString surface;
};
std::optional<SettingsLinkTarget> settingsLinkTarget(HandMadeEntry entry);

// The search text of a generated card.
QString cardSearch(const AppLocalizations &l10n, const QList<SettingSpec> &specs);
// The generated cards in schema order, then the hand-made entries whose conditions hold.
QList<SettingsEntry> settingsEntries(const AppLocalizations &l10n, const SettingsEntryFacts &facts);
// Whether the section filter and the normalized query let the entry show.
bool entryShown(const SettingsEntry &entry, std::optional<SettingSection> section, const QString &normalizedQuery);

} // namespace orvik
