#include "presentation/features/setup/rules/setup_wizard_rules.h"

#include "domain/catalogs/procedure_catalog.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_rules.h"

#include <algorithm>

namespace orvik {

namespace {

const QStringList kFieldKeys{QStringLiteral("clinicName"), QStringLiteral("clinicPhone"),
                             QStringLiteral("clinicAddress"), QStringLiteral("currencySymbol")};

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString setupFirstMoveLocation(SetupFirstMove move)
{
    switch (move) {
    case SetupFirstMove::patient: return QStringLiteral("/patients/new");
    case SetupFirstMove::import: return QStringLiteral("/patients/import");
    case SetupFirstMove::demo:
    case SetupFirstMove::app: return QStringLiteral("/home");
    }
    return QStringLiteral("/home");
}

QString setupHourKey(SetupHour hour)
{
    switch (hour) {
    case SetupHour::opens: return QStringLiteral("dayStartHour");
    case SetupHour::morningEnd: return QStringLiteral("breakStartHour");
    case SetupHour::afternoonStart: return QStringLiteral("breakEndHour");
    case SetupHour::closes: return QStringLiteral("dayEndHour");
    }
    return {};
}

SetupWizardForm setupFormOf(const SetupWizardAnswers &seeded)
{
    SetupWizardForm form;
    form.clinicName = seeded.clinicName;
    form.phone = seeded.phone;
    form.address = seeded.address;
    form.chairs = seeded.chairCount;
    form.chairNames = seeded.chairNames;
    form.currency = seeded.currencySymbol;
    form.workingDays = QList<int>(seeded.workingDays.begin(), seeded.workingDays.end());
    form.opens = seeded.dayStartHour;
    form.closes = seeded.dayEndHour;
    form.numbering = seeded.toothNumbering;
    form.language = seeded.languageCode;
    form.focus = QStringList(seeded.focusCategories.begin(), seeded.focusCategories.end());
    form.focus.sort();
    form.billsInsurance = seeded.billsInsurance;
    const int start = seeded.breakStartHour;
    const int end = seeded.breakEndHour;
    if (start < end && start >= seeded.dayStartHour && end <= seeded.dayEndHour) {
        form.twoShifts = true;
        form.morningEnd = start;
        form.afternoonStart = end;
    }
    return form;
}

SetupWizardAnswers setupAnswersOf(const SetupWizardForm &form, const QString &chairWord)
{
    SetupWizardAnswers a;
    a.clinicName = form.clinicName;
    a.phone = form.phone;
    a.address = form.address;
    a.chairCount = form.chairs;
    a.chairWord = chairWord;
    a.chairNames = form.chairNames;
    a.currencySymbol = form.currency;
    a.workingDays = std::set<int>(form.workingDays.begin(), form.workingDays.end());
    a.dayStartHour = form.opens;
    a.dayEndHour = form.closes;
    a.breakStartHour = form.twoShifts ? form.morningEnd : 0;
    a.breakEndHour = form.twoShifts ? form.afternoonStart : 0;
    a.toothNumbering = form.numbering;
    a.languageCode = form.language;
    a.focusCategories = QSet<QString>(form.focus.begin(), form.focus.end());
    a.billsInsurance = form.billsInsurance;
    return a;
}

std::optional<DayHoursProblem> setupHoursProblem(const SetupWizardForm &form)
{
    return SetupWizardAnswers::hoursProblem(form.opens, form.closes, form.twoShifts ? form.morningEnd : 0,
                                            form.twoShifts ? form.afternoonStart : 0);
}

QString setupHoursProblemText(const AppLocalizations &texts, const SetupWizardForm &form, DayHoursProblem problem)
{
    return wizardHoursProblemText(texts, problem, form.morningEnd, form.afternoonStart);
}

bool setupStepMayAdvance(const SetupWizardForm &form, int step)
{
    switch (step) {
    case 0: return !blank(form.clinicName) && !blank(form.phone) && !blank(form.address);
    case 1:
    case 3: return true;
    case 2: return !form.workingDays.isEmpty() && !setupHoursProblem(form);
    default: return false;
    }
}

int setupStepOf(const QString &key)
{
    if (key == QLatin1String("clinicName") || key == QLatin1String("clinicPhone")
        || key == QLatin1String("clinicAddress"))
        return 0;
    if (key == QLatin1String("operatories") || key == QLatin1String("currencySymbol"))
        return 1;
    if (key == QLatin1String("workingDays") || key == QLatin1String("dayStartHour") || key == QLatin1String("dayEndHour")
        || key == QLatin1String("breakStartHour") || key == QLatin1String("breakEndHour"))
        return 2;
    return 3;
}

bool setupRefusalShowsAtField(const QString &key)
{
    return kFieldKeys.contains(key);
}

const QStringList &setupFocusCategories()
{
    static const QStringList names = [] {
        QStringList out;
        for (const ProcedureCategory category :
             {ProcedureCategory::restorative, ProcedureCategory::endo, ProcedureCategory::perio,
              ProcedureCategory::surgery, ProcedureCategory::fixedProstho, ProcedureCategory::removableProstho,
              ProcedureCategory::implant, ProcedureCategory::ortho, ProcedureCategory::pediatric,
              ProcedureCategory::cosmetic})
            out << procedureCategoryName(category);
        return out;
    }();
    return names;
}

bool setupAllFocusChosen(const QStringList &focus)
{
    return std::all_of(setupFocusCategories().cbegin(), setupFocusCategories().cend(),
                       [&focus](const QString &name) { return focus.contains(name); });
}

QString setupErrorText(const AppLocalizations &texts, std::optional<SetupWizardFailure> failure,
                       const QMap<QString, SettingProblem> &cardRefusals)
{
    if (failure)
        return *failure == SetupWizardFailure::saveFailed ? texts.setupSaveFailed() : texts.setupDemoFailed();
    QStringList lines;
    for (auto it = cardRefusals.cbegin(); it != cardRefusals.cend(); ++it)
        lines << settingProblemText(texts, SettingsSchema::byKey(it.key()), it.value());
    return lines.join(QLatin1Char('\n'));
}

QString setupRefusedText(const AppLocalizations &texts, const QMap<QString, SettingProblem> &refused, const QString &key)
{
    const auto it = refused.constFind(key);
    if (it == refused.cend())
        return {};
    return settingProblemText(texts, SettingsSchema::byKey(key), it.value());
}

QString setupStepText(const AppLocalizations &texts, int index, int count)
{
    return texts.setupStepOf(index + 1, count);
}

QString setupWeekdayLabel(const AppLocalizations &texts, int weekday)
{
    switch (weekday) {
    case 1: return texts.setupWeekday1();
    case 2: return texts.setupWeekday2();
    case 3: return texts.setupWeekday3();
    case 4: return texts.setupWeekday4();
    case 5: return texts.setupWeekday5();
    case 6: return texts.setupWeekday6();
    case 7: return texts.setupWeekday7();
    default: return QString::number(weekday);
    }
}

QList<int> setupHourChoices(const QString &key, int current)
{
    QList<int> out;
    for (const qint64 hour : hourItems(SettingsSchema::byKey(key), QVariant(current)))
        out << int(hour);
    return out;
}

} // namespace orvik
