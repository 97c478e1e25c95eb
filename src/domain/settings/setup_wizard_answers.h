#pragma once

#include "domain/entities/clinic_settings.h"
#include "domain/settings/setting_spec.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>

namespace orvik {

class AppLocalizations;

// The first-run setup wizard's answers: seeded from what is stored and the device, checked, and written
// into the clinic settings the wizard saves.
struct SetupWizardAnswers {
    QString clinicName;
    QString phone;
    QString address;
    int chairCount = 2;
    QString chairWord; // generated chair names begin with it ("Chair", "یونیت")
    QStringList chairNames; // the names already known
    QString currencySymbol;
    std::set<int> workingDays; // 1 Monday .. 7 Sunday
    int dayStartHour = 9;
    int dayEndHour = 18;
    int breakStartHour = 0; // both 0: no break
    int breakEndHour = 0;
    QString toothNumbering;
    QString languageCode;
    QSet<QString> focusCategories;
    bool billsInsurance = false;

    // Never fails: each value missing from the stored settings falls back to the device's defaults.
    static SetupWizardAnswers seed(const QString &chairWord, const QString &clinicName,
                                   const std::optional<QString> &countryCode, const std::optional<ClinicSettings> &stored,
                                   const QStringList &configuredChairNames, const QString &uiLanguageCode);
    // (count, names): stored names win, then configured ones while one is in use (or use is not known yet),
    // else two chairs named from the chair word.
    static std::pair<int, QStringList> seedChairs(const QStringList &configuredNames,
                                                  const std::optional<QSet<QString>> &namesInUse,
                                                  const QStringList &storedNames);
    static std::optional<DayHoursProblem> hoursProblem(int dayStart, int dayEnd, int breakStart, int breakEnd);

    // The settings with the answers written, normalised, and the wizard marked finished. Does not validate.
    ClinicSettings applyTo(const ClinicSettings &settings) const;
    // The problems of the settings the answers change; empty when they may be saved.
    QMap<QString, SettingProblem> problems(const ClinicSettings &current) const;
    std::optional<DayHoursProblem> dayHoursProblem() const;

    bool operator==(const SetupWizardAnswers &) const = default;
};

// The text of a day-hours problem on the settings page.
QString dayHoursProblemText(const AppLocalizations &messages, DayHoursProblem problem);
// The wizard asks for a morning and an afternoon shift, the break running from the morning's end to the
// afternoon's start, so a break problem reads as a shift problem there.
QString wizardHoursProblemText(const AppLocalizations &messages, DayHoursProblem problem, int morningEnd,
                               int afternoonStart);

} // namespace orvik
