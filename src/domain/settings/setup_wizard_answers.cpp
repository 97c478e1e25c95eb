#include "domain/settings/setup_wizard_answers.h"

#include "core/utils/digits.h"
#include "domain/entities/onboarding_progress.h"
#include "domain/settings/onboarding_defaults.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"

#include <QVariantList>

namespace orvik {

namespace {

bool hasArabicBlockLetter(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    return false;
}

QString trimmedOr(const QString &value, const QString &fallback)
{
    const QString t = value.trimmed();
    return t.isEmpty() ? fallback : t;
}

} // namespace

SetupWizardAnswers SetupWizardAnswers::seed(const QString &chairWord, const QString &clinicName,
                                            const std::optional<QString> &countryCode,
                                            const std::optional<ClinicSettings> &stored,
                                            const QStringList &configuredChairNames, const QString &uiLanguageCode)
{
    const OnboardingProgress progress =
        stored ? OnboardingProgress::fromJson(stored->onboardingJson) : OnboardingProgress{};
    SetupWizardAnswers a;
    a.chairWord = chairWord;
    a.clinicName = clinicName;
    a.currencySymbol = trimmedOr(stored ? stored->currencySymbol : QString(), defaultCurrencySymbol(uiLanguageCode));
    a.toothNumbering = trimmedOr(stored ? stored->toothNumbering : QString(), defaultToothNumbering(countryCode));
    a.languageCode = trimmedOr(stored ? stored->defaultLocale.value_or(QString()) : QString(), uiLanguageCode);
    if (stored && stored->dayStartHour >= 0 && stored->dayStartHour < stored->dayEndHour) {
        a.dayStartHour = stored->dayStartHour;
        a.dayEndHour = stored->dayEndHour;
    }
    if (stored) {
        a.breakStartHour = stored->breakStartHour;
        a.breakEndHour = stored->breakEndHour;
    }
    const QList<int> days = stored && !stored->workingDays.isEmpty() ? stored->workingDays
                                                                     : defaultWorkingDays(uiLanguageCode);
    a.workingDays = std::set<int>(days.begin(), days.end());
    std::tie(a.chairCount, a.chairNames) =
        seedChairs(configuredChairNames, std::nullopt, stored ? stored->operatories : QStringList());
    if (stored) {
        a.phone = stored->clinicPhone;
        a.address = stored->clinicAddress;
    }
    a.focusCategories = QSet<QString>(progress.focusCategories.begin(), progress.focusCategories.end());
    a.billsInsurance = progress.billsInsurance;
    return a;
}

std::pair<int, QStringList> SetupWizardAnswers::seedChairs(const QStringList &configuredNames,
                                                           const std::optional<QSet<QString>> &namesInUse,
                                                           const QStringList &storedNames)
{
    QStringList stored;
    for (const QString &name : storedNames)
        if (!name.trimmed().isEmpty())
            stored << name;
    if (!stored.isEmpty())
        return {int(stored.size()), stored};
    if (!configuredNames.isEmpty()) {
        bool used = !namesInUse;
        for (const QString &name : configuredNames)
            used = used || namesInUse->contains(name);
        if (used)
            return {int(configuredNames.size()), configuredNames};
    }
    return {2, {}};
}

ClinicSettings SetupWizardAnswers::applyTo(const ClinicSettings &settings) const
{
    ClinicSettings s = settings;
    const auto putIfSet = [&s](const QString &key, const QString &value) {
        if (!value.trimmed().isEmpty())
            s = SettingsSchema::put(s, key, value);
    };
    putIfSet(QStringLiteral("clinicName"), clinicName);
    putIfSet(QStringLiteral("clinicPhone"), phone);
    putIfSet(QStringLiteral("clinicAddress"), address);

    const QStringList base = chairNames.isEmpty() ? s.operatories : chairNames;
    QStringList chairs = operatoryNamesForCount(chairWord, chairCount, base);
    if (chairCount != base.size() && hasArabicBlockLetter(chairWord))
        for (QString &name : chairs)
            name = faDigits(name);
    s = SettingsSchema::put(s, QStringLiteral("operatories"), chairs);

    QVariantList days;
    for (const int d : workingDays)
        days << d;
    s = SettingsSchema::put(s, QStringLiteral("workingDays"), days);
    s = SettingsSchema::put(s, QStringLiteral("dayStartHour"), dayStartHour);
    s = SettingsSchema::put(s, QStringLiteral("dayEndHour"), dayEndHour);
    s = SettingsSchema::put(s, QStringLiteral("breakStartHour"), breakStartHour);
    s = SettingsSchema::put(s, QStringLiteral("breakEndHour"), breakEndHour);
    putIfSet(QStringLiteral("currencySymbol"), currencySymbol);
    s = SettingsSchema::put(s, QStringLiteral("toothNumbering"), toothNumbering);
    s = SettingsSchema::put(s, QStringLiteral("defaultLocale"), languageCode);
    QStringList focus(focusCategories.begin(), focusCategories.end());
    focus.sort();
    s = SettingsSchema::put(s, QStringLiteral("focusCategories"), focus);
    s = SettingsSchema::put(s, QStringLiteral("billsInsurance"), billsInsurance);

    s = SettingsSchema::normalize(s);
    s.onboardingJson = OnboardingProgress::fromJson(s.onboardingJson).copyWith({.wizardCompleted = true}).toJson();
    return s;
}

QMap<QString, SettingProblem> SetupWizardAnswers::problems(const ClinicSettings &current) const
{
    QMap<QString, SettingProblem> out;
    for (const auto &[key, problem] : SettingsSchema::problems(applyTo(current), current))
        out.insert(key, problem);
    return out;
}

std::optional<DayHoursProblem> SetupWizardAnswers::hoursProblem(int dayStart, int dayEnd, int breakStart, int breakEnd)
{
    ClinicSettings s;
    s.dayStartHour = dayStart;
    s.dayEndHour = dayEnd;
    s.breakStartHour = breakStart;
    s.breakEndHour = breakEnd;
    return SettingsSchema::dayHoursProblem(s);
}

std::optional<DayHoursProblem> SetupWizardAnswers::dayHoursProblem() const
{
    return hoursProblem(dayStartHour, dayEndHour, breakStartHour, breakEndHour);
}

QString dayHoursProblemText(const AppLocalizations &messages, DayHoursProblem problem)
{
    switch (problem) {
    case DayHoursProblem::closesBeforeOpening:
        return messages.dayHoursClosesBeforeOpening();
    case DayHoursProblem::breakIncomplete:
        return messages.dayHoursBreakIncomplete();
    case DayHoursProblem::breakOutsideDay:
        return messages.dayHoursBreakOutsideDay();
    }
    return {};
}

QString wizardHoursProblemText(const AppLocalizations &messages, DayHoursProblem problem, int morningEnd,
                               int afternoonStart)
{
    if (problem == DayHoursProblem::closesBeforeOpening)
        return messages.dayHoursClosesBeforeOpening();
    return morningEnd < afternoonStart ? messages.wizardShiftEndsBeforeStart()
                                       : messages.wizardAfternoonBeforeMorningEnds();
}

} // namespace orvik
