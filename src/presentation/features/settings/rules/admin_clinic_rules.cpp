#include "presentation/features/settings/rules/admin_clinic_rules.h"

#include "domain/repositories/clinic_settings_write.h"
#include "domain/settings/settings_schema.h"
#include "domain/use_cases/onboarding/booking_link.h"
#include "presentation/features/settings/bloc/admin_clinic_cubit.h"

namespace orvik {

namespace {

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ClinicSettings settingsDefaults(const AdminClinicState &state)
{
    return ClinicSettings(state.clinicId);
}

ClinicSettings loadedOrDefaults(const AdminClinicState &state)
{
    return state.loaded ? *state.loaded : settingsDefaults(state);
}

QString generatedText(const SettingSpec &spec, const ClinicSettings &settings)
{
    if (spec.kind != SettingKind::text && spec.kind != SettingKind::multilineText && spec.kind != SettingKind::integer)
        return {};
    const QVariant value = spec.read(settings);
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

bool untouched(const AdminClinicState &state, const SettingSpec &spec, const ClinicSettings &base)
{
    if (state.boxes.contains(spec.key) && spec.kind != SettingKind::tags)
        return state.boxes.value(spec.key) == generatedText(spec, base);
    return spec.read(state.editing) == spec.read(base);
}

ClinicSettings composeSettings(const AdminClinicState &state)
{
    const ClinicSettings base = loadedOrDefaults(state);
    ClinicSettings::Changes changes;
    changes.publicBookingEnabled = state.bookingOn;
    changes.publicBookingSlug = nonEmpty(BookingLink::normalizeSlug(state.slugText));
    changes.toothStatusColors = state.toothColours;
    changes.visitStatusColors = state.visitColours;
    changes.confirmationStatusColors = state.confirmationColours;
    changes.brandColor = nonEmpty(state.brandColour);
    changes.logoUrl = nonEmpty(state.logo);
    changes.documentLogoUrl = nonEmpty(state.logo);
    changes.defaultLocale = nonEmpty(state.defaultLanguage);
    ClinicSettings result = base.copyWith(changes);
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (!untouched(state, spec, base))
            result = spec.write(result, spec.read(state.editing));
    return result;
}

bool pendingTagText(const AdminClinicState &state)
{
    for (const SettingSpec &spec : SettingsSchema::generated())
        if (spec.kind == SettingKind::tags && !state.boxes.value(spec.key).trimmed().isEmpty())
            return true;
    return false;
}

bool settingsDirty(const AdminClinicState &state)
{
    if (!state.baseline)
        return false;
    if (pendingTagText(state))
        return true;
    return !sameSettings(composeSettings(state), *state.baseline);
}

bool showsSaveBar(const AdminClinicState &state)
{
    return state.canEdit && settingsDirty(state);
}

QList<SettingSpec> cardOf(const SettingSpec &spec)
{
    for (const QList<SettingSpec> &card : SettingsSchema::generatedCards())
        for (const SettingSpec &s : card)
            if (s.key == spec.key)
                return card;
    return {spec};
}

bool sameHours(const ClinicSettings &a, const ClinicSettings &b)
{
    return a.dayStartHour == b.dayStartHour && a.dayEndHour == b.dayEndHour && a.breakStartHour == b.breakStartHour
        && a.breakEndHour == b.breakEndHour;
}

bool sameSettings(const ClinicSettings &a, const ClinicSettings &b)
{
    return a.clinicId == b.clinicId && clinicSettingsWireMap(a) == clinicSettingsWireMap(b);
}

bool sameProvider(const Provider &a, const Provider &b)
{
    return a.id == b.id && a.name == b.name && a.title == b.title && a.colorValue == b.colorValue
        && a.active == b.active;
}

} // namespace orvik
