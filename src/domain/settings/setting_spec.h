#pragma once

#include "core/errors/app_exception.h"
#include "domain/entities/clinic_settings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace orvik {

// Page sections of the clinic settings, in page order.
enum class SettingSection {
    clinicIdentity,
    schedule,
    clinical,
    reminders,
    alerts,
    booking,
    branding,
    preferences,
    dataAndAccount
};

// The editor a setting needs. Values: text, multilineText and timezone a QString; integer and hour
// an integer; boolean a bool; choice a QString of the options; multiChoice and tags a QStringList;
// weekdays a QVariantList of weekday numbers (1 Monday .. 7 Sunday).
enum class SettingKind { text, multilineText, integer, hour, boolean, choice, multiChoice, weekdays, tags, timezone };

enum class SettingProblem { tooLong, empty, comma };

enum class DayHoursProblem { closesBeforeOpening, breakIncomplete, breakOutsideDay };

// A programming error: an undeclared setting key, or a value of the wrong type for a setting.
class SettingArgumentError : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("Invalid argument(s): ") + message(); }
};

// One editable clinic setting: where it is shown, how it is edited and checked, and how it is
// read from and written into ClinicSettings.
struct SettingSpec {
    QString key;
    SettingSection section = SettingSection::clinicIdentity;
    SettingKind kind = SettingKind::text;
    QStringList options; // choice and multiChoice only
    std::optional<qint64> min; // integer and hour only
    std::optional<qint64> max;
    std::optional<int> maxChars; // in code points
    std::function<std::optional<SettingProblem>(const QVariant &)> check;
    std::optional<QString> card; // settings sharing a card id are edited on one card
    std::function<QVariant(const ClinicSettings &)> read;
    std::function<ClinicSettings(const ClinicSettings &, const QVariant &)> write;

    // tooLong for a text beyond maxChars code points, else the spec's own check.
    std::optional<SettingProblem> problemFor(const QVariant &value) const;
};

} // namespace orvik
