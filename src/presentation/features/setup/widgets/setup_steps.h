#pragma once

#include "presentation/features/setup/bloc/setup_wizard_cubit.h"
#include "presentation/features/setup/widgets/setup_wizard_controls.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace orvik {

class AppLocalizations;
class AppTextField;
class DirectedText;
class SegmentedChoice;
class SpinnerView;
class SwitchRow;
class TextButton;
class WrapLayout;

// The five step views of the setup wizard and the hour field of the hours step. Each view is built once, shows
// the state it is handed (render) and reports every change as a signal; the page holds nothing of its own.
// Object names: "setup:<key>" for the text fields, "setupChairs:<n>", "setupDay:<n>", "setupFocus:<name>",
// "setupHour:<key>", "setupMove:<move>".

// A drop-down of whole hours with a clock icon and a label: the key's range in the settings schema, plus the
// current hour in its place when it lies outside, each "HH:00" (Persian digits in Persian).
class SetupHourField : public QWidget {
    Q_OBJECT
public:
    SetupHourField(const QString &key, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setHour(int hour, bool persian);
    int hour() const { return hour_; }
    QComboBox *comboBox() const { return combo_; }
    QString key() const { return key_; }

signals:
    void chosen(int hour);

private:
    QString key_;
    int hour_ = -1;
    bool persian_ = false;
    QList<int> shownChoices_;
    QLabel *label_ = nullptr;
    QComboBox *combo_ = nullptr;
};

class SetupClinicStep : public SetupStepFrame {
    Q_OBJECT
public:
    explicit SetupClinicStep(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);
    void render(const SetupWizardState &state, const AppLocalizations &texts);
    AppTextField *field(const QString &key) const { return fields_.value(key); }
    DirectedText *counter(const QString &key) const { return counters_.value(key); }

signals:
    void fieldChanged(const QString &key, const QString &text);
    // Enter in a single-line field.
    void submitted();

private:
    QMap<QString, AppTextField *> fields_;
    QMap<QString, DirectedText *> counters_;
};

class SetupChairsStep : public SetupStepFrame {
    Q_OBJECT
public:
    explicit SetupChairsStep(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);
    void render(const SetupWizardState &state, const AppLocalizations &texts);
    SetupChoiceChip *chip(int count) const { return chips_.value(count - 1); }
    AppTextField *currency() const { return currency_; }
    DirectedText *counter() const { return counter_; }

signals:
    void chairsPicked(int count);
    void currencyChanged(const QString &text);
    void submitted();

private:
    QList<SetupChoiceChip *> chips_;
    AppTextField *currency_ = nullptr;
    DirectedText *counter_ = nullptr;
};

class SetupHoursStep : public SetupStepFrame {
    Q_OBJECT
public:
    explicit SetupHoursStep(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);
    void render(const SetupWizardState &state, const AppLocalizations &texts);
    SetupChoiceChip *day(int weekday) const { return days_.value(weekday - 1); }
    // The chips in the order they stand.
    QList<SetupChoiceChip *> daysInOrder() const;
    SetupHourField *hourField(SetupHour hour) const;
    SwitchRow *twoShifts() const { return twoShifts_; }
    QLabel *noDayLine() const { return noDay_; }
    QLabel *problemLine() const { return problem_; }

signals:
    void workingDaysChanged(const QList<int> &days);
    void hourChanged(SetupHour hour, int value);
    void twoShiftsSwitched(bool on);

private:
    QList<SetupChoiceChip *> days_; // by weekday, 1 Monday first
    WrapLayout *dayRow_ = nullptr;
    QList<int> dayOrder_;
    QLabel *noDay_ = nullptr;
    SetupHourField *opens_ = nullptr;
    SetupHourField *breakStart_ = nullptr;
    SetupHourField *closesFirstRow_ = nullptr; // one shift
    SetupHourField *afternoon_ = nullptr;
    SetupHourField *closesSecondRow_ = nullptr; // two shifts
    SwitchRow *twoShifts_ = nullptr;
    QWidget *secondRow_ = nullptr;
    QLabel *problem_ = nullptr;
    QList<int> shownDays_;
};

class SetupChartingStep : public SetupStepFrame {
    Q_OBJECT
public:
    explicit SetupChartingStep(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);
    void render(const SetupWizardState &state, const AppLocalizations &texts);
    SegmentedChoice *numbering() const { return numbering_; }
    TextButton *allButton() const { return all_; }
    SetupChoiceChip *category(const QString &name) const { return categories_.value(name); }
    SwitchRow *insurance() const { return insurance_; }

signals:
    void numberingChosen(const QString &numbering);
    void categoryToggled(const QString &name);
    void allCategories(bool on);
    void insuranceSwitched(bool on);

private:
    SegmentedChoice *numbering_ = nullptr;
    DirectedText *focusTitle_ = nullptr;
    TextButton *all_ = nullptr;
    DirectedText *focusHelp_ = nullptr;
    QMap<QString, SetupChoiceChip *> categories_;
    SwitchRow *insurance_ = nullptr;
    bool allChosen_ = false;
};

class SetupFirstMoveStep : public SetupStepFrame {
    Q_OBJECT
public:
    explicit SetupFirstMoveStep(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);
    void render(const SetupWizardState &state);
    SetupOptionTile *tile(SetupFirstMove move) const { return tiles_.value(int(move)); }
    SpinnerView *spinner() const { return spinner_; }

signals:
    void moveChosen(SetupFirstMove move);

private:
    QList<SetupOptionTile *> tiles_; // in the order of SetupFirstMove
    SpinnerView *spinner_ = nullptr;
};

} // namespace orvik
