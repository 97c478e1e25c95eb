#pragma once

#include "domain/settings/setting_spec.h"

#include <QString>

#include <optional>

namespace orvik {

class AppLocalizations;

// The one source of the settings texts: labels and help of the setting keys, the titles and
// introductions of the card groups, the section labels and the option texts. Pure.

// Throws ArgumentError naming the key when the key has no label.
QString settingLabel(const AppLocalizations &l10n, const SettingSpec &spec);
QString settingLabelOfKey(const AppLocalizations &l10n, const QString &key);
std::optional<QString> settingHelp(const AppLocalizations &l10n, const SettingSpec &spec);

struct SettingGroupTexts {
    QString title;
    QString intro;
};
// Throws ArgumentError naming the group when it has no entry.
SettingGroupTexts settingGroupLabel(const AppLocalizations &l10n, const QString &group);

QString settingSectionLabel(const AppLocalizations &l10n, SettingSection section);
// The section's name as element keys carry it ("clinicIdentity").
QString settingSectionName(SettingSection section);
const QList<SettingSection> &settingSections();

QString settingOptionLabel(const AppLocalizations &l10n, const SettingSpec &spec, const QString &option);

} // namespace orvik
