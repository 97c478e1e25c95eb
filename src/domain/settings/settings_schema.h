#pragma once

#include "domain/settings/onboarding_defaults.h"
#include "domain/settings/setting_spec.h"

#include <QList>
#include <QMap>

#include <utility>

namespace orvik {

// The one declaration of the 30 clinic settings staff can edit; the settings pages are
// generated from it and the setup wizard writes through it. Pure: no state, no storage.
class SettingsSchema {
public:
    // The 30 specs in catalogue order.
    static const QList<SettingSpec> &all();
    // The specs pages are generated from: by section, catalogue order within, without the
    // hand-made keys.
    static const QList<SettingSpec> &generated();
    // generated() grouped into cards, each at the position of its first spec.
    static const QList<QList<SettingSpec>> &generatedCards();
    // Keys with hand-made cards, each with a note of why.
    static const QMap<QString, QString> &handMadeKeys();

    // Throws SettingArgumentError for an undeclared key.
    static const SettingSpec &byKey(const QString &key);
    static ClinicSettings put(const ClinicSettings &settings, const QString &key, const QVariant &value);

    // Settings with a problem, in catalogue order; with `previous`, only the values that changed.
    static QList<std::pair<QString, SettingProblem>>
    problems(const ClinicSettings &settings, const std::optional<ClinicSettings> &previous = std::nullopt);
    // The day window made consistent and a break outside it dropped.
    static ClinicSettings normalize(const ClinicSettings &settings);
    static std::optional<DayHoursProblem> dayHoursProblem(const ClinicSettings &settings);

    // The focus procedure categories and the alert kinds offered by the two multi-choice settings.
    static const QStringList &focusCategoryOptions();
    static const QStringList &alertKindOptions();
};

} // namespace orvik
