#pragma once

#include "domain/settings/setting_spec.h"
#include "domain/settings/setup_wizard_answers.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class AppLocalizations;

// The setup wizard's rules without widgets: what a step shows and allows, the answers as the wizard holds
// them and as the settings rules take them, and the texts of its problems.

inline constexpr int kSetupStepCount = 5;
inline constexpr int kSetupMaxChipChairs = 6;

// The choices of the last step.
enum class SetupFirstMove { patient, demo, import, app };
// Where a first move leads (replacing the wizard): "/patients/new", "/home", "/patients/import", "/home".
QString setupFirstMoveLocation(SetupFirstMove move);

// The four hour fields of the hours step and the settings key each edits.
enum class SetupHour { opens, morningEnd, afternoonStart, closes };
QString setupHourKey(SetupHour hour); // "dayStartHour", "breakStartHour", "breakEndHour", "dayEndHour"

// The answers as the wizard holds them while they are edited: the text fields as typed, the day split into
// two shifts or not. `workingDays` keeps the order the days were chosen in.
struct SetupWizardForm {
    QString clinicName;
    QString phone;
    QString address;
    int chairs = 2;
    QStringList chairNames; // the names to keep (stored, or the configuration's)
    QString currency;
    QList<int> workingDays; // 1 Monday .. 7 Sunday
    bool twoShifts = false;
    int morningEnd = 13;
    int afternoonStart = 16;
    int opens = 9;
    int closes = 18;
    QString numbering = QStringLiteral("fdi");
    QString language = QStringLiteral("en");
    QStringList focus; // procedure category names
    bool billsInsurance = false;

    bool operator==(const SetupWizardForm &) const = default;
};

// The seeded answers copied into the form; two shifts only for a stored break inside the day.
SetupWizardForm setupFormOf(const SetupWizardAnswers &seeded);
// The form as the settings rules take it: the break is the two shifts' gap, (0, 0) with one shift.
SetupWizardAnswers setupAnswersOf(const SetupWizardForm &form, const QString &chairWord);

// The problem of the hours as the form holds them.
std::optional<DayHoursProblem> setupHoursProblem(const SetupWizardForm &form);
// The text under the hours: the settings' day-hours text when the day closes before it opens, else a shift text.
QString setupHoursProblemText(const AppLocalizations &texts, const SetupWizardForm &form, DayHoursProblem problem);

// "Next" may move on from the step: step 0 with name, phone and address each non-blank after trimming; step 2
// with a working day and no hours problem; steps 1 and 3 always; never from step 4.
bool setupStepMayAdvance(const SetupWizardForm &form, int step);

// The step whose controls edit the key: the three clinic fields 0, chairs and currency 1, days and hours 2,
// any other key 3.
int setupStepOf(const QString &key);
// The keys whose refusal shows at their own field rather than under the card.
bool setupRefusalShowsAtField(const QString &key);

// A copy of the list without the value when it holds it, else with the value added at the end.
template <class List, class T>
List toggled(const List &list, const T &value)
{
    List out = list;
    if (out.contains(value))
        out.removeAll(value);
    else
        out.append(value);
    return out;
}

// The ten categories of the focus chips, in their order.
const QStringList &setupFocusCategories();
bool setupAllFocusChosen(const QStringList &focus);

// Why the last finish failed, besides a refusal.
enum class SetupWizardFailure { saveFailed, demoFailed };

// The text under the card: the failure's text, else the refusal texts of the keys that have no field of
// their own (in the map's order, one a line); empty when there is none.
QString setupErrorText(const AppLocalizations &texts, std::optional<SetupWizardFailure> failure,
                       const QMap<QString, SettingProblem> &cardRefusals);
// The refusal text a field shows for its key; empty when the key is not refused.
QString setupRefusedText(const AppLocalizations &texts, const QMap<QString, SettingProblem> &refused, const QString &key);

// "Step 2 of 5", "گام ۲ از ۵".
QString setupStepText(const AppLocalizations &texts, int index, int count = kSetupStepCount);
// "Mon" … "Sun"; one letter in Persian.
QString setupWeekdayLabel(const AppLocalizations &texts, int weekday);
// The hours a field offers: its key's range in the settings schema, plus the current hour in its place when
// it lies outside.
QList<int> setupHourChoices(const QString &key, int current);

} // namespace orvik
