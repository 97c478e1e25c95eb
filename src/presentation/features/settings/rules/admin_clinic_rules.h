#pragma once

#include "domain/entities/clinic_settings.h"
#include "domain/entities/provider.h"
#include "domain/settings/setting_spec.h"

#include <QList>
#include <QString>

namespace orvik {

struct AdminClinicState;

// What the clinic settings page derives from its state, without widgets.

// The row a clinic without stored settings starts from.
ClinicSettings settingsDefaults(const AdminClinicState &state);
ClinicSettings loadedOrDefaults(const AdminClinicState &state);
// The text a text, multi-line or number box shows for the setting of the row; empty for other kinds.
QString generatedText(const SettingSpec &spec, const ClinicSettings &settings);
// Whether the setting still holds what the base row holds (a box by its typed text).
bool untouched(const AdminClinicState &state, const SettingSpec &spec, const ClinicSettings &base);
// The row a save writes: the base with every touched setting and the hand-made cards' values.
ClinicSettings composeSettings(const AdminClinicState &state);
// Whether a chair name (or another tag) is typed and not yet added.
bool pendingTagText(const AdminClinicState &state);
bool settingsDirty(const AdminClinicState &state);
bool showsSaveBar(const AdminClinicState &state);
// The first generated card that holds the setting.
QList<SettingSpec> cardOf(const SettingSpec &spec);
bool sameHours(const ClinicSettings &a, const ClinicSettings &b);
// Two rows that would be sent alike.
bool sameSettings(const ClinicSettings &a, const ClinicSettings &b);
bool sameProvider(const Provider &a, const Provider &b);

} // namespace orvik
